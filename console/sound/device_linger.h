// When a sound thread may close its audio device: once every tone handed has
// ended and the synthesiser has stayed silent for half a second, so tones a
// moment apart do not each pay for an opening, and an idle program costs no
// audio work. Shared by the players of every system (SDL, waveOut).
#pragma once

#include <span>

#include "console/model/platform.h"

namespace console {

// Whether every tone of `schedule` has ended at `now`.
inline bool scheduleOver(std::span<const ScheduledTone> schedule, Nanos now) {
    return schedule.empty() || schedule.back().end <= now;
}

class DeviceLinger {
public:
    static constexpr Nanos length = 500'000'000;

    // The device has just opened: the silence is counted afresh.
    void restart() { silentSince_ = -1; }
    // Looked at from time to time while the device is open: whether it has
    // been `quiet` (nothing to sound, the synthesiser silent) for `length`
    // up to `now`.
    bool expired(bool quiet, Nanos now) {
        if (!quiet) {
            silentSince_ = -1;
            return false;
        }
        if (silentSince_ < 0) {
            silentSince_ = now;
            return false;
        }
        return now - silentSince_ >= length;
    }

private:
    Nanos silentSince_ = -1;
};

}  // namespace console
