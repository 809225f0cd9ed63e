// The speaker on Windows, through the waveOut audio API (winmm), with the
// synthesiser every back end uses (tone_synth.h).
//
// As on Linux, nothing slow happens on the program's thread: a sound thread
// of this object's own, started at the first tone, opens the default device
// (48 kHz, 16-bit mono), keeps four buffers of 10 ms queued on it, renders
// them from the schedule it was last handed, placed on the clock at the
// device's first buffer (what fell due before is left out, never shifted),
// and closes the device once the sound has been over for half a second. Without a device
// (waveOutOpen fails, as it does at once where there is none) the sound is
// silence and never tried again; the console's timing does not depend on it.
// `onDeviceTried` is called from the sound thread after each attempt to open
// the device: under wine the audio driver writes its complaints about a
// missing device straight onto the terminal, so the back end then draws the
// whole screen again.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "console/model/platform.h"

namespace console {

class ToneSynth;

class WaveOutSound {
public:
    using Clock = std::function<Nanos()>;
    WaveOutSound(Clock clock, std::function<void()> onDeviceTried);
    WaveOutSound(const WaveOutSound&) = delete;
    WaveOutSound& operator=(const WaveOutSound&) = delete;
    ~WaveOutSound();

    // The tone schedule from now on (Platform::playSchedule); it replaces
    // what was handed before.
    void play(std::span<const ScheduledTone> tones);
    // Stops all sound, releases the device and ends the sound thread.
    void close();

private:
    void run();

    Clock clock_;
    std::function<void()> onDeviceTried_;
    std::mutex mutex_;
    void* wake_ = nullptr;  // an event: a new schedule, or quit
    std::thread thread_;
    std::vector<ScheduledTone> schedule_;  // under mutex_
    std::unique_ptr<ToneSynth> synth_;     // under mutex_, while the device is open
    bool placePending_ = false;            // under mutex_: the next buffer places the synthesiser
    bool running_ = false;  // under mutex_
    bool quit_ = false;     // under mutex_
    bool failed_ = false;   // under mutex_: no device on this machine
};

}  // namespace console
