#include "console/web/web_platform.h"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/codec/cp437.h"
#include "console/model/keys.h"
#include "console/model/reading.h"
#include "console/model/timing.h"
#include "console/codec/palette.h"
#include "console/web/browser_keys.h"

// The page side lives in web/page/ (suite.mjs sets the global SuitePage); these are the
// calls into it. Those marked async suspend the program (Asyncify) until the
// promise they return settles, which hands the tab back to the browser.

// clang-format off
EM_JS(void, js_start, (const unsigned char* palette, char* names, int namesSize, const char* keyRow, int keyRowSize,
                       const char* protocol, int protocolSize), {
    // A key event's names go to the console as UTF-8 in `names`, the key's
    // in its first half and the code's in the second, each ending in a zero.
    const half = namesSize >> 1;
    const encoder = new TextEncoder();
    const put = (text, at) => {
        HEAPU8[at + encoder.encodeInto(text, HEAPU8.subarray(at, at + half - 1)).written] = 0;
    };
    // The screen's reading comes back as UTF-8 ending in a zero, its lines
    // one a line.
    const decoder = new TextDecoder();
    const text = (at) => decoder.decode(HEAPU8.subarray(at, HEAPU8.indexOf(0, at)));
    const lines = (at) => { const t = text(at); return t === '' ? [] : t.split('\n'); };
    SuitePage.start(HEAPU8.slice(palette, palette + 48), (key, code, flags) => {
        put(key, names);
        put(code, names + half);
        return _suite_key_event(names, names + half, flags);
    }, decoder.decode(HEAPU8.subarray(keyRow, keyRow + keyRowSize)),
    JSON.parse(decoder.decode(HEAPU8.subarray(protocol, protocol + protocolSize))), {
        announcement: () => lines(_suite_announcement()),
        screen: () => lines(_suite_screen_reading()),
    });
});
EM_JS(void, js_draw_row, (int row, const unsigned short* glyphs, const unsigned char* attributes), {
    SuitePage.drawRow(row, HEAPU16.subarray(glyphs >> 1, (glyphs >> 1) + 80), HEAPU8.subarray(attributes, attributes + 80));
});
EM_JS(void, js_set_cursor, (int row, int column, int visible, int attribute), {
    SuitePage.setCursor(row, column, visible !== 0, attribute);
});
EM_JS(void, js_presented, (), { SuitePage.presented(); });
EM_JS(int, js_take_key, (), { return SuitePage.takeKey(); });
EM_JS(void, js_key_taken, (int first, int second), { SuitePage.keyTaken(first, second); });
EM_JS(int, js_key_waiting, (), { return SuitePage.keyWaiting() ? 1 : 0; });
EM_ASYNC_JS(void, js_wait_for_key, (double ms), { await SuitePage.waitForKey(ms); });
EM_JS(void, js_discard_keys, (), { SuitePage.discardKeys(); });
EM_JS(int, js_take_break, (), { return SuitePage.takeBreak() ? 1 : 0; });
// The tone schedule: `count` tones of four numbers each (divisor, frequency in
// Hz, start and end in ms on the page's clock, performance.now()).
EM_JS(void, js_play_schedule, (const double* tones, int count), {
    const list = [];
    for (let i = 0; i < count; ++i) {
        const t = HEAPF64.subarray((tones >> 3) + i * 4, (tones >> 3) + i * 4 + 4);
        list.push({ divisor: t[0], frequency: t[1], start: t[2], end: t[3] });
    }
    SuitePage.playSchedule(list);
});
EM_ASYNC_JS(int, js_hand_over, (), {
    return await SuitePage.handOver();
});
EM_JS(void, js_ended, (int status), { SuitePage.ended(status); });
EM_ASYNC_JS(void, js_park, (), { await new Promise(() => {}); });
// clang-format on

namespace console {

namespace {

// The hand-over's outcomes as the page reports them.
enum HandOver : int { handedOver = 0, pageMissing = 1, pageForbidden = 2, pageUnreachable = 3 };

// What the page's reading asks for: the screen last shown, the reading its
// live region last announced, and whether the program took a key since.
struct PageReading {
    Screen shown;
    Reading announced;
    bool keyTaken = false;
    std::string text;  // the last answer, UTF-8
};
PageReading pageReading;

const char* linesText(const std::vector<ReadingLine>& lines) {
    std::string& out = pageReading.text;
    out.clear();
    for (const ReadingLine& line : lines) {
        if (!out.empty()) out += '\n';
        appendGlyphsUtf8(out, line.text);
    }
    return out.c_str();
}

// What the page learns at the start (JSON), by name: the modifier flags it
// passes with a key event, the decisions suite_key_event answers with, and
// the outcomes it reports of a hand-over.
std::string pageProtocol() {
    std::string json = "{";
    const auto group = [&json](std::string_view name, std::initializer_list<std::pair<std::string_view, int>> values) {
        if (json.size() > 1) json += ',';
        json += '"';
        json += name;
        json += "\":{";
        bool first = true;
        for (const auto& [key, value] : values) {
            if (!first) json += ',';
            first = false;
            json += '"';
            json += key;
            json += "\":" + std::to_string(value);
        }
        json += '}';
    };
    group("flags", {{"shift", browserFlag::shift},
                    {"alt", browserFlag::alt},
                    {"ctrl", browserFlag::ctrl},
                    {"meta", browserFlag::meta},
                    {"altGraph", browserFlag::altGraph},
                    {"composing", browserFlag::composing}});
    group("decisions",
          {{"browser", browserDecision::browser}, {"breakKey", browserDecision::breakKey}, {"none", browserDecision::none}});
    group("handOver", {{"missing", pageMissing}, {"forbidden", pageForbidden}, {"unreachable", pageUnreachable}});
    return json + "}";
}

}  // namespace

WebPlatform::WebPlatform(std::string_view menuProgram, std::string_view keyRow) : menuProgram_(menuProgram) {
    std::array<unsigned char, 48> palette{};
    for (int c = 0; c < 16; ++c) {
        const Rgb rgb = vgaColour(c);
        palette[c * 3] = rgb.r, palette[c * 3 + 1] = rgb.g, palette[c * 3 + 2] = rgb.b;
    }
    // Key names are short ("ArrowLeft", "NumpadSubtract", one character);
    // a longer one is cut, and so no key the console knows.
    static std::array<char, 128> keyNames;
    const std::string protocol = pageProtocol();
    js_start(palette.data(), keyNames.data(), static_cast<int>(keyNames.size()), keyRow.data(),
             static_cast<int>(keyRow.size()), protocol.data(), static_cast<int>(protocol.size()));
}

Nanos WebPlatform::now() { return static_cast<Nanos>(std::llround(emscripten_get_now() * 1e6)); }

void WebPlatform::sleepUntil(Nanos deadline) {
    // A browser timer never fires early by its own clock, but may by a
    // fraction of a millisecond against performance.now(): sleep again then.
    for (;;) {
        const Nanos left = deadline - now();
        if (left <= 0) return;
        emscripten_sleep(static_cast<unsigned>((left + 999'999) / 1'000'000));
    }
}

Key WebPlatform::takeKey() {
    // The page's type-ahead queue holds keys as suite_key_event numbered
    // them (keyNumber); the page only keeps them in order.
    const Key key = keyFromNumber(js_take_key());
    if (key.empty()) return key;
    pageReading.keyTaken = true;
    if (key.isExtended()) js_key_taken(0, key.code());
    else js_key_taken(key.code(), -1);
    return key;
}

void WebPlatform::waitForKey(Nanos deadline) {
    if (js_key_waiting()) return;
    // The page settles the wait the moment a key comes; without a deadline
    // it sets no timer (-1).
    if (deadline == noDeadline) return js_wait_for_key(-1);
    const Nanos left = deadline - now();
    if (left > 0) js_wait_for_key(static_cast<double>(left) / 1e6);
}

void WebPlatform::discardKeys() { js_discard_keys(); }

bool WebPlatform::takeBreak() { return js_take_break() != 0; }

void WebPlatform::present(const Screen& screen) {
    std::array<unsigned short, screenColumns> glyphs;
    std::array<unsigned char, screenColumns> attributes;
    for (int row = 1; row <= screenRows; ++row) {
        const auto first = screen.cells.begin() + (row - 1) * screenColumns;
        if (haveShown_ && std::equal(first, first + screenColumns, shown_.cells.begin() + (row - 1) * screenColumns))
            continue;
        for (int column = 0; column < screenColumns; ++column) {
            const ScreenCell cell = first[column];
            glyphs[column] = static_cast<unsigned short>(cp437ToUnicode(cell.code));
            attributes[column] = cell.attribute.value;
        }
        js_draw_row(row, glyphs.data(), attributes.data());
    }
    // The cursor takes the colour of the character under it.
    js_set_cursor(screen.cursorRow, screen.cursorColumn, screen.cursorVisible ? 1 : 0,
                  screen.at(screen.cursorRow, screen.cursorColumn).attribute.value);
    shown_ = screen;
    haveShown_ = true;
    pageReading.shown = screen;
    js_presented();
}

void WebPlatform::playSchedule(std::span<const ScheduledTone> tones) {
    // now() is performance.now() in ns: the page takes the times back in ms.
    std::vector<double> numbers;
    numbers.reserve(tones.size() * 4);
    for (const ScheduledTone& tone : tones) {
        numbers.push_back(tone.divisor);
        numbers.push_back(static_cast<double>(timerHz) / tone.divisor);
        numbers.push_back(static_cast<double>(tone.start) / 1e6);
        numbers.push_back(static_cast<double>(tone.end) / 1e6);
    }
    js_play_schedule(numbers.data(), static_cast<int>(tones.size()));
}

int WebPlatform::startProgram(const std::string& name, const Screen& screen, TextAttribute) {
    // The suite's menu program is the suite's index page; no other program
    // file exists here.
    present(screen);
    if (name != menuProgram_) return ENOENT;
    switch (js_hand_over()) {
    case handedOver:
        for (;;) js_park();  // the tab is on its way to the index page
    case pageForbidden:
        return EACCES;
    case pageUnreachable:
        return EIO;
    case pageMissing:
    default:
        return ENOENT;
    }
}

void WebPlatform::exitProgram(int status, const Screen& screen) {
    present(screen);
    js_ended(status);
    // The last screen stays on view; nothing runs any more.
    for (;;) js_park();
}

}  // namespace console

// The page's key events come here, at the moment they happen: `key` and
// `code` are the event's names (UTF-8), `flags` its modifiers as
// console::browserFlag has them. The answer tells the page what to do with
// the event: one of console::browserDecision (leave it to the browser, the
// break key, or take it from the browser as no key), or else (0 and up,
// console::keyNumber's numbering) take it and queue that for takeKey. The page calls it also while the program waits (Asyncify has
// unwound the program's stack): it never waits itself, which makes that safe.
// The page calls the export directly, not through ccall, which takes any call
// made while the program waits for one that went asynchronous.
// What the page's live region is to announce now: what the screen changed
// since the last announcement (console/model/reading.h), its lines one a
// line; empty when nothing is to be said. The echo of a typed character (the
// prompt's line alone changed after a key) is not announced, as the screen
// reader says the key itself; a prompt asked again is. Like suite_key_event,
// called while the program waits, and never waits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* suite_announcement() {
    const console::Reading now = console::readScreen(console::pageReading.shown);
    const console::ReadingChange change = console::readChange(console::pageReading.announced, now);
    const bool echo = change.promptOnly && !change.promptAgain && console::pageReading.keyTaken;
    console::pageReading.announced = now;
    console::pageReading.keyTaken = false;
    return console::linesText(echo ? std::vector<console::ReadingLine>{} : change.lines);
}

// The whole screen's reading, for the text panel: how many of its last lines
// are the prompt (console::promptLineCount), then its paragraphs and rows,
// one a line, the prompt last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* suite_screen_reading() {
    const console::Reading reading = console::readScreen(console::pageReading.shown);
    console::linesText(reading.lines);
    console::pageReading.text.insert(0, std::to_string(console::promptLineCount(reading)) + '\n');
    return console::pageReading.text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int suite_key_event(const char* key, const char* code, int flags) {
    namespace decision = console::browserDecision;
    const console::BrowserKey k = console::browserKey(key, code, flags);
    switch (k.use) {
    case console::BrowserKey::Use::browser: return decision::browser;
    case console::BrowserKey::Use::breakKey: return decision::breakKey;
    case console::BrowserKey::Use::program: break;
    }
    if (k.key.empty()) return decision::none;
    return console::keyNumber(k.key);
}
