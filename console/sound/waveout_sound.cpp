/*
 * Plays the tone schedule from a thread that owns the output device and sleeps on events between
 * buffers. play() stores the schedule under mutex_, hands it to a live synthesiser and signals
 * wake_; run() opens the device, renders into each buffer that has come back and closes the device
 * when the sound is over. In run()'s locked stretches synth_ exists just while the device is open,
 * so play() can go by it. close() ends the thread, and a later play() may start a new one unless
 * opening has failed.
 */
#include "console/sound/waveout_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cmath>
#include <memory>
#include <system_error>

#include "console/sound/device_linger.h"
#include "console/sound/tone_synth.h"

namespace console {

namespace {

constexpr int sampleRate = 48000;
constexpr int bufferFrames = 480;  // 10 ms
constexpr int bufferCount = 4;

// One open device with its buffers; closed by its destructor.
class Device {
public:
    bool open(HANDLE done) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = sampleRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = sampleRate * 2;
        // With CALLBACK_EVENT the driver signals `done` whenever it finishes a buffer; which one
        // it was shows only in the header flags.
        if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR)
            return false;
        for (std::size_t i = 0; i < bufferCount; ++i) {
            headers_[i] = WAVEHDR{};
            headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i].data());
            headers_[i].dwBufferLength = bufferFrames * 2;
            waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
            // Lets the first refill() take all four buffers, which queues 40 ms of sound.
            headers_[i].dwFlags |= WHDR_DONE;  // free to fill
        }
        return true;
    }
    ~Device() {
        if (!device_) return;
        // The reset hands back the buffers still queued; a header cannot be unprepared while the
        // driver holds it.
        waveOutReset(device_);
        for (WAVEHDR& header : headers_) waveOutUnprepareHeader(device_, &header, sizeof(WAVEHDR));
        waveOutClose(device_);
    }
    // The buffers the device is done with, to fill and queue again.
    template <class Fill>
    void refill(Fill fill) {
        for (std::size_t i = 0; i < bufferCount; ++i) {
            if (!(headers_[i].dwFlags & WHDR_DONE)) continue;
            headers_[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            fill(samples_[i].data(), bufferFrames);
            waveOutWrite(device_, &headers_[i], sizeof(WAVEHDR));
        }
    }

private:
    HWAVEOUT device_ = nullptr;
    std::array<WAVEHDR, bufferCount> headers_{};
    // The headers point into these arrays, so an open Device has to stay where it is in memory;
    // run() holds it by pointer.
    std::array<std::array<std::int16_t, bufferFrames>, bufferCount> samples_{};
};

}  // namespace

// wake_ resets itself when a wait takes it. A signal sent while the thread is busy stays set until
// the next wait, so no schedule goes unnoticed.
WaveOutSound::WaveOutSound(Clock clock, std::function<void()> onDeviceTried)
    : clock_(std::move(clock)), onDeviceTried_(std::move(onDeviceTried)), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

WaveOutSound::~WaveOutSound() {
    close();
    if (wake_) CloseHandle(wake_);
}

void WaveOutSound::play(std::span<const ScheduledTone> tones) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (failed_) return;
    schedule_.assign(tones.begin(), tones.end());
    if (synth_) synth_->play(schedule_);
    // A schedule that is already over starts no thread. A running thread is kept even after the
    // device is closed, and wake_ rouses it.
    if (!running_ && !scheduleOver(schedule_, clock_())) {
        try {
            thread_ = std::thread([this] { run(); });
            running_ = true;
        } catch (const std::system_error&) {
            failed_ = true;
        }
    }
    SetEvent(wake_);
}

void WaveOutSound::close() {
    {
        // The lock is dropped before the join because run() needs mutex_ to see quit_. For the
        // same reason, close() must not be called from onDeviceTried_, which runs on the thread
        // being joined.
        std::lock_guard<std::mutex> guard(mutex_);
        quit_ = true;
    }
    SetEvent(wake_);
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> guard(mutex_);
    running_ = false, quit_ = false;
    schedule_.clear();
}

// The sound thread: opens the device when there is something to sound, keeps
// its buffers filled, closes it once the sound has been over for a while.
void WaveOutSound::run() {
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::unique_ptr<Device> device;
    DeviceLinger linger;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (quit_) break;
            const Nanos now = clock_();
            if (!device && !scheduleOver(schedule_, now)) {
                // Opening may be slow, so it runs unlocked and play() is not held up. A schedule
                // handed over meanwhile lands in schedule_, which the new synthesiser reads once
                // the lock is back.
                lock.unlock();
                device = std::make_unique<Device>();
                const bool opened = device->open(done);
                if (onDeviceTried_) onDeviceTried_();
                lock.lock();
                if (!opened) {
                    failed_ = true;
                    device.reset();
                    break;
                }
                synth_ = std::make_unique<ToneSynth>(sampleRate);
                synth_->play(schedule_);
                placePending_ = true;
                linger.restart();
            }
            if (device) {
                device->refill([&](std::int16_t* out, int frames) {
                    // The first buffer after the opening is placed on the clock.
                    if (placePending_) synth_->placeAt(clock_()), placePending_ = false;
                    std::array<float, bufferFrames> wave;
                    synth_->render(wave.data(), frames);
                    // The flat parts of the wave, at 0.25, become 8192, well inside 16 bits.
                    for (int i = 0; i < frames; ++i)
                        out[i] = static_cast<std::int16_t>(std::lround(wave[static_cast<std::size_t>(i)] * 32767.0f));
                });
                // The synthesiser renders up to 40 ms ahead of what is heard, so its silence alone
                // is not enough: the schedule must be over on the clock too.
                if (linger.expired(synth_->silent() && scheduleOver(schedule_, now), now)) {
                    device.reset();
                    synth_.reset();
                }
            }
        }
        // The device's buffer done, a new schedule, or the linger's end.
        const HANDLE events[2] = {wake_, done};
        // One signal can stand for several finished buffers, which is why refill() looks at every
        // header. The 100 ms limit brings the linger check round in any case; without a device
        // only wake_ matters.
        WaitForMultipleObjects(device ? 2 : 1, events, FALSE, device ? 100 : INFINITE);
    }
    // The device goes before the event it signals. The synthesiser goes under the lock, since
    // play() may be using it.
    device.reset();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        synth_.reset();
    }
    CloseHandle(done);
}

}  // namespace console
