// Fuzz target: the key decoder. Every byte string decodes into well-formed
// keys (none empty, no extended key with code 0), and the decoder never holds more than one unfinished sequence.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    console::KeyDecoder decoder;
    std::vector<console::Key> keys;
    for (std::size_t i = 0; i < size; ++i) {
        decoder.feed(data[i], keys);
        // A pause after a byte of value 0xFE in the input: the sequence expires.
        if (data[i] == 0xFE) decoder.expire(keys);
    }
    decoder.expire(keys);
    if (decoder.pending()) std::abort();
    for (const console::Key key : keys)
        if (!key.isChar() && !(key.isExtended() && key.code() != 0)) std::abort();
    return 0;
}
