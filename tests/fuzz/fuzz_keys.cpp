// Fuzz target: the key decoder. Every byte string decodes into well-formed
// key strings, and the decoder never holds more than one unfinished sequence.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    console::KeyDecoder decoder;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < size; ++i) {
        decoder.feed(data[i], keys);
        // A pause after a byte of value 0xFE in the input: the sequence expires.
        if (data[i] == 0xFE) decoder.expire(keys);
    }
    decoder.expire(keys);
    if (decoder.pending()) std::abort();
    for (const std::string& key : keys) {
        const bool ordinary = key.size() == 1;
        const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
        if (!ordinary && !extended) std::abort();
    }
    return 0;
}
