#include "platform/sdl/sdl_machine.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/pc_keyboard.h"
#include "platform/png_file.h"
#include "platform/printer_sink.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/sdl/sdl_speaker.h"

namespace {

constexpr uint64_t PRESENT_INTERVAL_MS = 16; // about 60 pictures a second at most
constexpr uint64_t PUMP_INTERVAL_MS = 2;
constexpr uint64_t IDLE_AFTER_MS = 100;
// Keys typed while the program was not looking, kept for its next looks: a
// pasted clue and its Enter fit.
constexpr size_t PENDING_KEYS = 128;

// The display and sound libraries complain on stderr when a machine has no
// display or no sound card; what matters reaches the user through SDL's error
// or as silence, so their complaints are kept out of sight while they start.
class QuietStderr {
  public:
    QuietStderr() : saved_(dup(2)) {
        int null_fd = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, 2);
        if (null_fd >= 0) close(null_fd);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, 2);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

class SdlMachine final : public Machine {
  public:
    SdlMachine(const SdlOptions& o) : opts_(o), printer_(o.printer) {}
    ~SdlMachine() override;
    bool open(std::string& error);

    bool key_look() override { return look(true); }
    bool key_look_during_work() override { return look(false); }
    bool key_take(Keystroke& k) override;
    void key_flush() override { keys_.clear(); }
    void set_keyboard_filter(KeyboardFilter f) override { filter_.store(f); }
    void set_paste_filter(PasteFilter f) override { paste_filter_.store(f); }

    void mouse_take_motion(int& dx, int& dy) override;
    uint8_t mouse_buttons() override;
    MousePlace mouse_place(int& x, int& y) override;
    void set_own_pointer(bool shown) override;

    void set_timer_handler(TimerHandler h) override;
    void set_timer_divisor(uint32_t divisor) override;

    void speaker_on(uint32_t divisor) override { speaker_.change(divisor, !on_timer_thread()); }
    void speaker_off() override { speaker_.change(0, !on_timer_thread()); }

    uint64_t now_ms() override { return SDL_GetTicks64(); }
    void wait_ms(uint32_t ms) override;
    void wait_retrace() override;

    void set_picture_source(PictureSource s) override { source_ = s; }
    void set_text_mode(bool) override {}

    void printer_write(const uint8_t* bytes, size_t n) override { printer_.write(bytes, n); }
    bool printer_job_ok() override { return printer_.job_ok(); }
    bool printer_end_job() override { return printer_.end_job(); }
    CalendarDate date() override;
    uint32_t seconds_of_day() override;
    bool quit_requested() override { return quit_flag(); }

  private:
    bool look(bool may_sleep);
    void pump(bool force);
    void take_events();
    void handle(const SDL_Event& e);
    void paste();
    void present(bool at_once);
    void wait_for_input(uint64_t until_ns);
    void wait_ns(uint64_t ns);
    bool idle();
    void timer_loop();
    bool on_timer_thread() const { return std::this_thread::get_id() == timer_id_.load(); }

    SdlOptions opts_;
    PrinterSink printer_;
    SDL_Window* window_ = nullptr;
    SdlPicture picture_;
    SdlSpeaker speaker_;
    PictureSource source_ = nullptr;

    std::deque<Keystroke> keys_;    // the type-ahead buffer
    std::deque<Keystroke> pending_; // typed, not yet let into the buffer
    int empty_looks_ = 0;
    std::atomic<KeyboardFilter> filter_{nullptr};
    std::atomic<PasteFilter> paste_filter_{nullptr};
    int motion_x_ = 0, motion_y_ = 0;
    uint8_t buttons_ = 0;
    int mouse_x_ = 0, mouse_y_ = 0; // the desktop pointer in the window
    bool mouse_in_window_ = false, own_pointer_ = false, cursor_hidden_ = false;
    void update_cursor();
    uint64_t last_pump_ = 0, last_present_ = 0, last_change_ = 0;
    bool present_pending_ = false;

    std::atomic<TimerHandler> timer_handler_{nullptr};
    std::atomic<uint32_t> timer_divisor_{DEFAULT_TIMER_DIVISOR};
    std::atomic<bool> timer_stop_{false};
    std::atomic<bool> timer_restart_{false};
    std::atomic<uint64_t> next_tick_ns_{0};
    std::thread timer_thread_;
    std::atomic<std::thread::id> timer_id_{};
    std::mutex timer_mutex_;
    std::condition_variable timer_wake_;
};

bool SdlMachine::open(std::string& error) {
    {
        QuietStderr quiet;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
    }
    // Without a display SDL falls back to drivers that show nothing; only take
    // them when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        error = "no display found";
        return false;
    }
    // Never larger than the part of the screen a window may use.
    int scale = opts_.scale;
    SDL_Rect usable{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    const int fits = known ? std::max(1, std::min(usable.w / 640, usable.h / 480)) : 8;
    if (scale > fits) {
        std::fprintf(stderr,
                     "veldorankis: --scale %d does not fit the screen (%d x %d usable); using "
                     "--scale %d\n",
                     scale, usable.w, usable.h, fits);
        scale = fits;
    }
    // Without --scale: the largest 4:3 box the usable screen holds, whole
    // steps or not (the picture is scaled pixel for pixel, so it stays sharp).
    auto largest_box = [](int w, int h, int& bw, int& bh) {
        bw = std::max(640, std::min(w, h * 4 / 3));
        bh = bw * 3 / 4;
    };
    int width = 640 * std::max(scale, 1), height = 480 * std::max(scale, 1);
    if (scale == 0 && known) largest_box(usable.w, usable.h, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (opts_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("Veldorankis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    // A window manager's frame takes its share of the usable screen too.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (scale == 0 && known &&
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
        top + bottom + left + right > 0) {
        largest_box(usable.w - left - right, usable.h - top - bottom, width, height);
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // The picture is scaled into the window's own surface, which the display
    // takes as it is (shared memory on X11): cheap on any display, with or
    // without a graphics card, where a software GL would cost a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) {
        error = SDL_GetError();
        return false;
    }
    picture_.redraw(window_);

    // No audio device is no error: the program goes on in silence.
    {
        QuietStderr quiet;
        speaker_.open();
    }

    timer_thread_ = std::thread([this] { timer_loop(); });
    timer_id_.store(timer_thread_.get_id());
    return true;
}

SdlMachine::~SdlMachine() {
    timer_stop_.store(true);
    timer_wake_.notify_all();
    if (timer_thread_.joinable()) timer_thread_.join();
    speaker_.close();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlMachine::timer_loop() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!timer_stop_.load()) {
        uint32_t d = timer_divisor_.load();
        next += std::chrono::nanoseconds(static_cast<int64_t>(d) * 1000000000LL / PIT_HZ);
        auto now = clock::now();
        if (next < now - std::chrono::milliseconds(200)) next = now; // after a stall, no burst
        next_tick_ns_.store(static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count()));
        std::unique_lock<std::mutex> lock(timer_mutex_);
        timer_wake_.wait_until(lock, next,
                               [this] { return timer_stop_.load() || timer_restart_.load(); });
        lock.unlock();
        if (timer_stop_.load()) break;
        if (timer_restart_.exchange(false)) {
            // A new rate starts a fresh period, as a new count does on the PIT.
            next = clock::now();
            continue;
        }
        TimerHandler h = timer_handler_.load();
        if (h) h();
    }
}

void SdlMachine::set_timer_handler(TimerHandler h) {
    timer_handler_.store(h);
}

void SdlMachine::set_timer_divisor(uint32_t divisor) {
    if (divisor == 0 || divisor > 65536) divisor = 65536;
    timer_divisor_.store(divisor);
    {
        std::lock_guard<std::mutex> lock(timer_mutex_);
        timer_restart_.store(true);
    }
    timer_wake_.notify_all();
}

void SdlMachine::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: request_window_close(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            picture_.redraw(window_);
        if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE) {
            mouse_in_window_ = e.window.event == SDL_WINDOWEVENT_ENTER;
            update_cursor();
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_F11) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        }
        uint8_t scan = pc_scan_of(sc);
        if (scan == 0) break;
        bool release = e.type == SDL_KEYUP;
        KeyboardFilter f = filter_.load();
        if (release) {
            if (f) f(scan, true);
            break;
        }
        if (f && f(scan, false)) break;
        // The modifiers as they were at this key, not after the whole batch
        // of events: under load a Ctrl or Shift is often let go already.
        const uint16_t m = e.key.keysym.mod;
        if (sc == SDL_SCANCODE_V && (m & KMOD_CTRL) && !(m & KMOD_ALT)) {
            paste();
            break;
        }
        KeyModifiers mods{(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0,
                          (m & KMOD_CAPS) != 0};
        Keystroke k;
        // A held key repeats only while the program keeps up with it.
        if (e.key.repeat && !pending_.empty()) break;
        if (bios_keystroke(scan, mods, &k.ascii, &k.scan, opts_.keyboard) &&
            pending_.size() < PENDING_KEYS)
            pending_.push_back(k);
        break;
    }
    case SDL_MOUSEMOTION:
        motion_x_ += e.motion.xrel;
        motion_y_ += e.motion.yrel;
        mouse_x_ = e.motion.x;
        mouse_y_ = e.motion.y;
        mouse_in_window_ = true;
        update_cursor();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint8_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2
                      : e.button.button == SDL_BUTTON_RIGHT  ? 4
                                                             : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            buttons_ = static_cast<uint8_t>(buttons_ | bit);
        else
            buttons_ = static_cast<uint8_t>(buttons_ & ~bit);
        break;
    }
    default: break;
    }
}

// Ctrl+V types the clipboard's text, one key per look like any typing.
void SdlMachine::paste() {
    if (!SDL_HasClipboardText()) return;
    char* text = SDL_GetClipboardText();
    if (!text) return;
    PasteFilter f = paste_filter_.load();
    Keystroke keys[PENDING_KEYS];
    const size_t n = f ? f(text, keys, PENDING_KEYS - std::min(PENDING_KEYS, pending_.size())) : 0;
    pending_.insert(pending_.end(), keys, keys + n);
    SDL_free(text);
}

void SdlMachine::pump(bool force) {
    uint64_t now = SDL_GetTicks64();
    if (!force && now - last_pump_ < PUMP_INTERVAL_MS) return;
    last_pump_ = now;
    take_events();
    present(false);
}

void SdlMachine::take_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

// Shows the picture if it changed, at most 60 times a second unless at_once.
void SdlMachine::present(bool at_once) {
    if (!source_) return;
    uint64_t now = SDL_GetTicks64();
    if (!at_once && now - last_present_ < PRESENT_INTERVAL_MS) return;
    bool changed = false;
    const uint8_t* px = source_(&changed);
    if (!changed) return;
    last_present_ = now;
    last_change_ = now;
    picture_.show(window_, px, false);
}

// Work in progress that looks for an interruption never sleeps here.
bool SdlMachine::look(bool may_sleep) {
    if (!keys_.empty()) {
        empty_looks_ = 0;
        return true;
    }
    pump(false);
    // Keys come into the buffer one at a time, each at the second look in a
    // row that found it empty: a loop that throws waiting keys away looks
    // once, so a key typed quickly after another is never lost to it, and
    // every key of a fast typist or of a paste is seen by a look of its own.
    if (empty_looks_ < 2) ++empty_looks_;
    if (!pending_.empty()) {
        if (empty_looks_ < 2) return false;
        keys_.push_back(pending_.front());
        pending_.pop_front();
        empty_looks_ = 0;
        return true;
    }
    if (may_sleep && idle()) wait_for_input(next_tick_ns_.load());
    return false;
}

bool SdlMachine::key_take(Keystroke& k) {
    if (keys_.empty()) return false;
    k = keys_.front();
    keys_.pop_front();
    return true;
}

void SdlMachine::mouse_take_motion(int& dx, int& dy) {
    pump(false);
    if (motion_x_ == 0 && motion_y_ == 0 && idle()) wait_for_input(next_tick_ns_.load());
    dx = motion_x_;
    dy = motion_y_;
    motion_x_ = motion_y_ = 0;
}

Machine::MousePlace SdlMachine::mouse_place(int& x, int& y) {
    if (mouse_in_window_ && SdlPicture::picture_point(window_, mouse_x_, mouse_y_, x, y))
        return MousePlace::OVER_PICTURE;
    return MousePlace::ELSEWHERE;
}

void SdlMachine::set_own_pointer(bool shown) {
    if (shown == own_pointer_) return;
    own_pointer_ = shown;
    update_cursor();
}

// Two pointers over the picture would be one too many: while the program
// shows its own, the desktop's is hidden there.
void SdlMachine::update_cursor() {
    int x, y;
    const bool hide = own_pointer_ && mouse_place(x, y) == MousePlace::OVER_PICTURE;
    if (hide == cursor_hidden_) return;
    cursor_hidden_ = hide;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

uint8_t SdlMachine::mouse_buttons() {
    pump(false);
    // A button held still (a menu following the pointer) waits as keys do.
    if (buttons_ != 0 && idle()) wait_for_input(next_tick_ns_.load());
    return buttons_;
}

// A program that only waits for keys should not spin a core: after a while
// without a change on the screen, an empty look sleeps until an event comes
// or the timer ticks.
bool SdlMachine::idle() {
    if (SDL_GetTicks64() - last_change_ <= IDLE_AFTER_MS) return false;
    present(true); // a change made since the last picture is shown first
    if (SDL_GetTicks64() - last_change_ <= IDLE_AFTER_MS) return false;
    speaker_.rest_if_silent();
    return true;
}

void SdlMachine::wait_for_input(uint64_t until_ns) {
    const uint64_t now = steady_ns();
    uint64_t ms = until_ns > now ? (until_ns - now + 999'999) / 1'000'000 : 1;
    ms = std::clamp<uint64_t>(ms, 1, 60);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
        handle(e);
        pump(true);
    } else {
        last_pump_ = SDL_GetTicks64(); // the wait has just looked at the events
    }
}

void SdlMachine::wait_ms(uint32_t ms) {
    wait_ns(uint64_t(ms) * 1'000'000);
}

void SdlMachine::wait_ns(uint64_t ns) {
    const uint64_t end = steady_ns() + ns;
    // While the program's own tone sounds nothing is presented: sending the
    // picture can take longer than a short beep should last.
    const bool may_present = !speaker_.program_sounding();
    if (may_present)
        pump(false);
    else
        take_events();
    for (;;) {
        const uint64_t now = steady_ns();
        if (now >= end) return;
        const uint64_t left = end - now;
        if (left < 1'000'000) {
            // The last fraction of a millisecond, so that short waits (a 5 ms
            // beep) keep their length.
            std::this_thread::sleep_for(std::chrono::nanoseconds(left));
            continue;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(left / 1'000'000))) {
            handle(e);
            if (may_present)
                pump(true);
            else
                take_events();
        }
    }
}

void SdlMachine::wait_retrace() {
    present(false);
    // Retraces come 60 times a second. Nothing hangs on the exact moment, so
    // the wait ends at the next whole millisecond after it: one wake-up.
    const uint64_t frame = 1'000'000'000ULL / 60;
    const uint64_t now = steady_ns();
    const uint64_t left = (now / frame + 1) * frame - now;
    if (speaker_.program_sounding()) {
        wait_ns(left); // a tone's length is measured in retraces
        return;
    }
    const uint64_t end = now + left;
    for (uint64_t t = now; t < end; t = steady_ns()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>((end - t + 999'999) / 1'000'000))) {
            handle(e);
            pump(true);
        }
    }
}

CalendarDate SdlMachine::date() {
    if (opts_.date_given) return opts_.date;
    return system_date();
}

uint32_t SdlMachine::seconds_of_day() {
    return system_seconds_of_day();
}

} // namespace

std::unique_ptr<Machine> make_sdl_machine(const SdlOptions& opts, std::string& error) {
    auto m = std::make_unique<SdlMachine>(opts);
    if (!m->open(error)) return nullptr;
    return m;
}
