// The speaker on a real audio device through SDL2.
//
// Nothing slow happens on the caller's (the program's) thread: loading SDL,
// starting its audio subsystem and opening the device (with no device at all,
// PulseAudio's client reads the user's configuration and tries to connect,
// which can take a tenth of a second) are done by a sound thread of this
// object's own, started at the first tone, so a program that never sounds pays
// nothing for it. The program's calls only hand over the console's tone
// schedule, which this player keeps as handed (it makes no schedule of its
// own) and gives to the synthesiser when the device is open.
//
// The schedule on the monotonic clock is the truth: the device's first buffer
// is placed on the clock's time when it is rendered, and every sample after it
// sounds what the schedule holds at its moment. So when the device opens
// late, the tones that fell due meanwhile are left out of the sound, and the
// sound starts at the point of the schedule the clock has reached (in the
// middle of a tone where one is sounding), never shifting the rest. The same
// holds after the process was stopped: resync() places the sound on the clock
// again.
//
// Once the sound has ended and stayed silent for half a second, the sound
// thread closes the device, so an idle program costs no audio work; the next
// tone opens it again. Without a device (a headless machine, a remote session)
// every call is a silent no-op; the tone timing the program sees does not
// depend on it. While sound is in use, standard error goes to /dev/null (the
// audio libraries write there, and the terminal is the program's screen).
//
// No file is written that the user did not name: SDL's disk driver records
// what it would play into a file, by default sdlaudio.raw in the current
// folder. It is used only where SDL_DISKAUDIOFILE names the file; where
// SDL_AUDIODRIVER names the driver without it (in any letter case, anywhere
// in a comma-separated list), no device is opened at all, and the program
// runs in silence as without one.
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

#include <span>
#include <vector>

#include "console/model/platform.h"

namespace console {

class ToneSynth;
struct SdlFunctions;

// Whether SDL, given `drivers` (SDL_AUDIODRIVER, or null) and `diskFile`
// (SDL_DISKAUDIOFILE, or null), may choose its disk driver with no file
// named: `drivers` names `disk` and `diskFile` is unset or empty.
bool diskDriverWithoutFile(const char* drivers, const char* diskFile);

// Whether the sound is for this machine's speaker. The program's terminal
// is taken to be elsewhere, and the sound left out (silent, on time, no
// audio library loaded), when the process runs in an SSH session
// (`sshSession`: SSH_CONNECTION, SSH_CLIENT or SSH_TTY set, as sshd sets
// them for the session's command and what it starts): the player hears
// nothing of this machine's speaker, which may be someone else's.
// FORTUNE_SUITE_SOUND (`choice`) overrides the rule where it gets the case
// wrong: "on" (or "yes", "1") sounds, "off" (or "no", "0") is silent, in
// any letter case; unset, empty or anything else, the rule decides.
bool soundHere(const char* choice, bool sshSession);
// The same, read from the environment.
bool soundHere();

class SdlSound {
public:
    using Clock = std::function<Nanos()>;
    // `clock` is the monotonic clock the schedule's times are on.
    explicit SdlSound(Clock clock);
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound();

    // The tone schedule from now on (Platform::playSchedule): it replaces
    // the one handed before, and the device is opened for it if need be.
    void play(std::span<const ScheduledTone> tones);
    // Places the sound on the clock's time again, dropping what fell due
    // while the process did not run (after a stop).
    void resync();
    // Stops all sound, releases the device and ends the sound thread (waiting
    // for an opening under way); a later schedule starts again.
    void close();

private:
    void start();
    void run();
    bool openDevice();
    void closeDevice();
    void render(float* out, int frames);
    static void callback(void* user, unsigned char* stream, int bytes);

    Clock clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    // Shared under mutex_.
    std::vector<ScheduledTone> schedule_;
    std::unique_ptr<ToneSynth> synth_;  // while the device is open
    bool placePending_ = false;         // the next buffer is placed on the clock
    bool running_ = false;              // the sound thread has been started
    bool quit_ = false;
    bool failed_ = false;  // no sound on this machine: never tried again
    // The sound thread's own.
    std::uint32_t device_ = 0;
    int rate_ = 0;
    const SdlFunctions* sdl_ = nullptr;
    bool initialised_ = false;
    int savedStderr_ = -1;
};

}  // namespace console
