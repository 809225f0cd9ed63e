#include "console/sound/sdl_sound.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>

#include "console/sound/device_linger.h"
#include "console/sound/tone_synth.h"

namespace console {

// SDL is loaded with dlopen by the sound thread, not linked: it brings some
// fifty libraries with it, and a program that never sounds (or sounds only
// later) should not pay for loading them at start.
struct SdlFunctions {
    decltype(&SDL_LogSetOutputFunction) logSetOutputFunction;
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_OpenAudioDevice) openAudioDevice;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
    decltype(&SDL_TLSCleanup) tlsCleanup;  // since SDL 2.0.16; may be missing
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
             get(functions.pauseAudioDevice, "SDL_PauseAudioDevice");
    get(functions.tlsCleanup, "SDL_TLSCleanup");
    return loaded ? &functions : nullptr;
}

void quietLog(void*, int, SDL_LogPriority, const char*) {}

// `word` is one of `names` (lower case), in any letter case.
bool oneOf(std::string_view word, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
        if (word.size() == name.size() && std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return true;
    return false;
}

// The environment variable `name` is set and not empty.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool isDisk(std::string_view name) {
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    return oneOf(name, {"disk"});
}

}  // namespace

// SDL takes the names of SDL_AUDIODRIVER in turn, split at commas, matched
// in any letter case (SDL 2.26); blanks around a name, which SDL does not
// take, count here too.
bool diskDriverWithoutFile(const char* drivers, const char* diskFile) {
    if (drivers == nullptr || (diskFile != nullptr && *diskFile != '\0')) return false;
    std::string_view rest = drivers;
    for (;;) {
        const std::size_t comma = rest.find(',');
        if (isDisk(rest.substr(0, comma))) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

bool soundHere(const char* choice, bool sshSession) {
    if (choice != nullptr) {
        if (oneOf(choice, {"on", "yes", "1"})) return true;
        if (oneOf(choice, {"off", "no", "0"})) return false;
    }
    return !sshSession;
}

bool soundHere() {
    return soundHere(std::getenv("FORTUNE_SUITE_SOUND"), set("SSH_CONNECTION") || set("SSH_CLIENT") || set("SSH_TTY"));
}

SdlSound::SdlSound(Clock clock) : clock_(std::move(clock)), failed_(!soundHere()) {}
SdlSound::~SdlSound() { close(); }

void SdlSound::play(std::span<const ScheduledTone> tones) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (failed_) return;
    schedule_.assign(tones.begin(), tones.end());
    if (synth_) synth_->play(schedule_);
    if (!running_) start();
    wake_.notify_one();
}

void SdlSound::resync() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (synth_) placePending_ = true;
}

void SdlSound::close() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> guard(mutex_);
    running_ = false, quit_ = false;
    schedule_.clear();
}

// Under mutex_.
void SdlSound::start() {
    // The sound thread and every thread started from it take no signals.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        thread_ = std::thread([this] { run(); });
        running_ = true;
    } catch (const std::system_error&) {
        failed_ = true;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void SdlSound::callback(void* user, Uint8* stream, int bytes) {
    static_cast<SdlSound*>(user)->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlSound::render(float* out, int frames) {
    std::lock_guard<std::mutex> guard(mutex_);
    // The first buffer after the opening (or a stop) is the one placed on the
    // schedule's clock.
    if (synth_ && placePending_) synth_->placeAt(clock_()), placePending_ = false;
    if (synth_)
        synth_->render(out, frames);
    else
        std::fill(out, out + frames, 0.0f);
}

// The sound thread: opens the device when there is something to sound,
// closes it once the sound has been over for a while.
void SdlSound::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    DeviceLinger linger;
    while (!quit_) {
        if (!synth_) {
            if (scheduleOver(schedule_, clock_())) {
                wake_.wait(lock);
                continue;
            }
            lock.unlock();
            const bool opened = openDevice();
            lock.lock();
            if (!opened) {
                failed_ = true;
                break;
            }
            synth_ = std::make_unique<ToneSynth>(rate_);
            synth_->play(schedule_);
            placePending_ = true;
            linger.restart();
            // SDL holds its device lock around the callback, which takes
            // mutex_: no SDL call is made with mutex_ held.
            lock.unlock();
            sdl_->pauseAudioDevice(device_, 0);
            lock.lock();
            continue;
        }
        wake_.wait_for(lock, std::chrono::milliseconds(100));
        if (quit_) break;
        const Nanos now = clock_();
        if (linger.expired(synth_->silent() && scheduleOver(schedule_, now), now)) {
            synth_.reset();
            lock.unlock();
            closeDevice();
            lock.lock();
        }
    }
    synth_.reset();
    lock.unlock();
    closeDevice();
    if (initialised_) sdl_->quitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    // SDL keeps per-thread data (its error message) that it frees only on
    // request; this thread ends here.
    if (sdl_ && sdl_->tlsCleanup) sdl_->tlsCleanup();
    if (savedStderr_ >= 0) {
        dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        savedStderr_ = -1;
    }
}

// The sound thread's: loads SDL and opens the device, paused.
bool SdlSound::openDevice() {
    if (diskDriverWithoutFile(std::getenv("SDL_AUDIODRIVER"), std::getenv("SDL_DISKAUDIOFILE"))) return false;
    if (!initialised_) {
        // The audio libraries may write to stderr (ALSA does when it finds
        // no device); the terminal is the program's screen, so stderr goes to
        // /dev/null while sound is in use and comes back when it is closed.
        if (savedStderr_ < 0) {
            savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (devNull >= 0) dup2(devNull, STDERR_FILENO), ::close(devNull);
        }
        sdl_ = loadSdl();
        if (!sdl_) return false;
        sdl_->logSetOutputFunction(quietLog, nullptr);
        sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (sdl_->initSubSystem(SDL_INIT_AUDIO) != 0) return false;
        initialised_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = callback;
    want.userdata = this;
    device_ = sdl_->openAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    rate_ = have.freq;
    return device_ != 0;
}

void SdlSound::closeDevice() {
    if (device_ != 0) sdl_->closeAudioDevice(device_);
    device_ = 0;
}

}  // namespace console
