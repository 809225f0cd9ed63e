// The console in a browser tab, built with emscripten and Asyncify: the page's
// 80x25 grid (web/page/) shows the screen, key events fill its type-ahead
// queue, WebAudio plays the tones, and a hand-over to the suite's menu program
// opens the suite's index page. Every wait yields to the browser's event loop,
// so the tab stays responsive and idle while a program waits.
#pragma once

#include <string>
#include <string_view>

#include "console/model/platform.h"

namespace console {

class WebPlatform : public Platform {
public:
    // `menuProgram`: the program file that the suite's index page stands in
    // for; no other program file exists here. `keyRow`: the characters the
    // page's key row offers besides Escape, Enter, Space and Backspace.
    WebPlatform(std::string_view menuProgram, std::string_view keyRow);

    Nanos now() override;
    void sleepUntil(Nanos deadline) override;
    Key takeKey() override;
    void waitForKey(Nanos deadline) override;
    void discardKeys() override;
    bool takeBreak() override;
    void present(const Screen& screen) override;
    void playSchedule(std::span<const ScheduledTone> tones) override;
    int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) override;
    [[noreturn]] void exitProgram(int status, const Screen& screen) override;

private:
    std::string menuProgram_;
    Screen shown_;
    bool haveShown_ = false;
};

}  // namespace console
