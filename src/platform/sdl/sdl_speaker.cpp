#include "platform/sdl/sdl_speaker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/machine.h"

namespace {
constexpr float VOLUME = 0.12f;
constexpr float RAMP_MS = 2.0f; // starts and stops without a click
// What a change of the speaker took on the PC: the port writes of a sweep's
// step, and the least silence that is heard between two beeps.
constexpr uint64_t STEP_NS = 50'000;
constexpr uint64_t GAP_NS = 4'000'000;
constexpr uint64_t MAX_LAG_NS = 250'000'000;
// How the sound keeps up with the changes: an error in the delay is made up
// over about this long, never faster than this much off the right speed.
constexpr double CATCH_UP_NS = 500'000'000.0;
constexpr double MAX_SPEED_CHANGE = 0.05;

// PolyBLEP: removes the aliasing of the square wave's jumps.
double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

uint64_t steady_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool SdlSpeaker::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    std::lock_guard<std::mutex> lock(device_mutex_);
    have_audio_.store(open_device());
    return have_audio_.load();
}

bool SdlSpeaker::open_device() {
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(samples_);
    want.callback = callback;
    want.userdata = this;
    const SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!d) return false;
    rate_ = have.freq;
    samples_ = have.samples;
    // The wave starts afresh, as after a long silence.
    clock_ns_ = 0;
    divisor_ = 0;
    level_ = 0;
    phase_ = 0;
    opened_ns_ = steady_ns();
    device_.store(d);
    SDL_PauseAudioDevice(d, 0);
    return true;
}

void SdlSpeaker::close_device() {
    const SDL_AudioDeviceID d = device_.exchange(0);
    if (d) SDL_CloseAudioDevice(d);
}

void SdlSpeaker::close() {
    std::lock_guard<std::mutex> lock(device_mutex_);
    close_device();
    have_audio_.store(false);
}

void SdlSpeaker::rest_if_silent() {
    constexpr uint64_t REST_AFTER_NS = 5'000'000'000ULL;
    std::lock_guard<std::mutex> device_lock(device_mutex_);
    if (!device_.load()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t quiet_since = std::max(last_change_ns_, opened_ns_);
        if (last_divisor_ != 0 || !changes_.empty() || divisor_ != 0 || level_ > 0.0f ||
            steady_ns() - quiet_since < REST_AFTER_NS)
            return;
    }
    close_device();
}

void SdlSpeaker::pace(uint32_t divisor) {
    uint64_t until;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        until = last_change_ns_ + STEP_NS;
        if (divisor != 0 && last_divisor_ == 0) until = std::max(until, last_off_ns_ + GAP_NS);
    }
    uint64_t now = steady_ns();
    if (now >= until) return;
    if (until - now > 1'000'000)
        std::this_thread::sleep_for(std::chrono::nanoseconds(until - now - 500'000));
    while (steady_ns() < until) {
    }
}

void SdlSpeaker::change(uint32_t divisor, bool from_program) {
    if (!have_audio_.load()) return;
    // Every call from the program takes its time, also one that leaves the
    // divisor as it was (near 4 kHz, neighbouring hertz share a divisor).
    if (from_program) {
        pace(divisor);
        program_sounding_ = divisor != 0;
    }
    // A resting device opens again for a tone; no change goes to one that
    // is being closed.
    std::lock_guard<std::mutex> device_lock(device_mutex_);
    if (!device_.load() && (divisor == 0 || !open_device())) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t now = steady_ns();
    last_change_ns_ = now;
    if (divisor == last_divisor_) return;
    if (divisor == 0) last_off_ns_ = now;
    last_divisor_ = divisor;
    changes_.push_back(Change{now, divisor});
}

void SdlSpeaker::callback(void* self, Uint8* stream, int len) {
    static_cast<SdlSpeaker*>(self)->fill(reinterpret_cast<float*>(stream),
                                         len / static_cast<int>(sizeof(float)));
}

void SdlSpeaker::fill(float* out, int n) {
    // The samples made now play about two buffers from now; they show what
    // the speaker did that long ago. A device does not take its samples at
    // exactly the clock's pace (SDL's disk driver sleeps whole milliseconds,
    // a loaded machine wakes its thread late), so the sound is played a few
    // per cent faster or slower until the delay is two buffers again: the
    // changes keep their spacing within that. The delay must never fall
    // under one buffer, or changes not yet made would be due inside it and
    // would all sound at the start of the next one, beeps run together; a
    // device that got that far ahead, or a stall, starts the delay afresh.
    const double sample_ns = 1e9 / rate_;
    const uint64_t buffer_ns = static_cast<uint64_t>(n * sample_ns);
    const uint64_t delay = static_cast<uint64_t>(2.0 * samples_ * sample_ns);
    const uint64_t now = steady_ns();
    const uint64_t want = now > delay ? now - delay : 0;
    if (clock_ns_ == 0 || clock_ns_ + MAX_LAG_NS < want || clock_ns_ + buffer_ns > now)
        clock_ns_ = want;
    const double behind = static_cast<double>(static_cast<int64_t>(want - clock_ns_));
    const double speed =
        1.0 + std::clamp(behind / CATCH_UP_NS, -MAX_SPEED_CHANGE, MAX_SPEED_CHANGE);
    const uint64_t step = static_cast<uint64_t>(std::llround(sample_ns * speed));

    const float ramp = 1.0f / (static_cast<float>(rate_) * RAMP_MS / 1000.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    if (divisor_ == 0 && level_ <= 0.0f &&
        (changes_.empty() || changes_.front().at_ns > clock_ns_ + uint64_t(n) * step)) {
        // Silence, as most of the time: nothing to make.
        std::fill(out, out + n, 0.0f);
        clock_ns_ += uint64_t(n) * step;
        return;
    }
    for (int i = 0; i < n; ++i, clock_ns_ += step) {
        while (!changes_.empty() && changes_.front().at_ns <= clock_ns_) {
            divisor_ = changes_.front().divisor;
            changes_.pop_front();
        }
        double target = divisor_ ? static_cast<double>(PIT_HZ) / divisor_ : 0.0;
        if (target > 0 && target < rate_ / 2.0) {
            frequency_ = target;
            level_ = std::min(1.0f, level_ + ramp);
        } else {
            level_ = std::max(0.0f, level_ - ramp);
        }
        if (level_ <= 0.0f || frequency_ <= 0) {
            out[i] = 0;
            continue;
        }
        double dt = frequency_ / rate_;
        double v = phase_ < 0.5 ? 1.0 : -1.0;
        v += poly_blep(phase_, dt);
        v -= poly_blep(std::fmod(phase_ + 0.5, 1.0), dt);
        out[i] = static_cast<float>(v) * VOLUME * level_;
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}
