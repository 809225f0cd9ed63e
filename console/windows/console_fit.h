// The size of the suite's screen buffer and window in whatever console it
// gets, and the colours it sets there: the plain-data half of the Windows
// back end's console set-up, built and tested on every system.
//
// - The screen is 80x25. The suite's own screen buffer is made exactly that,
//   and the window too, wherever the host allows it: a window larger than
//   the screen is shrunk first (a buffer can never be smaller than its
//   window), then the buffer is set, then a window smaller than the screen
//   is grown (as far as the largest window the display holds).
// - Where the host keeps the window larger (Windows Terminal sizes the
//   window itself; a maximised window), the buffer is the window's size, so
//   there is nothing to scroll, and the screen is drawn at its top-left with
//   the rest black, as on a larger terminal.
// - Where the window stays smaller than the screen, the buffer stays 80x25
//   (the screen is kept drawn in it) and the notice stands in for it.
// - The view is pinned: whenever the window is not at the buffer's top-left
//   (a wheel turn, the scroll bar) or the buffer is not the size above, the
//   back end puts them back, at the next wake.
// - Colours: the 16 console colours of the suite's buffer are the PC's
//   (console/codec/palette.h), as COLORREFs (0x00BBGGRR).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace console::windows {

struct ConsoleSize {
    int columns = 0, rows = 0;
    friend constexpr bool operator==(ConsoleSize, ConsoleSize) = default;
};

// The window to ask for before the buffer is set: the window shrunk to the
// screen in each direction where it is larger; nothing where it is not.
std::optional<ConsoleSize> shrunkWindow(ConsoleSize window);

// The buffer for a window of `window`: the screen, or the window's size in
// each direction where the window is larger.
ConsoleSize bufferFor(ConsoleSize window);

// The window to ask for once the buffer is set: grown to the screen in each
// direction where it is smaller, as far as `largest` (the largest window the
// display holds; 0 where the host does not say); nothing where it already
// holds the screen.
std::optional<ConsoleSize> grownWindow(ConsoleSize window, ConsoleSize largest);

// True when a buffer of `buffer` with its window at (`left`, `top`) of
// `window` is as the suite keeps it: the window at the top-left and the
// buffer the size bufferFor gives.
bool isPinned(ConsoleSize buffer, int left, int top, ConsoleSize window);

// The console's colour table for the PC's 16 colours.
std::array<std::uint32_t, 16> pcColourTable();

}  // namespace console::windows
