#include "tests/support/escape_tokens.h"

#include "console/codec/cp437.h"

namespace support {

Token nextToken(std::string_view s, std::size_t& i) {
    Token t;
    const std::size_t start = i;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
        t.kind = Token::Kind::csi;
        i += 2;
        t.privateMarker = i < s.size() && (s[i] == '<' || s[i] == '=' || s[i] == '>' || s[i] == '?');
        if (t.privateMarker) ++i;
        std::string number;
        bool any = false;
        for (; i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F; ++i) {
            any = true;
            if (s[i] == ';' || s[i] == ':') t.parameters.push_back(number.empty() ? 0 : std::stoi(number)), number.clear();
            else if (s[i] >= '0' && s[i] <= '9' && number.size() < 9) number += s[i];
        }
        if (any) t.parameters.push_back(number.empty() ? 0 : std::stoi(number));
        for (; i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F; ++i) t.intermediate = true;
        if (i < s.size()) t.final = s[i++];
        else t.complete = false;
    } else if (b == 0x1b && i + 1 < s.size() && s[i + 1] == ']') {
        t.kind = Token::Kind::osc;
        i += 2;
        std::string number;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) number += s[i];
        t.parameters.push_back(number.empty() || number.size() > 9 ? 0 : std::stoi(number));
        if (i < s.size() && s[i] == ';') ++i;
        t.complete = false;
        for (; i < s.size(); ++i) {
            if (s[i] == '\x07') {
                ++i, t.complete = true;
                break;
            }
            if (s[i] == 0x1b && i + 1 < s.size() && s[i + 1] == '\\') {
                i += 2, t.complete = true;
                break;
            }
            t.text += s[i];
        }
    } else if (b == 0x1b) {
        t.kind = Token::Kind::escape;
        ++i;
        if (i < s.size()) {
            t.final = s[i++];
            if ((t.final == '(' || t.final == ')') && i < s.size()) ++i;  // the set designated
            else if (t.final == '(' || t.final == ')') t.complete = false;
        } else {
            t.complete = false;
        }
    } else if (b < 0x20 || b == 0x7f) {
        t.kind = Token::Kind::control, t.character = b, ++i;
    } else {
        t.character = console::nextUtf8(s, i);
    }
    t.bytes = std::string(s.substr(start, i - start));
    return t;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < s.size();) tokens.push_back(nextToken(s, i));
    return tokens;
}

std::string windowTitle(std::string_view stream, const std::string& before) {
    std::string title = before;
    std::vector<std::string> saved;
    for (const Token& t : tokenize(stream)) {
        if (t.kind == Token::Kind::osc && t.complete && (t.parameters[0] == 0 || t.parameters[0] == 2)) title = t.text;
        const bool windowOp = t.kind == Token::Kind::csi && t.final == 't' && !t.privateMarker && t.parameters.size() >= 2 &&
                              (t.parameters[1] == 0 || t.parameters[1] == 2);
        if (windowOp && t.parameters[0] == 22) saved.push_back(title);
        if (windowOp && t.parameters[0] == 23 && !saved.empty()) title = saved.back(), saved.pop_back();
    }
    return title;
}

}  // namespace support
