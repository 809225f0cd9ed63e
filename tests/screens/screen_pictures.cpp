// Pictures of the programs' screens for the documentation: SVG images drawn
// from the whole-screen files of this folder, kept in docs/screens/ so that
// they show wherever the tree is read.
//
//   screen_pictures              compares docs/screens/ with the pictures the
//                                current screen files make (the test
//                                screen_pictures); a picture out of date, one
//                                missing or one left over fails
//   SCREEN_UPDATE=1 screen_pictures
//                                writes them into docs/screens/ instead
//   screen_pictures --out DIR    writes them into DIR (the build's copy)
//
// A picture is the 80x25 cells at the PC's 9x16 cell, in the palette's
// colours. Letters and signs are monospace text, each glyph placed on its
// own cell, so that no font's advance can shift the grid; line and block
// glyphs are drawn as shapes, so that frames join whatever the font.
// Blinking text and the cursor are shown steadily.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/codec/cp437.h"
#include "console/codec/palette.h"
#include "tests/support/screen_file.h"

namespace {

namespace fs = std::filesystem;
using console::Screen;
using console::ScreenCell;

// The pictures: a screen file of this folder, the step shown, the picture's
// name under docs/screens/. The one list of them; the front page shows them.
struct Picture {
    std::string_view screenFile;
    int step;
    std::string_view name;
};
constexpr Picture pictures[] = {
    {"menu/menu.screen", 1, "suite-menu"},
    {"horoscope/menu.screen", 1, "horoscope-menu"},
    {"horoscope/page1.screen", 1, "horoscope-reading"},
    {"tablets/tablet.screen", 1, "tablets-tablet"},
    {"tablets/answer25.screen", 1, "tablets-answer"},
    {"mindcards/cards.screen", 1, "mindcards-card"},
    {"mindcards/verdict.screen", 1, "mindcards-verdict"},
};

constexpr int cellWidth = 9;
constexpr int cellHeight = 16;
constexpr double lineWidth = 1.5;     // a line glyph's stroke
constexpr double doubleOffset = 2.25;  // each line of a double line from the cell's middle

// A line glyph's four arms: 0 none, 1 single, 2 double.
struct Arms {
    int up, right, down, left;
};

// The line glyphs of code page 437 as Unicode, with their arms.
std::optional<Arms> lineArms(char32_t c) {
    struct Entry {
        char32_t glyph;
        Arms arms;
    };
    static constexpr Entry table[] = {
        {U'─', {0, 1, 0, 1}}, {U'│', {1, 0, 1, 0}}, {U'┌', {0, 1, 1, 0}}, {U'┐', {0, 0, 1, 1}},
        {U'└', {1, 1, 0, 0}}, {U'┘', {1, 0, 0, 1}}, {U'├', {1, 1, 1, 0}}, {U'┤', {1, 0, 1, 1}},
        {U'┬', {0, 1, 1, 1}}, {U'┴', {1, 1, 0, 1}}, {U'┼', {1, 1, 1, 1}}, {U'═', {0, 2, 0, 2}},
        {U'║', {2, 0, 2, 0}}, {U'╒', {0, 2, 1, 0}}, {U'╓', {0, 1, 2, 0}}, {U'╔', {0, 2, 2, 0}},
        {U'╕', {0, 0, 1, 2}}, {U'╖', {0, 0, 2, 1}}, {U'╗', {0, 0, 2, 2}}, {U'╘', {1, 2, 0, 0}},
        {U'╙', {2, 1, 0, 0}}, {U'╚', {2, 2, 0, 0}}, {U'╛', {1, 0, 0, 2}}, {U'╜', {2, 0, 0, 1}},
        {U'╝', {2, 0, 0, 2}}, {U'╞', {1, 2, 1, 0}}, {U'╟', {2, 1, 2, 0}}, {U'╠', {2, 2, 2, 0}},
        {U'╡', {1, 0, 1, 2}}, {U'╢', {2, 0, 2, 1}}, {U'╣', {2, 0, 2, 2}}, {U'╤', {0, 2, 1, 2}},
        {U'╥', {0, 1, 2, 1}}, {U'╦', {0, 2, 2, 2}}, {U'╧', {1, 2, 0, 2}}, {U'╨', {2, 1, 0, 1}},
        {U'╩', {2, 2, 0, 2}}, {U'╪', {1, 2, 1, 2}}, {U'╫', {2, 1, 2, 1}}, {U'╬', {2, 2, 2, 2}},
    };
    for (const Entry& entry : table)
        if (entry.glyph == c) return entry.arms;
    return std::nullopt;
}

// A block glyph as the part of its cell it covers (x, y, width, height as
// fractions) and how much of the foreground shows there.
struct Block {
    double x, y, width, height, opacity;
};
std::optional<Block> blockShape(char32_t c) {
    switch (c) {
    case U'█': return Block{0, 0, 1, 1, 1};
    case U'▀': return Block{0, 0, 1, 0.5, 1};
    case U'▄': return Block{0, 0.5, 1, 0.5, 1};
    case U'▌': return Block{0, 0, 0.5, 1, 1};
    case U'▐': return Block{0.5, 0, 0.5, 1, 1};
    case U'░': return Block{0, 0, 1, 1, 0.25};
    case U'▒': return Block{0, 0, 1, 1, 0.5};
    case U'▓': return Block{0, 0, 1, 1, 0.75};
    default: return std::nullopt;
    }
}

std::string hexColour(int colour) {
    const console::Rgb rgb = console::vgaColour(colour);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Filled rectangles, one path per colour; rectangles that touch along a
// whole side are drawn as one.
class Shapes {
public:
    void rect(int colour, double x, double y, double width, double height) {
        rects_[colour].push_back({x, y, width, height});
    }
    void shade(int colour, double opacity, double x, double y, double width, double height) {
        shades_ += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
                   number(height) + "\" fill=\"" + hexColour(colour) + "\" fill-opacity=\"" + number(opacity) + "\"/>\n";
    }
    std::string svg() const {
        std::string out = shades_;
        for (const auto& [colour, rects] : rects_) {
            out += "<path fill=\"" + hexColour(colour) + "\" d=\"";
            for (const Rect& r : merged(rects))
                out += "M" + number(r.x) + " " + number(r.y) + "h" + number(r.width) + "v" + number(r.height) + "h" +
                       number(-r.width) + "z";
            out += "\"/>\n";
        }
        return out;
    }

private:
    struct Rect {
        double x, y, width, height;
    };
    // Joined along rows first, then down columns.
    static std::vector<Rect> merged(std::vector<Rect> rects) {
        auto join = [&](auto key, auto start, auto length, auto setLength) {
            std::sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) { return key(a) < key(b); });
            std::vector<Rect> out;
            for (const Rect& r : rects) {
                if (!out.empty()) {
                    Rect& last = out.back();
                    const auto [lastKey, rKey] = std::pair(key(last), key(r));
                    if (std::get<0>(lastKey) == std::get<0>(rKey) && std::get<1>(lastKey) == std::get<1>(rKey) &&
                        start(r) <= start(last) + length(last)) {
                        setLength(last, std::max(start(last) + length(last), start(r) + length(r)) - start(last));
                        continue;
                    }
                }
                out.push_back(r);
            }
            rects = std::move(out);
        };
        join([](const Rect& r) { return std::tuple(r.y, r.height, r.x); }, [](const Rect& r) { return r.x; },
             [](const Rect& r) { return r.width; }, [](Rect& r, double w) { r.width = w; });
        join([](const Rect& r) { return std::tuple(r.x, r.width, r.y); }, [](const Rect& r) { return r.y; },
             [](const Rect& r) { return r.height; }, [](Rect& r, double h) { r.height = h; });
        return rects;
    }
    std::map<int, std::vector<Rect>> rects_;
    std::string shades_;
};

// A line segment from (x0, y0) to (x1, y1), horizontal or vertical, as a
// rectangle of the line's width.
void segment(Shapes& shapes, int colour, double x0, double y0, double x1, double y1) {
    const double half = lineWidth / 2;
    if (y0 == y1)
        shapes.rect(colour, std::min(x0, x1), y0 - half, std::abs(x1 - x0), lineWidth);
    else
        shapes.rect(colour, x0 - half, std::min(y0, y1), lineWidth, std::abs(y1 - y0));
}

// A line glyph whose arms are all single or all double.
void uniformLines(Shapes& shapes, int colour, double left, double top, Arms arms) {
    const double cx = left + cellWidth / 2.0, cy = top + cellHeight / 2.0, half = lineWidth / 2;
    const double right = left + cellWidth, bottom = top + cellHeight;
    const bool isDouble = arms.up == 2 || arms.right == 2 || arms.down == 2 || arms.left == 2;
    if (!isDouble) {
        if (arms.up) segment(shapes, colour, cx, top, cx, cy + half);
        if (arms.down) segment(shapes, colour, cx, cy - half, cx, bottom);
        if (arms.left) segment(shapes, colour, left, cy, cx + half, cy);
        if (arms.right) segment(shapes, colour, cx - half, cy, right, cy);
        return;
    }
    // The double arms bound a channel: the middle of the cell and a strip to
    // each edge with an arm. The lines are the channel's edges inside the
    // cell, on a 3x3 grid of parts cut at the middle plus and minus the
    // offset; each edge reaches half a line past its ends, to close corners.
    const double xs[4] = {left, cx - doubleOffset, cx + doubleOffset, right};
    const double ys[4] = {top, cy - doubleOffset, cy + doubleOffset, bottom};
    bool channel[3][3] = {};  // [column][row]
    channel[1][1] = true;
    channel[1][0] = arms.up == 2;
    channel[2][1] = arms.right == 2;
    channel[1][2] = arms.down == 2;
    channel[0][1] = arms.left == 2;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i < 2 && channel[i][j] != channel[i + 1][j]) {  // a vertical edge at xs[i + 1]
                const double y0 = j == 0 ? ys[0] : ys[j] - half, y1 = j == 2 ? ys[3] : ys[j + 1] + half;
                segment(shapes, colour, xs[i + 1], y0, xs[i + 1], y1);
            }
            if (j < 2 && channel[i][j] != channel[i][j + 1]) {  // a horizontal edge at ys[j + 1]
                const double x0 = i == 0 ? xs[0] : xs[i] - half, x1 = i == 2 ? xs[3] : xs[i + 1] + half;
                segment(shapes, colour, x0, ys[j + 1], x1, ys[j + 1]);
            }
        }
}

// A line glyph of single and double arms (the double ones all in one
// direction): the double lines reach the middle of the cell, where the
// single line meets them; a single arm crosses to its opposite arm, stops at
// the near line of a double line passing through, or at the far line of one
// that ends here.
void mixedLines(Shapes& shapes, int colour, double left, double top, Arms arms) {
    const double cx = left + cellWidth / 2.0, cy = top + cellHeight / 2.0, half = lineWidth / 2, d = doubleOffset;
    const double right = left + cellWidth, bottom = top + cellHeight;
    const bool horizontalDouble = arms.left == 2 || arms.right == 2;
    auto reach = [&](int opposite, bool doubleThrough) { return opposite ? half : doubleThrough ? half - d : d + half; };
    if (horizontalDouble) {
        for (double y : {cy - d, cy + d}) {
            if (arms.left == 2) segment(shapes, colour, left, y, cx, y);
            if (arms.right == 2) segment(shapes, colour, cx, y, right, y);
        }
        const bool through = arms.left == 2 && arms.right == 2;
        if (arms.up) segment(shapes, colour, cx, top, cx, cy + reach(arms.down, through));
        if (arms.down) segment(shapes, colour, cx, cy - reach(arms.up, through), cx, bottom);
    } else {
        for (double x : {cx - d, cx + d}) {
            if (arms.up == 2) segment(shapes, colour, x, top, x, cy);
            if (arms.down == 2) segment(shapes, colour, x, cy, x, bottom);
        }
        const bool through = arms.up == 2 && arms.down == 2;
        if (arms.left) segment(shapes, colour, left, cy, cx + reach(arms.right, through), cy);
        if (arms.right) segment(shapes, colour, cx - reach(arms.left, through), cy, right, cy);
    }
}

void lineGlyph(Shapes& shapes, int colour, double left, double top, Arms arms) {
    const int kinds = (arms.up | arms.right | arms.down | arms.left);
    if (kinds == 3)
        mixedLines(shapes, colour, left, top, arms);
    else
        uniformLines(shapes, colour, left, top, arms);
}

void escapeXml(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

// The background most of the screen has, drawn once under everything.
int commonBackground(const Screen& screen) {
    std::array<int, 8> count{};
    for (const ScreenCell& cell : screen.cells) ++count[static_cast<std::size_t>(cell.attribute.background())];
    return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

std::string drawScreen(const Screen& screen, const std::string& title) {
    const int width = console::screenColumns * cellWidth, height = console::screenRows * cellHeight;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\">\n<title>";
    escapeXml(out, title);
    out += "</title>\n";

    // The backgrounds: the common one, then runs of the others, row by row.
    const int common = commonBackground(screen);
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + hexColour(common) + "\"/>\n";
    Shapes backgrounds;
    for (int row = 1; row <= console::screenRows; ++row)
        for (int column = 1; column <= console::screenColumns;) {
            const int background = screen.at(row, column).attribute.background();
            int end = column;
            while (end <= console::screenColumns && screen.at(row, end).attribute.background() == background) ++end;
            if (background != common)
                backgrounds.rect(background, (column - 1) * cellWidth, (row - 1) * cellHeight, (end - column) * cellWidth,
                                 cellHeight);
            column = end;
        }
    out += backgrounds.svg();

    // The glyphs: line and block glyphs as shapes, the others as text in
    // runs of one colour, each glyph at its cell.
    Shapes shapes;
    std::map<int, std::string> texts;  // by colour
    for (int row = 1; row <= console::screenRows; ++row)
        for (int column = 1; column <= console::screenColumns;) {
            const ScreenCell cell = screen.at(row, column);
            const int colour = cell.attribute.foreground();
            const double left = (column - 1) * cellWidth, top = (row - 1) * cellHeight;
            const char32_t glyph = console::cp437ToUnicode(cell.code);
            if (console::isBlankGlyph(cell.code) || glyph == U' ') {
                ++column;
            } else if (const auto arms = lineArms(glyph)) {
                lineGlyph(shapes, colour, left, top, *arms);
                ++column;
            } else if (const auto block = blockShape(glyph)) {
                const double x = left + block->x * cellWidth, y = top + block->y * cellHeight;
                if (block->opacity < 1)
                    shapes.shade(colour, block->opacity, x, y, block->width * cellWidth, block->height * cellHeight);
                else
                    shapes.rect(colour, x, y, block->width * cellWidth, block->height * cellHeight);
                ++column;
            } else {
                std::string glyphs, xs;
                int end = column;
                for (; end <= console::screenColumns; ++end) {
                    const ScreenCell next = screen.at(row, end);
                    const char32_t c = console::cp437ToUnicode(next.code);
                    if (next.attribute.foreground() != colour || console::isBlankGlyph(next.code) || c == U' ' ||
                        lineArms(c) || blockShape(c))
                        break;
                    std::string utf8;
                    console::appendUtf8(utf8, c);
                    escapeXml(glyphs, utf8);
                    xs += (xs.empty() ? "" : " ") + number((end - 1) * cellWidth + cellWidth / 2.0);
                }
                texts[colour] += "<text x=\"" + xs + "\" y=\"" + std::to_string(row * cellHeight - 4) + "\">" + glyphs +
                                 "</text>\n";
                column = end;
            }
        }
    if (screen.cursorVisible) {
        const int colour = screen.at(screen.cursorRow, screen.cursorColumn).attribute.foreground();
        shapes.rect(colour, (screen.cursorColumn - 1) * cellWidth, screen.cursorRow * cellHeight - 2, cellWidth, 2);
    }
    out += shapes.svg();
    out += "<g font-family=\"'DejaVu Sans Mono','Cascadia Mono',Consolas,Menlo,monospace\" font-size=\"15\" "
           "text-anchor=\"middle\">\n";
    for (const auto& [colour, text] : texts) out += "<g fill=\"" + hexColour(colour) + "\">\n" + text + "</g>\n";
    out += "</g>\n</svg>\n";
    return out;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every picture of the list, by file name.
std::map<std::string, std::string> drawPictures() {
    std::map<std::string, std::string> drawn;
    for (const Picture& picture : pictures) {
        const fs::path source = fs::path(SCREENS_DIR) / picture.screenFile;
        const support::ScreenFile file = support::parseScreenFile(readAll(source));
        if (picture.step < 1 || picture.step > static_cast<int>(file.steps.size()))
            throw std::runtime_error(std::string(picture.screenFile) + " has no step " + std::to_string(picture.step));
        std::string title = file.program + ":";
        for (const std::string& comment : file.comments) title += " " + comment;
        drawn[std::string(picture.name) + ".svg"] =
            drawScreen(file.steps[static_cast<std::size_t>(picture.step - 1)].screen, title);
    }
    return drawn;
}

void write(const fs::path& dir, const std::map<std::string, std::string>& drawn) {
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".svg" && !drawn.contains(entry.path().filename().string())) fs::remove(entry.path());
    for (const auto& [name, svg] : drawn) {
        if (fs::exists(dir / name) && readAll(dir / name) == svg) continue;
        std::ofstream(dir / name, std::ios::binary) << svg;
    }
}

// 0 when the folder holds exactly the pictures drawn, else 1 with a line for
// each that differs.
int check(const fs::path& dir, const std::map<std::string, std::string>& drawn) {
    int faults = 0;
    for (const auto& [name, svg] : drawn) {
        if (!fs::exists(dir / name)) {
            std::cerr << (dir / name).string() << ": missing\n";
            ++faults;
        } else if (readAll(dir / name) != svg) {
            std::cerr << (dir / name).string() << ": not what the screen files make now\n";
            ++faults;
        }
    }
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".svg" && !drawn.contains(entry.path().filename().string())) {
                std::cerr << entry.path().string() << ": drawn from no screen file\n";
                ++faults;
            }
    if (faults > 0)
        std::cerr << "Draw them again with: SCREEN_UPDATE=1 build/tests/screen_pictures (then look at git diff)\n";
    return faults > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::map<std::string, std::string> drawn = drawPictures();
        if (argc == 3 && std::string_view(argv[1]) == "--out") {
            write(argv[2], drawn);
            return 0;
        }
        if (argc != 1) {
            std::cerr << "Usage: screen_pictures [--out DIR]\n";
            return 2;
        }
        const char* update = std::getenv("SCREEN_UPDATE");
        if (update != nullptr && std::string_view(update) == "1") {
            write(PICTURES_DIR, drawn);
            return 0;
        }
        return check(PICTURES_DIR, drawn);
    } catch (const std::exception& error) {
        std::cerr << "screen_pictures: " << error.what() << "\n";
        return 1;
    }
}
