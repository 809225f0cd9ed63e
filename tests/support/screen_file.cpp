#include "tests/support/screen_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "console/codec/cp437.h"
#include "console/codec/palette.h"
#include "suite/colours.h"

namespace support {

namespace {

using console::Screen;
using console::ScreenCell;
using console::TextAttribute;
namespace colour = suite::colour;

constexpr char32_t codeZero = 0x2400, code255 = 0x00A0;

// The letter of each colour pair in the colour maps: fixed, so that a cell
// whose colour changes changes its letter and no other row's. Every pair the
// programs draw has an ASCII letter here: each foreground on black by its
// name (lower case the dim colours, upper case the bright: k black, b blue,
// g green, c cyan, r red, m magenta, y brown, w white, K grey, ..., Y
// yellow, W bright white); each foreground on blue by the upper-case
// letters left, in colour order from black; on cyan by the lower-case ones
// left; the few pairs on other backgrounds by digits and x, X, z. Any other
// pair (a new program's) still has a letter of its own, fixed too: the
// Latin letter U+0100 plus its attribute byte (U+0100 to U+01FF).
struct PairLetter {
    int foreground, background;
    bool blink;
    char letter;
};
constexpr std::string_view onBlack = "kbgcrmywKBGCRMYW", onBlue = "ADEFHIJLNOPQSTUV", onCyan = "adefhijlnopqstuv";
constexpr PairLetter otherPairLetters[] = {
    {colour::black, colour::green, false, '0'},  {colour::green, colour::green, false, '1'},
    {colour::black, colour::red, false, '2'},    {colour::white, colour::red, false, '3'},
    {colour::yellow, colour::red, false, '4'},   {colour::brightWhite, colour::red, false, '5'},
    {colour::red, colour::red, false, '6'},      {colour::black, colour::white, false, '7'},
    {colour::blue, colour::white, false, '8'},   {colour::black, colour::brown, false, '9'},
    {colour::magenta, colour::magenta, false, 'x'}, {colour::black, colour::magenta, false, 'X'},
    {colour::red, colour::black, true, 'z'},
};

// The letter of each of the 256 attributes.
const std::array<char32_t, 256>& letterOfAttribute() {
    static const std::array<char32_t, 256> letters = [] {
        std::array<char32_t, 256> all{};
        for (std::size_t value = 0; value < all.size(); ++value) all[value] = 0x100 + static_cast<char32_t>(value);
        const auto set = [&](int fg, int bg, bool blink, char letter) {
            all[TextAttribute::make(fg, bg, blink).value] = static_cast<char32_t>(letter);
        };
        for (int fg = 0; fg < 16; ++fg) {
            set(fg, colour::black, false, onBlack[static_cast<std::size_t>(fg)]);
            set(fg, colour::blue, false, onBlue[static_cast<std::size_t>(fg)]);
            set(fg, colour::cyan, false, onCyan[static_cast<std::size_t>(fg)]);
        }
        for (const PairLetter& pair : otherPairLetters) set(pair.foreground, pair.background, pair.blink, pair.letter);
        return all;
    }();
    return letters;
}

std::string utf8(char32_t c) {
    std::string out;
    console::appendUtf8(out, c);
    return out;
}

std::string pairName(TextAttribute attribute) {
    return console::colourPairName(attribute.foreground(), attribute.background(), attribute.blink());
}

// The colour of a legend line's words, "light red on black [blink]".
std::optional<TextAttribute> pairOfName(std::string_view words) {
    for (int value = 0; value < 256; ++value) {
        const TextAttribute attribute{static_cast<std::uint8_t>(value)};
        if (pairName(attribute) == words) return attribute;
    }
    return std::nullopt;
}

char32_t glyphOf(std::uint8_t code) {
    if (code == 0) return codeZero;
    if (code == 255) return code255;
    return console::cp437ToUnicode(code);
}

const std::map<char32_t, std::uint8_t>& codeOfGlyph() {
    static const std::map<char32_t, std::uint8_t> map = [] {
        std::map<char32_t, std::uint8_t> m;
        for (int code = 0; code < 256; ++code) m.emplace(glyphOf(static_cast<std::uint8_t>(code)), code);
        m[U' '] = 32;
        return m;
    }();
    return map;
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        out.push_back(console::nextUtf8(s, i));
    }
    return out;
}

std::string escapeKeys(std::string_view keys) {
    std::string out = "\"";
    for (char ch : keys) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') out += "\\r";
        else if (c == '\b') out += "\\b";
        else if (c == 27) out += "\\e";
        else if (c == '\\' || c == '"') out += '\\', out += ch;
        else if (c < 32 || c > 126) {
            char buffer[5];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else out += ch;
    }
    return out + "\"";
}

std::string unescapeKeys(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') throw std::runtime_error("keys not quoted");
    const std::string_view s = quoted.substr(1, quoted.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        if (e == 'r') out += '\r';
        else if (e == 'b') out += '\b';
        else if (e == 'e') out += '\x1b';
        else if (e == 'x' && i + 2 < s.size()) out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)), i += 2;
        else out += e;
    }
    return out;
}

// "'A' (65) light red on black", as a mismatch names a cell.
std::string cellName(ScreenCell cell) {
    return "'" + utf8(glyphOf(cell.code)) + "' (" + std::to_string(cell.code) + ") " + pairName(cell.attribute);
}

// The 80 cells between the bars of a row line.
std::vector<char32_t> rowCells(const std::string& line) {
    std::vector<char32_t> cells = decodeUtf8(line);
    if (cells.size() != console::screenColumns + 2 || cells.front() != U'|' || cells.back() != U'|')
        throw std::runtime_error("a row is | and 80 cells and |");
    return {cells.begin() + 1, cells.end() - 1};
}

}  // namespace

ScreenFile parseScreenFile(const std::string& text, bool screenRequired) {
    ScreenFile file;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    std::vector<std::vector<char32_t>> glyphs, colourRows;
    std::map<char32_t, TextAttribute> legend;
    std::vector<std::vector<char32_t>>* rows = nullptr;
    bool inLegend = false;
    ScreenFile::Step step;
    // Whether a step is being read, and which of its parts have been.
    bool stepOpen = false, hasKeys = false, hasUntil = false, hasCursor = false;
    const auto fail = [&](const std::string& what) {
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + what);
    };
    // Ends the step being read: its screen from the rows and the legend.
    const auto endStep = [&] {
        if (!stepOpen) return;
        stepOpen = hasKeys = hasUntil = hasCursor = false;
        if (!screenRequired && glyphs.empty() && colourRows.empty()) {
            file.steps.push_back(step), step = {};
            return;
        }
        if (glyphs.size() != console::screenRows || colourRows.size() != console::screenRows) fail("25 text and 25 colour rows");
        for (int r = 0; r < console::screenRows; ++r)
            for (int c = 0; c < console::screenColumns; ++c) {
                const auto code = codeOfGlyph().find(glyphs[r][c]);
                if (code == codeOfGlyph().end()) fail("row " + std::to_string(r + 1) + ": a glyph outside code page 437");
                const auto attribute = legend.find(colourRows[r][c]);
                if (attribute == legend.end()) fail("row " + std::to_string(r + 1) + ": a colour letter not in the legend");
                step.screen.at(r + 1, c + 1) = ScreenCell{code->second, attribute->second};
            }
        file.steps.push_back(step), step = {};
        glyphs.clear(), colourRows.clear(), legend.clear();
    };
    // A directive of a step, which starts the next step when the one being
    // read has its screen or already has this directive or a later one.
    const auto stepDirective = [&](bool laterSeen) {
        if (stepOpen && (!glyphs.empty() || laterSeen)) endStep();
        stepOpen = true;
    };
    try {
        while (std::getline(in, line)) {
            ++lineNumber;
            if (line.empty()) continue;
            if (line[0] == '#') {
                file.comments.push_back(line.size() > 2 ? line.substr(2) : "");
                continue;
            }
            if (rows != nullptr && line[0] == '|') {
                if (rows->size() == console::screenRows) fail("more than 25 rows");
                rows->push_back(rowCells(line));
                continue;
            }
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (inLegend && decodeUtf8(word).size() == 1) {
                const char32_t letter = decodeUtf8(word).front();
                std::string rest;
                std::getline(words >> std::ws, rest);
                const auto attribute = pairOfName(rest);
                if (!attribute) fail("a legend line is: LETTER COLOUR on COLOUR [blink], as in \"Y yellow on blue\"");
                if (letterOfAttribute()[attribute->value] != letter)
                    fail(rest + " is " + utf8(letterOfAttribute()[attribute->value]) + ", not " + word);
                legend[letter] = *attribute;
                continue;
            }
            rows = nullptr, inLegend = false;
            if (word == "program") {
                words >> file.program;
            } else if (word == "keys") {
                stepDirective(hasKeys || hasUntil || hasCursor);
                hasKeys = true;
                step.keys = unescapeKeys(line.substr(5));
            } else if (word == "until") {
                stepDirective(hasUntil || hasCursor);
                hasUntil = true;
                words >> word;
                if (word != "key" && word != "wait") fail("until key or until wait");
                step.untilWait = 0;
                if (word == "wait" && !(words >> step.untilWait)) step.untilWait = 1;
            } else if (word == "cursor") {
                stepDirective(hasCursor);
                hasCursor = true;
                std::string shown;
                words >> step.screen.cursorRow >> step.screen.cursorColumn >> shown;
                step.screen.cursorVisible = shown == "shown";
            } else if (word == "text") {
                stepOpen = true, rows = &glyphs;
            } else if (word == "colours") {
                rows = &colourRows;
            } else if (word == "legend") {
                inLegend = true;
            } else {
                fail("unknown directive " + word);
            }
        }
        if (!stepOpen && file.steps.empty()) stepOpen = true;  // a file of no step directives: one step, no keys
        endStep();
    } catch (const std::logic_error&) {
        fail("unreadable");
    }
    return file;
}

std::string formatScreenFile(const ScreenFile& file) {
    std::string out;
    for (const std::string& comment : file.comments) out += comment.empty() ? "#\n" : "# " + comment + "\n";
    out += "program " + file.program + "\n";
    for (const ScreenFile::Step& step : file.steps) {
        if (!step.keys.empty()) out += "keys " + escapeKeys(step.keys) + "\n";
        if (step.untilWait == 1) out += "until wait\n";
        if (step.untilWait > 1) out += "until wait " + std::to_string(step.untilWait) + "\n";
        const Screen& s = step.screen;
        out += "cursor " + std::to_string(s.cursorRow) + " " + std::to_string(s.cursorColumn) +
               (s.cursorVisible ? " shown\n" : " hidden\n");
        std::array<bool, 256> seen{};
        std::string text = "text\n", colours = "colours\n";
        for (int r = 1; r <= console::screenRows; ++r) {
            text += '|', colours += '|';
            for (int c = 1; c <= console::screenColumns; ++c) {
                console::appendUtf8(text, glyphOf(s.at(r, c).code));
                const std::uint8_t attribute = s.at(r, c).attribute.value;
                seen[attribute] = true;
                console::appendUtf8(colours, letterOfAttribute()[attribute]);
            }
            text += "|\n", colours += "|\n";
        }
        // The legend in the order of the attribute byte, so that it too
        // changes only where a colour comes or goes.
        out += text + colours + "legend\n";
        for (std::size_t value = 0; value < seen.size(); ++value)
            if (seen[value])
                out += utf8(letterOfAttribute()[value]) + " " + pairName(TextAttribute{static_cast<std::uint8_t>(value)}) + "\n";
    }
    return out;
}

ScreenFile readScreenFile(const std::string& name, bool screenRequired) {
    std::ifstream in(std::string(SUITE_SCREENS_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return parseScreenFile(text.str(), screenRequired);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(name + ", " + error.what());
    }
}

std::vector<std::string> screenFilesOf(std::string_view program) {
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(SUITE_SCREENS_DIR) / program;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".screen") names.push_back(std::string(program) + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

console::Screen expectedScreen(const std::string& name, int step) {
    const ScreenFile file = readScreenFile(name);
    if (step < 1 || step > static_cast<int>(file.steps.size()))
        throw std::runtime_error(name + " has no step " + std::to_string(step));
    return file.steps[static_cast<std::size_t>(step - 1)].screen;
}

::testing::AssertionResult sameScreen(const Screen& expected, const Screen& actual) {
    std::ostringstream faults;
    int count = 0;
    for (int r = 1; r <= console::screenRows; ++r)
        for (int c = 1; c <= console::screenColumns; ++c) {
            const ScreenCell want = expected.at(r, c), got = actual.at(r, c);
            if (want == got) continue;
            if (++count <= 8)
                faults << "\n  row " << r << " column " << c << ": " << cellName(got) << ", expected " << cellName(want);
        }
    if (expected.cursorRow != actual.cursorRow || expected.cursorColumn != actual.cursorColumn ||
        expected.cursorVisible != actual.cursorVisible)
        ++count, faults << "\n  cursor " << actual.cursorRow << ',' << actual.cursorColumn
                        << (actual.cursorVisible ? " shown" : " hidden") << ", expected " << expected.cursorRow << ','
                        << expected.cursorColumn << (expected.cursorVisible ? " shown" : " hidden");
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " differences:" << faults.str();
}

}  // namespace support
