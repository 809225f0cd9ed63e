#include "console/terminal/key_decoder.h"

#include <cstdlib>

#include "console/codec/cp437.h"
#include "console/codec/key_table.h"

namespace console {

namespace {

// Modifier bits of xterm's "1;m" parameter, m - 1: those of the key table
// and Meta, which counts as Alt.
constexpr int metaBit = 8;
constexpr int shiftBit = modifier::shift, ctrlBit = modifier::ctrl;

Key named(NamedKey key, int mods) {
    return pcKey(key, (mods & 7) | (mods & metaBit ? modifier::alt : 0));
}

// Escape and a byte: Alt with that key; empty when the PC has no code.
Key altKey(std::uint8_t byte) {
    switch (byte) {
    case 0x7F:
    case 0x08: return pcKey(NamedKey::backspace, modifier::alt);
    case 0x0D: return pcKey(NamedKey::enter, modifier::alt);
    case 0x09: return pcKey(NamedKey::tab, modifier::alt);
    default: return altCharacterKey(static_cast<char>(byte));
    }
}

// The keys whose final byte CSI and SS3 sequences share: the arrows, Home,
// End and F1 .. F4; empty for any other byte.
Key finalKey(std::uint8_t final, int mods) {
    switch (final) {
    case 'A': return named(NamedKey::up, mods);
    case 'B': return named(NamedKey::down, mods);
    case 'C': return named(NamedKey::right, mods);
    case 'D': return named(NamedKey::left, mods);
    case 'H': return named(NamedKey::home, mods);
    case 'F': return named(NamedKey::end, mods);
    case 'P': return named(functionKey(1), mods);
    case 'Q': return named(functionKey(2), mods);
    case 'R': return named(functionKey(3), mods);
    case 'S': return named(functionKey(4), mods);
    default: return {};
    }
}

// The numbers of a parameter string "a;b:c;...", missing ones as 0.
void parseParams(const std::string& params, int& first, int& second) {
    first = 0, second = 0;
    int* target = &first;
    bool skip = false;
    for (char c : params) {
        if (c == ';') {
            if (target == &second) break;
            target = &second, skip = false;
        } else if (c == ':') {
            skip = true;
        } else if (c >= '0' && c <= '9' && !skip) {
            if (*target < 10000) *target = *target * 10 + (c - '0');
        }
    }
}

}  // namespace

void KeyDecoder::reset() {
    state_ = State::ground;
    params_.clear();
    intermediate_ = false;
    continuation_ = 0;
}

void KeyDecoder::expire(std::vector<Key>& out) {
    if (state_ == State::escape) out.push_back(key::escape);
    reset();
}

void KeyDecoder::feed(std::uint8_t byte, std::vector<Key>& out) {
    switch (state_) {
    case State::ground:
        ground(byte, out);
        return;
    case State::escape:
        if (byte == '[') {
            state_ = State::csi, params_.clear(), intermediate_ = false;
        } else if (byte == 'O') {
            state_ = State::ss3, params_.clear();
        } else if (byte == 0x1b) {
            out.push_back(key::escape);  // Escape pressed twice: the first one is a key
        } else if (const Key alt = altKey(byte)) {
            out.push_back(alt);
            reset();
        } else {
            out.push_back(key::escape);
            reset();
            ground(byte, out);
        }
        return;
    case State::csi:
        if (params_.empty() && !intermediate_ && byte == '[') {
            state_ = State::csiLinux;
        } else if (byte >= 0x30 && byte <= 0x3F && !intermediate_) {
            params_ += static_cast<char>(byte);
            if (params_.size() > 32) reset();  // no key sends this much: drop it
        } else if (byte == '$' && !params_.empty() && !intermediate_) {
            finishCsi('$', out);  // rxvt's shifted keys end in '$'
        } else if (byte >= 0x20 && byte <= 0x2F) {
            intermediate_ = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            finishCsi(byte, out);
        } else {
            reset();  // broken sequence: drop it, the byte starts afresh
            ground(byte, out);
        }
        return;
    case State::csiLinux:
        reset();
        if (byte >= 'A' && byte <= 'E') out.push_back(pcKey(functionKey(byte - 'A' + 1), 0));
        else ground(byte, out);
        return;
    case State::ss3:
        if (byte >= 0x30 && byte <= 0x3F) {
            params_ += static_cast<char>(byte);
            if (params_.size() > 8) reset();
        } else if (byte >= 0x40 && byte <= 0x7E) {
            finishSs3(byte, out);
        } else {
            reset();
            ground(byte, out);
        }
        return;
    case State::utf8:
        if ((byte & 0xC0) != 0x80) {
            reset();
            ground(byte, out);
            return;
        }
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        if (--continuation_ == 0) {
            const char32_t c = codePoint_;
            reset();
            if (c >= minimum_) {
                const int code = unicodeToCp437(c);
                if (code >= 0) out.push_back(Key::character(static_cast<std::uint8_t>(code)));
            }
        }
        return;
    }
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<Key>& out) {
    if (byte == 0x1b) {
        state_ = State::escape;
    } else if (byte == 0x7F) {
        out.push_back(pcKey(NamedKey::backspace, 0));  // the Backspace key of most terminals
    } else if (byte == 0x00) {
        out.push_back(ctrlCharacterKey('@'));  // Ctrl+@ / Ctrl+Space
    } else if (byte < 0x80) {
        out.push_back(Key::character(byte));
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        state_ = State::utf8, codePoint_ = byte & 0x1F, continuation_ = 1, minimum_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        state_ = State::utf8, codePoint_ = byte & 0x0F, continuation_ = 2, minimum_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        state_ = State::utf8, codePoint_ = byte & 0x07, continuation_ = 3, minimum_ = 0x10000;
    }
    // Other bytes are not the start of any character: dropped.
}

void KeyDecoder::finishCsi(std::uint8_t final, std::vector<Key>& out) {
    const bool privateParams = !params_.empty() && (params_[0] == '<' || params_[0] == '=' || params_[0] == '>' || params_[0] == '?');
    const bool hadIntermediate = intermediate_;
    int first = 0, second = 0;
    parseParams(params_, first, second);
    reset();
    if (privateParams || hadIntermediate) return;  // reports and mouse events: not keys
    const int mods = second > 1 ? second - 1 : 0;
    Key key;
    if (final == '~' || final == '^' || final == '@' || final == '$') {
        const int m = final == '^' ? ctrlBit : final == '@' ? (ctrlBit | shiftBit) : final == '$' ? shiftBit : mods;
        switch (first) {
        case 1: case 7: key = named(NamedKey::home, m); break;
        case 2: key = named(NamedKey::insert, m); break;
        case 3: key = named(NamedKey::del, m); break;
        case 4: case 8: key = named(NamedKey::end, m); break;
        case 5: key = named(NamedKey::pageUp, m); break;
        case 6: key = named(NamedKey::pageDown, m); break;
        case 11: case 12: case 13: case 14: case 15: key = named(functionKey(first - 10), m); break;
        case 17: case 18: case 19: case 20: case 21: key = named(functionKey(first - 11), m); break;
        case 23: case 24: key = named(functionKey(first - 12), m); break;
        default: break;
        }
    } else if (final == 'Z') {
        key = pcKey(NamedKey::tab, modifier::shift);
    } else if (final != 'R' || first <= 1) {  // CSI row;column R is a cursor report
        key = finalKey(final, mods);
    }
    if (key) out.push_back(key);
}

void KeyDecoder::finishSs3(std::uint8_t final, std::vector<Key>& out) {
    int first = 0, second = 0;
    parseParams(params_, first, second);
    reset();
    // Old xterms put the modifier as the only parameter: ESC O 5 P.
    const int m = (second > 1 ? second : first) > 1 ? (second > 1 ? second : first) - 1 : 0;
    if (final == 'M') {
        out.push_back(pcKey(NamedKey::enter, 0));  // keypad Enter
    } else if (const Key key = finalKey(final, m)) {
        out.push_back(key);
    } else if (final >= 'p' && final <= 'y') {
        // The keypad in application mode: digits and operators as typed.
        out.push_back(Key::character(static_cast<std::uint8_t>('0' + final - 'p')));
    } else if (final == 'j') {
        out.push_back(Key::character('*'));
    } else if (final == 'k') {
        out.push_back(Key::character('+'));
    } else if (final == 'm') {
        out.push_back(Key::character('-'));
    } else if (final == 'n') {
        out.push_back(Key::character('.'));
    } else if (final == 'o') {
        out.push_back(Key::character('/'));
    }
}

}  // namespace console
