#include "console/sound/sdl_sound.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "console/sound/tone_synth.h"

namespace console {

// SDL is loaded with dlopen at the first tone, not linked: it brings some
// fifty libraries with it, and a program that never sounds (or sounds only
// later) should not pay for loading them at start.
struct SdlFunctions {
    decltype(&SDL_LogSetOutputFunction) logSetOutputFunction;
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_OpenAudioDevice) openAudioDevice;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice;
    decltype(&SDL_LockAudioDevice) lockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
};

namespace {

const SdlFunctions* loadSdl() {
    static SdlFunctions functions;
    static bool tried = false, loaded = false;
    if (tried) return loaded ? &functions : nullptr;
    tried = true;
    void* library = nullptr;
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2-2.0.0.dylib", "libSDL2.so"}) {
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library) break;
    }
    if (!library) return nullptr;
    auto get = [&](auto& slot, const char* symbol) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, symbol));
        return slot != nullptr;
    };
    loaded = get(functions.logSetOutputFunction, "SDL_LogSetOutputFunction") && get(functions.setHint, "SDL_SetHint") &&
             get(functions.initSubSystem, "SDL_InitSubSystem") && get(functions.quitSubSystem, "SDL_QuitSubSystem") &&
             get(functions.openAudioDevice, "SDL_OpenAudioDevice") &&
             get(functions.closeAudioDevice, "SDL_CloseAudioDevice") &&
             get(functions.lockAudioDevice, "SDL_LockAudioDevice") &&
             get(functions.unlockAudioDevice, "SDL_UnlockAudioDevice") &&
             get(functions.pauseAudioDevice, "SDL_PauseAudioDevice");
    return loaded ? &functions : nullptr;
}

void renderCallback(void* user, Uint8* stream, int bytes) {
    static_cast<ToneSynth*>(user)->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void quietLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

SdlSound::SdlSound() = default;
SdlSound::~SdlSound() { close(); }

bool SdlSound::open() {
    if (device_ != 0) return true;
    if (failed_) return false;
    if (!initialised_) {
        // The audio libraries may write to stderr (ALSA does when it finds
        // no device); the terminal is the program's screen, so stderr goes to
        // /dev/null while sound is in use and comes back when it is closed.
        savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull >= 0) dup2(devNull, STDERR_FILENO), ::close(devNull);
        sdl_ = loadSdl();
        if (sdl_) {
            sdl_->logSetOutputFunction(quietLog, nullptr);
            sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        }
        if (!sdl_ || sdl_->initSubSystem(SDL_INIT_AUDIO) != 0) {
            failed_ = true;
            close();
            return false;
        }
        initialised_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = renderCallback;
    synth_ = std::make_unique<ToneSynth>(want.freq);
    want.userdata = synth_.get();
    device_ = sdl_->openAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        failed_ = true;
        close();
        return false;
    }
    if (have.freq != want.freq) *synth_ = ToneSynth(have.freq);  // not started yet
    sdl_->pauseAudioDevice(device_, 0);
    return true;
}

void SdlSound::closeDevice() {
    if (device_ != 0) sdl_->closeAudioDevice(device_);
    device_ = 0;
    synth_.reset();
}

void SdlSound::closeWhenIdle() {
    if (device_ == 0) return;
    sdl_->lockAudioDevice(device_);
    const bool silent = synth_->silent();
    sdl_->unlockAudioDevice(device_);
    if (silent) closeDevice();
}

void SdlSound::tone(std::uint32_t divisor, std::uint32_t playerTicks) {
    if (!open()) return;
    sdl_->lockAudioDevice(device_);
    synth_->push(divisor, playerTicks);
    sdl_->unlockAudioDevice(device_);
}

void SdlSound::cutCurrent() {
    if (device_ == 0) return;
    sdl_->lockAudioDevice(device_);
    synth_->cutCurrent();
    sdl_->unlockAudioDevice(device_);
}

void SdlSound::lock() {
    if (open()) sdl_->lockAudioDevice(device_);
}

void SdlSound::unlock() {
    if (device_ != 0) sdl_->unlockAudioDevice(device_);
}

void SdlSound::close() {
    closeDevice();
    if (initialised_) sdl_->quitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    if (savedStderr_ >= 0) {
        dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        savedStderr_ = -1;
    }
}

}  // namespace console
