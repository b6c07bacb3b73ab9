#pragma once
// The PC speaker in the window: a square wave made in the audio callback.
// Every change is played at the moment it was made, about two buffers later,
// so that a sweep of quick steps and short beeps sound as they were made.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

class SdlSpeaker {
  public:
    // False when there is no audio device: the program then goes on in silence.
    bool open();
    void close();
    // divisor 0: off. Changes the program makes take their time, as the PC's
    // did: a sweep of 2,000 steps lasts about 100 ms, and a tone after
    // silence waits until the silence has been heard. Changes on the timer's
    // thread (tunes) are never held up.
    void change(uint32_t divisor, bool from_program);
    // Whether a tone the program started (not a tune) is sounding.
    bool program_sounding() const { return program_sounding_.load(); }
    // Called while the program waits: after a few seconds of silence the
    // device is closed, so that its thread stops waking; the next tone opens
    // it again.
    void rest_if_silent();

  private:
    bool open_device();
    void close_device();
    static void callback(void* self, Uint8* stream, int len);
    void fill(float* out, int n);
    void pace(uint32_t divisor);

    struct Change {
        uint64_t at_ns;
        uint32_t divisor;
    };
    std::mutex device_mutex_; // opening and closing, from either thread
    std::atomic<SDL_AudioDeviceID> device_{0};
    std::atomic<bool> have_audio_{false}; // a device could be opened at all
    uint64_t opened_ns_ = 0;
    int rate_ = 48000;
    int samples_ = 1024;
    std::mutex mutex_;
    std::deque<Change> changes_; // not yet played, in time order
    uint32_t last_divisor_ = 0;  // the latest change made
    uint64_t last_change_ns_ = 0, last_off_ns_ = 0;
    std::atomic<bool> program_sounding_{false};

    // The audio thread's own state.
    uint64_t clock_ns_ = 0; // the moment the next sample plays
    uint32_t divisor_ = 0;  // of the wave being made
    double phase_ = 0;      // 0..1 through the current period
    float level_ = 0;       // ramps towards 1 while sounding, towards 0 when off
    double frequency_ = 0;
};

// Nanoseconds of the steady clock.
uint64_t steady_ns();
