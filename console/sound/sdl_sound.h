// The speaker on a real audio device through SDL2. The device is opened at
// the first tone only, so a program that never sounds pays nothing for it.
// Without a device (a headless machine, a remote session) every call is a
// silent no-op; the tone timing the program sees does not depend on it.
#pragma once

#include <cstdint>
#include <memory>

namespace console {

class ToneSynth;
struct SdlFunctions;

class SdlSound {
public:
    SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound();

    void tone(std::uint32_t divisor, std::uint32_t playerTicks);
    void cutCurrent();
    // Stops all sound and releases the device; a later tone opens it again.
    void close();
    // True while the device is open.
    bool active() const { return device_ != 0; }
    // Closes the device once the last tone has faded out, so an idle program
    // costs no audio work; the next tone opens it again.
    void closeWhenIdle();

    // Holds the device's callback off while several tones are queued, so a
    // faster-than-real-time driver cannot run dry between them (tests).
    void lock();
    void unlock();

private:
    bool open();
    void closeDevice();

    std::uint32_t device_ = 0;
    bool failed_ = false;
    bool initialised_ = false;
    const SdlFunctions* sdl_ = nullptr;
    std::unique_ptr<ToneSynth> synth_;
    int savedStderr_ = -1;
};

}  // namespace console
