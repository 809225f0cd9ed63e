// Screens as records, and their look.
#include "output_bytes.h"

#include "console/codec/cp437.h"

namespace bytes {


bool Frame::looksLike(const Frame& o) const {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].looksLike(o.cells[i])) return false;
    if (cursorVisible != o.cursorVisible) return false;
    return !cursorVisible || (cursorRow == o.cursorRow && cursorColumn == o.cursorColumn);
}

namespace {

// One cell on file: code point, foreground, background, blink.
struct Record {
    std::uint32_t code;
    std::uint8_t foreground, background, blink, unused;
};

}  // namespace

void writeFrames(std::FILE* f, const std::vector<Frame>& frames) {
    for (const Frame& frame : frames) {
        const std::int32_t cursor[3] = {frame.cursorRow, frame.cursorColumn, frame.cursorVisible};
        std::fwrite(cursor, sizeof cursor, 1, f);
        for (const Cell& c : frame.cells) {
            const Record r{static_cast<std::uint32_t>(c.code), static_cast<std::uint8_t>(c.foreground),
                           static_cast<std::uint8_t>(c.background), c.blink, 0};
            std::fwrite(&r, sizeof r, 1, f);
        }
    }
}

std::vector<Frame> readFrames(std::FILE* f) {
    std::vector<Frame> frames;
    std::int32_t cursor[3];
    while (std::fread(cursor, sizeof cursor, 1, f) == 1) {
        Frame frame;
        frame.cursorRow = cursor[0], frame.cursorColumn = cursor[1], frame.cursorVisible = cursor[2] != 0;
        for (Cell& c : frame.cells) {
            Record r;
            if (std::fread(&r, sizeof r, 1, f) != 1) return frames;
            c = Cell{static_cast<char32_t>(r.code), r.foreground, r.background, r.blink != 0};
        }
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace bytes
