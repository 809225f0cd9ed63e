#include "console/windows/console_cells.h"

#include "console/codec/cp437.h"

namespace console::windows {

namespace {

// What one more write of a rectangle is worth, in cells written for nothing.
constexpr int cellsPerWrite = screenColumns;

struct Span {
    int first = -1, last = -1;  // columns, 0-based; first < 0 for none
};

}  // namespace

ConsoleCell consoleCell(ScreenCell cell, bool blinkShown) {
    const TextAttribute a = cell.attribute;
    const int foreground = a.blink() && !blinkShown ? a.background() : a.foreground();
    // The code page's glyphs all lie in the Basic Multilingual Plane.
    return ConsoleCell{static_cast<char16_t>(cp437ToUnicode(cell.code)),
                       static_cast<std::uint16_t>(foreground | (a.background() << 4))};
}

void toConsoleCells(const Screen& screen, bool blinkShown, ConsoleScreen& out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = consoleCell(screen.cells[i], blinkShown);
}

std::vector<CellRect> changedRectangles(const ConsoleScreen& shown, const ConsoleScreen& next) {
    std::array<Span, screenRows> spans;
    for (int row = 0; row < screenRows; ++row)
        for (int column = 0; column < screenColumns; ++column) {
            const std::size_t i = static_cast<std::size_t>(row * screenColumns + column);
            if (shown[i] == next[i]) continue;
            Span& s = spans[static_cast<std::size_t>(row)];
            if (s.first < 0) s.first = column;
            s.last = column;
        }
    std::vector<CellRect> out;
    int changedCells = 0;  // of the rectangle last added
    for (int row = 0; row < screenRows; ++row) {
        const Span s = spans[static_cast<std::size_t>(row)];
        if (s.first < 0) continue;
        const int width = s.last - s.first + 1;
        if (!out.empty() && out.back().bottom == row - 1) {
            CellRect& r = out.back();
            const CellRect joined{std::min(r.left, s.first), r.top, std::max(r.right, s.last), row};
            const int joinedCells = (joined.right - joined.left + 1) * (joined.bottom - joined.top + 1);
            if (joinedCells - (changedCells + width) < cellsPerWrite) {
                r = joined;
                changedCells += width;
                continue;
            }
        }
        out.push_back(CellRect{s.first, row, s.last, row});
        changedCells = width;
    }
    return out;
}

bool hasBlinkingGlyph(const Screen& screen) {
    for (const ScreenCell& cell : screen.cells)
        if (cell.attribute.blink() && !isBlankGlyph(cell.code) &&
            cell.attribute.foreground() != cell.attribute.background())
            return true;
    return false;
}

}  // namespace console::windows
