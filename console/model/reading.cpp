#include "console/model/reading.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace console {

namespace {

using Code = std::uint8_t;

// ------------------------------------------------------------ the glyphs

// Glyphs that draw rather than say: faces, suits and arrows (1-31), the
// house (127), shades, boxes and blocks (176-223), the square (254), and the
// blanks.
bool drawsOnly(Code c) { return isBlankGlyph(c) || c < 32 || c == 127 || (c >= 176 && c <= 223) || c == 254; }

bool isUpperLetter(Code c) {
    return (c >= 'A' && c <= 'Z') || c == 128 || (c >= 142 && c <= 144) || c == 146 || c == 153 || c == 154 || c == 165;
}
bool isLowerLetter(Code c) {
    return (c >= 'a' && c <= 'z') || (c >= 129 && c <= 141) || c == 145 || (c >= 147 && c <= 152) || (c >= 160 && c <= 164);
}
bool isDigit(Code c) { return c >= '0' && c <= '9'; }
// Letters and digits, the Greek letters of 224-235 among them.
bool isWordChar(Code c) { return isUpperLetter(c) || isLowerLetter(c) || isDigit(c) || (c >= 224 && c <= 235); }
bool isBlank(Code c) { return c == ' '; }
bool isMark(Code c) { return !isBlank(c) && !isWordChar(c); }

// Marks that are said when they stand alone, and those that close the word
// before them.
constexpr std::string_view saidMarks = "&#-+=%$@/";
constexpr std::string_view closingMarks = ",.;:?!";
bool opensBracket(Code c) { return c == '(' || c == '[' || c == '{'; }
Code closingBracket(Code c) { return c == '(' ? ')' : c == '[' ? ']' : '}'; }

// ------------------------------------------------------------ one row

struct Word {
    std::string text;
    int start = 0, end = 0;  // columns, 0-based, end past the last
};

struct Row {
    std::string text;  // the words, one blank apart
    int left = 0, right = 0;
    int firstWidth = 0;  // the first word as the screen shows it
    bool table = false;  // a gap of three or more blanks
    bool startsLower = false;
    bool empty() const { return text.empty(); }
};

std::string rowChars(const Screen& screen, int row) {
    std::string chars(screenColumns, ' ');
    for (int column = 1; column <= screenColumns; ++column) {
        const Code c = screen.at(row, column).code;
        chars[column - 1] = static_cast<char>(drawsOnly(c) ? ' ' : c);
    }
    return chars;
}

Code at(const std::string& s, std::size_t i) { return static_cast<Code>(s[i]); }

// Runs of three or more of one mark, and leader dots before a bracket, to
// blanks.
void blankDecoration(std::string& chars) {
    for (std::size_t i = 0; i < chars.size();) {
        std::size_t j = i + 1;
        while (j < chars.size() && chars[j] == chars[i]) ++j;
        const bool leaderDots = chars[i] == '.' && i > 0 && isWordChar(at(chars, i - 1)) && j < chars.size() && chars[j] == '(';
        if (isMark(at(chars, i)) && (j - i >= 3 || leaderDots)) std::fill(chars.begin() + static_cast<long>(i), chars.begin() + static_cast<long>(j), ' ');
        i = j;
    }
}

std::vector<Word> splitWords(const std::string& chars) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < chars.size();) {
        if (isBlank(at(chars, i))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < chars.size() && !isBlank(at(chars, j))) ++j;
        words.push_back({chars.substr(i, j - i), static_cast<int>(i), static_cast<int>(j)});
        i = j;
    }
    return words;
}

bool isSpacedLetter(const Word& w) { return w.text.size() == 1 && (isUpperLetter(at(w.text, 0)) || isDigit(at(w.text, 0))); }
bool hasWordChar(const std::string& s) { return std::any_of(s.begin(), s.end(), [](char c) { return isWordChar(static_cast<Code>(c)); }); }
bool adjacent(const Word& a, const Word& b) { return b.start == a.end + 1; }

// Capitals and digits one blank apart, as one word (with a letter among
// them: "1 2 3" stays three numbers).
std::vector<Word> joinSpacedLetters(const std::vector<Word>& words) {
    std::vector<Word> out;
    for (std::size_t i = 0; i < words.size();) {
        std::size_t j = i + 1;
        if (isSpacedLetter(words[i]))
            while (j < words.size() && isSpacedLetter(words[j]) && adjacent(words[j - 1], words[j])) ++j;
        Word joined = words[i];
        bool letter = isUpperLetter(at(words[i].text, 0));
        for (std::size_t k = i + 1; k < j; ++k) {
            joined.text += words[k].text;
            letter = letter || isUpperLetter(at(words[k].text, 0));
        }
        if (j - i >= 2 && letter) {
            joined.end = words[j - 1].end;
            out.push_back(joined);
        } else {
            out.insert(out.end(), words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(j));
        }
        i = j;
    }
    return out;
}

// "( 1 )" as "(1)".
std::vector<Word> joinBracketed(const std::vector<Word>& words) {
    std::vector<Word> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (i + 2 < words.size() && w.text.size() == 1 && opensBracket(at(w.text, 0)) && hasWordChar(words[i + 1].text) &&
            words[i + 2].text.size() == 1 && at(words[i + 2].text, 0) == closingBracket(at(w.text, 0)) &&
            adjacent(w, words[i + 1]) && adjacent(words[i + 1], words[i + 2])) {
            out.push_back({w.text + words[i + 1].text + words[i + 2].text, w.start, words[i + 2].end});
            i += 2;
        } else {
            out.push_back(w);
        }
    }
    return out;
}

Row readRow(const Screen& screen, int rowNumber) {
    std::string chars = rowChars(screen, rowNumber);
    blankDecoration(chars);
    const std::vector<Word> shown = splitWords(chars);
    Row row;
    if (shown.empty()) return row;
    row.left = shown.front().start;
    row.right = shown.back().end;
    row.firstWidth = shown.front().end - shown.front().start;
    for (std::size_t i = 1; i < shown.size(); ++i) row.table = row.table || shown[i].start - shown[i - 1].end >= 3;
    // Numbers alone (a card's row) are a table's too.
    row.table = row.table || std::none_of(chars.begin(), chars.end(), [](char c) {
                    return isUpperLetter(static_cast<Code>(c)) || isLowerLetter(static_cast<Code>(c));
                });

    std::vector<std::string> said;
    for (const Word& w : joinBracketed(joinSpacedLetters(shown))) {
        if (hasWordChar(w.text)) {
            said.push_back(w.text);
        } else if (w.text.size() == 1 && closingMarks.find(w.text[0]) != std::string_view::npos) {
            if (!said.empty()) said.back() += w.text;
        } else if (w.text.size() == 1 && saidMarks.find(w.text[0]) != std::string_view::npos) {
            said.push_back(w.text);
        }
    }
    for (const std::string& w : said) {
        if (!row.text.empty()) row.text += ' ';
        row.text += w;
    }
    // The first letter of what is said: a row going on with a sentence.
    const auto first = std::find_if(row.text.begin(), row.text.end(), [](char c) { return isWordChar(static_cast<Code>(c)); });
    row.startsLower = first != row.text.end() && isLowerLetter(static_cast<Code>(*first));
    return row;
}

// Rows of one block of prose: next to each other, the same left column, no
// table gaps.
bool sameBlock(const Row& above, const Row& below) {
    return !above.empty() && !below.empty() && above.left == below.left && !above.table && !below.table;
}

// Prose this wide is taken for wrapped prose on two rows too; narrower rows
// (an address, a short list) need a third row, or the sentence going on in
// lower case, to tell them from lines set one under the other.
constexpr int wideProse = 60;

}  // namespace

Reading readScreen(const Screen& screen) {
    std::vector<Row> rows;
    for (int r = 1; r <= screenRows; ++r) rows.push_back(readRow(screen, r));

    // The widest row of each row's block, and the block's height.
    std::vector<int> blockRight(rows.size()), blockRows(rows.size());
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && sameBlock(rows[j - 1], rows[j])) ++j;
        int right = 0;
        for (std::size_t k = i; k < j; ++k) right = std::max(right, rows[k].right);
        for (std::size_t k = i; k < j; ++k) blockRight[k] = right, blockRows[k] = static_cast<int>(j - i);
        i = j;
    }

    Reading reading;
    std::vector<ReadingLine> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.empty()) continue;
        const int number = static_cast<int>(i) + 1;
        const bool cursorHere = screen.cursorVisible && (screen.cursorRow == number || screen.cursorRow == number - 1);
        const bool wraps = i > 0 && !cursorHere && sameBlock(rows[i - 1], row) && rows[i - 1].right + 1 + row.firstWidth > blockRight[i] &&
                           (row.startsLower || blockRows[i] >= 3 || rows[i - 1].right - rows[i - 1].left >= wideProse);
        if (wraps && !lines.empty() && lines.back().lastRow == number - 1) {
            lines.back().text += ' ' + row.text;
            lines.back().lastRow = number;
        } else {
            lines.push_back({row.text, number, number});
        }
    }
    if (screen.cursorVisible) {
        const auto prompt = std::find_if(lines.begin(), lines.end(), [&](const ReadingLine& line) {
            return line.firstRow <= screen.cursorRow && screen.cursorRow <= line.lastRow;
        });
        if (prompt != lines.end()) {
            std::rotate(prompt, prompt + 1, lines.end());
            reading.endsWithPrompt = true;
            reading.cursorRow = screen.cursorRow, reading.cursorColumn = screen.cursorColumn;
        }
    }
    reading.lines = std::move(lines);
    return reading;
}

std::size_t promptLineCount(const Reading& reading) {
    const std::vector<ReadingLine>& lines = reading.lines;
    if (lines.empty()) return 0;
    if (reading.endsWithPrompt) return 1;
    std::size_t first = lines.size() - 1;
    while (first > 0 && lines[first - 1].lastRow + 1 == lines[first].firstRow) --first;
    const std::size_t count = lines.size() - first;
    return count <= 3 ? count : 1;
}

ReadingChange readChange(const Reading& before, const Reading& after) {
    ReadingChange change;
    // The lines of the new screen whose text the old one showed too (each
    // old line counted once), and how much of the new screen they are.
    std::vector<bool> oldUsed(before.lines.size(), false), kept(after.lines.size(), false);
    std::size_t keptLength = 0, length = 0;
    for (std::size_t i = 0; i < after.lines.size(); ++i) {
        length += after.lines[i].text.size();
        for (std::size_t j = 0; j < before.lines.size(); ++j) {
            if (!oldUsed[j] && before.lines[j].text == after.lines[i].text) {
                oldUsed[j] = kept[i] = true;
                keptLength += after.lines[i].text.size();
                break;
            }
        }
    }
    const bool same = before.lines.size() == after.lines.size() && std::all_of(kept.begin(), kept.end(), [](bool k) { return k; });
    if (same) {
        const bool askedAgain = before.endsWithPrompt && after.endsWithPrompt &&
                                (after.cursorRow != before.cursorRow || after.cursorColumn < before.cursorColumn);
        if (!askedAgain) {
            change.kind = ReadingChange::Kind::none;
            return change;
        }
        change.kind = ReadingChange::Kind::part;
        change.lines = {after.lines.back()};
        change.endsWithPrompt = change.promptOnly = change.promptAgain = true;
        return change;
    }
    if (length == 0 || keptLength * 2 < length) {
        change.kind = ReadingChange::Kind::whole;
        change.lines = after.lines;
        change.endsWithPrompt = after.endsWithPrompt;
        return change;
    }
    change.kind = ReadingChange::Kind::part;
    const std::size_t promptAt = after.endsWithPrompt ? after.lines.size() - 1 : after.lines.size();
    for (std::size_t i = 0; i < after.lines.size(); ++i)
        if (!kept[i] || i == promptAt) change.lines.push_back(after.lines[i]);
    change.promptOnly = after.endsWithPrompt && change.lines.size() == 1 && !kept[promptAt];
    // Only the prompt, unchanged, is left: lines went away and nothing came.
    if (after.endsWithPrompt && change.lines.size() == 1 && kept[promptAt]) change.lines.clear();
    if (change.lines.empty()) change.kind = ReadingChange::Kind::none;
    change.endsWithPrompt = after.endsWithPrompt && !change.lines.empty();
    return change;
}

}  // namespace console
