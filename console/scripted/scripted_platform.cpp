#include "console/scripted/scripted_platform.h"

#include <algorithm>
#include <cerrno>

namespace console {

void ScriptedPlatform::type(std::string_view text, Nanos at) {
    for (char c : text) press(c, at);
}

void ScriptedPlatform::press(Key key, Nanos at) {
    keys_.push_back(ScriptedKey{at < 0 ? now_ : at, key});
}

void ScriptedPlatform::pressBreak(Nanos at) { breaks_.push_back(at < 0 ? now_ : at); }

void ScriptedPlatform::releaseBreaks() {
    const auto due = std::remove_if(breaks_.begin(), breaks_.end(), [&](Nanos t) { return t <= now_; });
    if (due != breaks_.end()) breakFlag_ = true;
    breaks_.erase(due, breaks_.end());
}

void ScriptedPlatform::sleepUntil(Nanos deadline) { now_ = std::max(now_, deadline); }

Key ScriptedPlatform::takeKey() {
    releaseBreaks();
    if (keys_.empty() || keys_.front().at > now_) return Key{};
    const Key key = keys_.front().key;
    keys_.pop_front();
    if (onKey) onKey(key);
    return key;
}

void ScriptedPlatform::waitForKey(Nanos deadline) {
    ++keyWaits_;
    if (keys_.empty()) {
        // Nothing more will ever be typed; a break still pending is noticed.
        if (!breaks_.empty()) {
            now_ = std::max(now_, std::min(deadline, *std::min_element(breaks_.begin(), breaks_.end())));
            return;
        }
        throw OutOfKeys{};
    }
    now_ = std::max(now_, std::min(deadline, keys_.front().at));
}

void ScriptedPlatform::discardKeys() {
    while (!keys_.empty() && keys_.front().at <= now_) keys_.pop_front();
}

bool ScriptedPlatform::takeBreak() {
    releaseBreaks();
    const bool was = breakFlag_;
    breakFlag_ = false;
    return was;
}

void ScriptedPlatform::present(const Screen& screen) {
    shown_ = screen;
    ++presents_;
}

void ScriptedPlatform::playSchedule(std::span<const ScheduledTone> tones) {
    static const std::vector<ScheduledTone> none;
    const std::vector<ScheduledTone>& before = schedules_.empty() ? none : schedules_.back().tones;
    for (const ScheduledTone& tone : tones)
        if (std::find(before.begin(), before.end(), tone) == before.end())
            tones_.push_back(RecordedTone{now_, tone.divisor, tone.start, tone.end});
    schedules_.push_back(HandedSchedule{now_, {tones.begin(), tones.end()}});
}

int ScriptedPlatform::startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) {
    const auto it = programs_.find(name);
    if (it == programs_.end()) return ENOENT;
    if (it->second != 0) return it->second;
    shown_ = screen;
    handOverAttribute_ = attribute;
    throw HandedOver{name};
}

void ScriptedPlatform::exitProgram(int status, const Screen& screen) {
    shown_ = screen;
    throw ProgramEnded{status};
}

Outcome runScripted(const std::function<void()>& program) {
    try {
        program();
    } catch (const ScriptedPlatform::ProgramEnded& e) {
        return Outcome{Outcome::Kind::ended, e.status, {}};
    } catch (const ScriptedPlatform::HandedOver& e) {
        return Outcome{Outcome::Kind::handedOver, 0, e.program};
    } catch (const ScriptedPlatform::OutOfKeys&) {
        return Outcome{Outcome::Kind::outOfKeys, 0, {}};
    }
    return Outcome{Outcome::Kind::ended, -1, {}};
}

}  // namespace console
