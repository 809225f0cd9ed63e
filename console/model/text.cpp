#include "console/model/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace console {

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

double parseRadix(std::string_view s, std::size_t i) {
    int radix = 0;
    if (i < s.size()) {
        const char c = s[i];
        if (c == 'H' || c == 'h') radix = 16, ++i;
        else if (c == 'O' || c == 'o' || c == 'Q' || c == 'q') radix = 8, ++i;
        else if (c == 'B' || c == 'b') radix = 2, ++i;
        else if (isDigit(c)) radix = 8;
    }
    if (radix == 0) return 0;
    unsigned long value = 0;
    bool any = false, tooBig = false;
    for (; i < s.size() && digitValue(s[i]) < radix; ++i) {
        any = true;
        value = value * radix + digitValue(s[i]);
        if (value > 0xFFFF) tooBig = true, value = 0x10000;
    }
    if (!any || tooBig) return 0;
    return value >= 0x8000 ? static_cast<double>(value) - 65536.0 : static_cast<double>(value);
}

}  // namespace

double parseNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isLeadingBlank(s[i])) ++i;
    if (i < s.size() && s[i] == '&') return parseRadix(s, i + 1);

    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string digits;
    int fractionDigits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) digits += s[i];
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i) digits += s[i], ++fractionDigits;
    }
    if (digits.empty() || digits.size() > 18) return 0;

    long exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (i >= s.size() || !isDigit(s[i])) return 0;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            exponent = exponent * 10 + (s[i] - '0');
            if (exponent > 100000) exponent = 100000;
        }
        if (exponent > 324) return 0;
        if (negativeExponent) exponent = -exponent;
    }
    const long k = exponent - fractionDigits;
    if (k < -306 || k > 306) return 0;
    // strtod rounds the exact decimal value correctly.
    const std::string exact = digits + "e" + std::to_string(k);
    const double value = std::strtod(exact.c_str(), nullptr);
    return negative ? -value : value;
}

std::string takeInputField(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && isLeadingBlank(line[pos])) ++pos;
    std::string field;
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        field = line.substr(pos + 1, end - pos - 1);
        pos = close == std::string_view::npos ? line.size() : close + 1;
        while (pos < line.size() && line[pos] == ' ') ++pos;
    } else {
        const std::size_t comma = line.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        field = line.substr(pos, end - pos);
        pos = end;
    }
    if (pos < line.size() && line[pos] == ',') ++pos;
    return field;
}

double roundHalfEven(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5) return down + 1;
    if (rest < 0.5) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::string formatNumber(double value) {
    const char* sign = (value < 0 || std::signbit(value)) && value != 0 ? "-" : " ";
    const double magnitude = std::fabs(value);
    char buffer[64];
    if (magnitude == std::floor(magnitude) && magnitude < 1e16) {
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
    }
    std::string digits = buffer;
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    return sign + digits + " ";
}

std::string wrapAtWords(std::string_view text, std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    std::string out, line;
    auto endLine = [&] { out += line, out += '\n', line.clear(); };
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        at = end;
        if (!line.empty() && line.size() + 1 + word.size() > width) endLine();
        while (word.size() > width) {  // alone on its lines
            if (!line.empty()) endLine();
            const std::size_t slash = word.substr(0, width).find_last_of("/\\");
            const std::size_t cut = slash != std::string_view::npos && slash > 0 ? slash + 1 : width;
            line = word.substr(0, cut), word.remove_prefix(cut);
            endLine();
        }
        if (word.empty()) continue;
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) endLine();
    return out;
}

}  // namespace console
