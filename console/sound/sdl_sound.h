// The speaker on a real audio device through SDL2.
//
// Nothing slow happens on the caller's (the program's) thread: loading SDL,
// starting its audio subsystem and opening the device (with no device at all,
// PulseAudio's client reads the user's configuration and tries to connect,
// which can take a tenth of a second) are done by a sound thread of this
// object's own, started at the first tone, so a program that never sounds pays
// nothing for it. The program's calls only note tones on a copy of the tone
// schedule and hand them to the synthesiser when the device is open.
//
// The schedule on the monotonic clock is the truth: when the device opens
// late, the tones that fell due meanwhile are left out of the sound, and the
// synthesiser starts at the point of the schedule the clock has reached (in
// the middle of a tone where one is sounding), never shifting the rest. The
// same holds after the process was stopped: resync() puts the sound back on
// the schedule.
//
// Once the sound has ended and stayed silent for half a second, the sound
// thread closes the device, so an idle program costs no audio work; the next
// tone opens it again. Without a device (a headless machine, a remote session)
// every call is a silent no-op; the tone timing the program sees does not
// depend on it. While sound is in use, standard error goes to /dev/null (the
// audio libraries write there, and the terminal is the program's screen).
//
// Threads: the program's thread calls the public functions; the sound thread
// makes every SDL call but the device's callback; SDL's audio thread runs the
// callback. The schedule and the synthesiser are shared under one mutex. The
// sound thread and the threads it starts (SDL's, the audio libraries') block
// every signal, so the program's signal handlers run on the program's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "console/model/tone_queue.h"

namespace console {

class ToneSynth;
struct SdlFunctions;

class SdlSound {
public:
    using Clock = std::function<Nanos()>;
    // `clock` is the monotonic clock the schedule's times are on.
    explicit SdlSound(Clock clock);
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound();

    // Appends a tone to the sound, as the tone schedule appends it at `now`:
    // at once when idle, else right after the last one.
    void tone(std::uint32_t divisor, std::uint32_t playerTicks, Nanos now);
    // Cuts the tone sounding at `now`; the next one follows at once.
    void cutCurrent(Nanos now);
    // Puts the sound back on the schedule at the clock's time, dropping what
    // fell due while the process did not run (after a stop).
    void resync();
    // Stops all sound, releases the device and ends the sound thread (waiting
    // for an opening under way); a later tone starts again.
    void close();

    // Holds tones back from the device while several are queued: they reach
    // the synthesiser together at unlock, on the schedule as it then stands.
    // A faster-than-real-time driver cannot run dry between them (tests).
    void lock();
    void unlock();

private:
    void start();
    void run();
    bool openDevice();
    void closeDevice();
    void loadSchedule(Nanos at);
    void render(float* out, int frames);
    static void callback(void* user, unsigned char* stream, int bytes);

    Clock clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    // Shared under mutex_.
    ToneQueue schedule_;
    std::unique_ptr<ToneSynth> synth_;  // while the device is open
    bool loadPending_ = false;          // the next buffer takes the schedule afresh
    bool running_ = false;              // the sound thread has been started
    bool quit_ = false;
    bool held_ = false;
    bool failed_ = false;  // no sound on this machine: never tried again
    // The sound thread's own.
    std::uint32_t device_ = 0;
    int rate_ = 0;
    const SdlFunctions* sdl_ = nullptr;
    bool initialised_ = false;
    int savedStderr_ = -1;
};

}  // namespace console
