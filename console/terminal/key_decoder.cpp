#include "console/terminal/key_decoder.h"

#include <cstdlib>

#include "console/terminal/cp437.h"

namespace console {

namespace {

// Modifier bits of xterm's "1;m" parameter, m - 1.
constexpr int shiftBit = 1, altBit = 2, ctrlBit = 4, metaBit = 8;

struct NavigationKey {
    std::uint8_t plain, ctrl, alt;
};
constexpr NavigationKey home{71, 119, 151}, up{72, 141, 152}, pageUp{73, 132, 153}, left{75, 115, 155},
    right{77, 116, 157}, end{79, 117, 159}, down{80, 145, 160}, pageDown{81, 118, 161}, insert{82, 146, 162},
    del{83, 147, 163};

std::uint8_t withModifiers(NavigationKey key, int mods) {
    if (mods & (altBit | metaBit)) return key.alt;
    if (mods & ctrlBit) return key.ctrl;
    return key.plain;
}

// Function key n = 1..12 with modifiers.
std::uint8_t functionKey(int n, int mods) {
    const bool alt = mods & (altBit | metaBit), ctrl = mods & ctrlBit, shift = mods & shiftBit;
    if (n <= 10) return static_cast<std::uint8_t>((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n - 1);
    return static_cast<std::uint8_t>((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n - 11);
}

// Alt with a letter, digit or punctuation key; 0 when the PC has no code.
std::uint8_t altCode(std::uint8_t c) {
    static constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + c - '1');
    switch (c) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case ']': return 27;
    case 0x7F:
    case 0x08: return 14;
    case 0x0D: return 28;
    case 0x09: return 165;
    default: return 0;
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

void KeyDecoder::expire(std::vector<std::string>& out) {
    if (state_ == State::escape) out.emplace_back(1, '\x1b');
    reset();
}

void KeyDecoder::feed(std::uint8_t byte, std::vector<std::string>& out) {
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
            out.emplace_back(1, '\x1b');  // Escape pressed twice: the first one is a key
        } else if (const std::uint8_t alt = altCode(byte)) {
            out.push_back(extendedKey(alt));
            reset();
        } else {
            out.emplace_back(1, '\x1b');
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
        if (byte >= 'A' && byte <= 'E') out.push_back(extendedKey(functionKey(byte - 'A' + 1, 0)));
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
                if (code >= 0) out.emplace_back(1, static_cast<char>(code));
            }
        }
        return;
    }
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<std::string>& out) {
    if (byte == 0x1b) {
        state_ = State::escape;
    } else if (byte == 0x7F) {
        out.emplace_back(1, '\x08');  // the Backspace key of most terminals
    } else if (byte == 0x00) {
        out.push_back(extendedKey(3));  // Ctrl+@ / Ctrl+Space
    } else if (byte < 0x80) {
        out.emplace_back(1, static_cast<char>(byte));
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        state_ = State::utf8, codePoint_ = byte & 0x1F, continuation_ = 1, minimum_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        state_ = State::utf8, codePoint_ = byte & 0x0F, continuation_ = 2, minimum_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        state_ = State::utf8, codePoint_ = byte & 0x07, continuation_ = 3, minimum_ = 0x10000;
    }
    // Other bytes are not the start of any character: dropped.
}

void KeyDecoder::finishCsi(std::uint8_t final, std::vector<std::string>& out) {
    const bool privateParams = !params_.empty() && (params_[0] == '<' || params_[0] == '=' || params_[0] == '>' || params_[0] == '?');
    const bool hadIntermediate = intermediate_;
    int first = 0, second = 0;
    parseParams(params_, first, second);
    reset();
    if (privateParams || hadIntermediate) return;  // reports and mouse events: not keys
    const int mods = second > 1 ? second - 1 : 0;
    std::uint8_t code = 0;
    switch (final) {
    case 'A': code = withModifiers(up, mods); break;
    case 'B': code = withModifiers(down, mods); break;
    case 'C': code = withModifiers(right, mods); break;
    case 'D': code = withModifiers(left, mods); break;
    case 'H': code = withModifiers(home, mods); break;
    case 'F': code = withModifiers(end, mods); break;
    case 'P': code = functionKey(1, mods); break;
    case 'Q': code = functionKey(2, mods); break;
    case 'R': code = first == 0 || first == 1 ? functionKey(3, mods) : 0; break;  // not a cursor report
    case 'S': code = functionKey(4, mods); break;
    case 'Z': code = keycode::shiftTab; break;
    case '~':
    case '^':
    case '@':
    case '$': {
        const int m = final == '^' ? ctrlBit : final == '@' ? (ctrlBit | shiftBit) : final == '$' ? shiftBit : mods;
        switch (first) {
        case 1: case 7: code = withModifiers(home, m); break;
        case 2: code = withModifiers(insert, m); break;
        case 3: code = withModifiers(del, m); break;
        case 4: case 8: code = withModifiers(end, m); break;
        case 5: code = withModifiers(pageUp, m); break;
        case 6: code = withModifiers(pageDown, m); break;
        case 11: case 12: case 13: case 14: case 15: code = functionKey(first - 10, m); break;
        case 17: case 18: case 19: case 20: case 21: code = functionKey(first - 11, m); break;
        case 23: case 24: code = functionKey(first - 12, m); break;
        default: break;
        }
        break;
    }
    default: break;
    }
    if (code) out.push_back(extendedKey(code));
}

void KeyDecoder::finishSs3(std::uint8_t final, std::vector<std::string>& out) {
    int first = 0, second = 0;
    parseParams(params_, first, second);
    reset();
    // Old xterms put the modifier as the only parameter: ESC O 5 P.
    const int m = (second > 1 ? second : first) > 1 ? (second > 1 ? second : first) - 1 : 0;
    std::uint8_t code = 0;
    switch (final) {
    case 'A': code = withModifiers(up, m); break;
    case 'B': code = withModifiers(down, m); break;
    case 'C': code = withModifiers(right, m); break;
    case 'D': code = withModifiers(left, m); break;
    case 'H': code = withModifiers(home, m); break;
    case 'F': code = withModifiers(end, m); break;
    case 'P': code = functionKey(1, m); break;
    case 'Q': code = functionKey(2, m); break;
    case 'R': code = functionKey(3, m); break;
    case 'S': code = functionKey(4, m); break;
    case 'M': out.emplace_back(1, '\r'); return;  // keypad Enter
    default:
        // The keypad in application mode: digits and operators as typed.
        if (final >= 'p' && final <= 'y') out.emplace_back(1, static_cast<char>('0' + final - 'p'));
        else if (final == 'j') out.emplace_back(1, '*');
        else if (final == 'k') out.emplace_back(1, '+');
        else if (final == 'm') out.emplace_back(1, '-');
        else if (final == 'n') out.emplace_back(1, '.');
        else if (final == 'o') out.emplace_back(1, '/');
        return;
    }
    if (code) out.push_back(extendedKey(code));
}

}  // namespace console
