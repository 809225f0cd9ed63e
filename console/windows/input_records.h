// The Windows console's key records as the console's keys: the plain-data
// half of the Windows back end's keyboard, built and tested on every system.
//
// A `KeyRecord` mirrors the fields of the console's KEY_EVENT_RECORD that
// matter here (the back end copies them over); `keyOfRecord` decides which
// key, if any, the record is for the program, through the one PC key table
// (console/codec/key_table.h) the terminal and the web use too:
// - Enter, Escape, Backspace, Tab, the arrows, Home, End, Page Up/Down,
//   Insert, Delete and F1..F12 by their virtual key code, with Shift, Ctrl
//   and Alt, as the table gives them (the character a record carries for
//   them is not looked at: Escape comes without one under some hosts).
// - Alt with a character key: the PC's Alt key of the letter, digit or US
//   punctuation on that key (by the virtual key code for letters and digits,
//   so a layout's own letters count by their place); Ctrl likewise. AltGr
//   (right Alt with left Ctrl, as Windows reports it) with a character is
//   just that character, so a European layout's @, [ or { types as itself.
// - Any other key that types a character: the character's code page 437
//   code; one the code page lacks is no key.
// - Key releases, keys that only modify (Shift, Ctrl, Alt, the Windows keys,
//   the lock keys) and Ctrl+Break (the control handler's) are no key.
// - Alt with digits of the number pad composes a character (Alt+130 is e
//   acute), which arrives with the release of Alt: the digits are no keys,
//   and Alt's release gives its character only after such digits. Some
//   hosts (wine) put the last character typed with Alt on Alt's release
//   too; a PC ignores it, and so does this. What came before a record is
//   kept in a `KeyReading`.
#pragma once

#include <cstdint>

#include "console/model/keys.h"

namespace console::windows {

// The control key state bits of a key record (dwControlKeyState).
namespace keyState {
inline constexpr std::uint32_t rightAlt = 0x0001, leftAlt = 0x0002, rightCtrl = 0x0004, leftCtrl = 0x0008;
inline constexpr std::uint32_t shift = 0x0010, enhanced = 0x0100;
}  // namespace keyState

// The virtual key codes this mapping names.
namespace vk {
inline constexpr std::uint16_t cancel = 0x03, back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D;
inline constexpr std::uint16_t shift = 0x10, control = 0x11, menu = 0x12, pause = 0x13, capital = 0x14;
inline constexpr std::uint16_t escape = 0x1B, space = 0x20, prior = 0x21, next = 0x22, end = 0x23, home = 0x24;
inline constexpr std::uint16_t left = 0x25, up = 0x26, right = 0x27, down = 0x28, insert = 0x2D, del = 0x2E;
inline constexpr std::uint16_t leftWin = 0x5B, rightWin = 0x5C, apps = 0x5D, f1 = 0x70, f12 = 0x7B;
inline constexpr std::uint16_t numpad0 = 0x60, numpad9 = 0x69, numLock = 0x90, scroll = 0x91;
}  // namespace vk

struct KeyRecord {
    bool keyDown = true;
    std::uint16_t repeatCount = 1;
    std::uint16_t virtualKeyCode = 0;
    char16_t unicodeChar = 0;
    std::uint32_t controlKeyState = 0;
};

// What the records read so far mean for the next: number-pad digits typed
// since Alt went down.
struct KeyReading {
    bool altDigits = false;
};

// The program's key for one press of the record's key; Key{} for none.
Key keyOfRecord(const KeyRecord& record, KeyReading& reading);
// The same for a record with nothing read before it.
inline Key keyOfRecord(const KeyRecord& record) {
    KeyReading fresh;
    return keyOfRecord(record, fresh);
}

// How many keys the record stands for: its repeat count for a key that maps,
// at least one.
int pressesOf(const KeyRecord& record);

}  // namespace console::windows
