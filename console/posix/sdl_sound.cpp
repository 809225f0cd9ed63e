/*
 * Plays tones through an SDL audio device that is opened on first use. SDL's audio thread pulls
 * samples from the synth through the callback, so the program's thread changes the synth only
 * while it holds the device lock. A failed open is remembered and not tried again, whereas after
 * an ordinary close the next tone opens the device anew.
 */
#include "sdl_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "console/tone_synth.h"

namespace console {

namespace {

// SDL gives the buffer length in bytes: 2048 bytes of four-byte floats make 512 samples.
void renderCallback(void* user, Uint8* stream, int bytes) {
    static_cast<ToneSynth*>(user)->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void quietLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

bool SdlSound::open() {
    if (device_ != 0) return true;
    if (failed_) return false;
    // The audio libraries may write to stderr (ALSA does when it finds no
    // device); the terminal is the program's screen, so stderr goes to
    // /dev/null while sound is in use and comes back when it is closed.
    if (savedStderr_ < 0) {
        // Copied to descriptor 3 or above, clear of the standard ones, and closed on exec so a
        // started program does not inherit it.
        savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull >= 0) dup2(devNull, STDERR_FILENO), ::close(devNull);
    }
    SDL_LogSetOutputFunction(quietLog, nullptr);
    // Keeps SDL from installing its own handlers for SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        close();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = renderCallback;
    // Made before the device, because the callback's user pointer is fixed when the device opens.
    synth_ = new ToneSynth(want.freq);
    want.userdata = synth_;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        failed_ = true;
        close();
        return false;
    }
    // The rate alone may differ from the request. Samples made for 48000 Hz but played at 44100
    // would turn 440 Hz into about 404.
    if (have.freq != want.freq) {
        SDL_LockAudioDevice(device_);
        *synth_ = ToneSynth(have.freq);
        SDL_UnlockAudioDevice(device_);
    }
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSound::tone(std::uint32_t divisor, std::uint32_t playerTicks) {
    if (!open()) return;
    SDL_LockAudioDevice(device_);
    synth_->push(divisor, playerTicks);
    SDL_UnlockAudioDevice(device_);
}

void SdlSound::cutCurrent() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->cutCurrent();
    SDL_UnlockAudioDevice(device_);
}

void SdlSound::lock() {
    // When the device cannot be opened nothing is locked, and unlock then does nothing either, as
    // device_ is 0.
    if (open()) SDL_LockAudioDevice(device_);
}

void SdlSound::unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlSound::close() {
    if (device_ != 0) {
        // Closed before the synth is deleted, since the callback uses the synth until the device
        // is shut.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (synth_ != nullptr || failed_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete synth_;
    synth_ = nullptr;
    if (savedStderr_ >= 0) {
        dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        savedStderr_ = -1;
    }
}

}  // namespace console
