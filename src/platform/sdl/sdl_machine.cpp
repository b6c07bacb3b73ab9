#include "platform/sdl/sdl_machine.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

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

namespace {

constexpr uint64_t PRESENT_INTERVAL_MS = 16; // about 60 pictures a second at most
constexpr uint64_t PUMP_INTERVAL_MS = 2;
constexpr uint64_t IDLE_AFTER_MS = 100;
constexpr int AUDIO_RATE = 48000;
constexpr float VOLUME = 0.12f;

// PC scan code of a key, or 0 for keys the PC keyboard did not have.
uint8_t pc_scan_of(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return letters[s - SDL_SCANCODE_A];
    }
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
        return static_cast<uint8_t>(0x02 + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(0x3B + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return pc_scan::ENTER;
    case SDL_SCANCODE_ESCAPE: return pc_scan::ESC;
    case SDL_SCANCODE_BACKSPACE: return pc_scan::BACKSPACE;
    case SDL_SCANCODE_TAB: return pc_scan::TAB;
    case SDL_SCANCODE_SPACE: return pc_scan::SPACE;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x2B;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY: return pc_scan::KP_STAR;
    case SDL_SCANCODE_NUMLOCKCLEAR: return pc_scan::NUM_LOCK;
    case SDL_SCANCODE_SCROLLLOCK: return pc_scan::SCROLL_LOCK;
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_KP_7: return pc_scan::HOME;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8: return pc_scan::UP;
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_KP_9: return pc_scan::PGUP;
    case SDL_SCANCODE_KP_MINUS: return pc_scan::KP_MINUS;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4: return pc_scan::LEFT;
    case SDL_SCANCODE_KP_5: return pc_scan::KP_5;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6: return pc_scan::RIGHT;
    case SDL_SCANCODE_KP_PLUS: return pc_scan::KP_PLUS;
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_KP_1: return pc_scan::END;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2: return pc_scan::DOWN;
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_KP_3: return pc_scan::PGDN;
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_KP_0: return pc_scan::INS;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_KP_PERIOD: return pc_scan::DEL;
    default: return 0;
    }
}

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

    bool key_look() override;
    bool key_take(Keystroke& k) override;
    void key_flush() override { keys_.clear(); }
    void set_keyboard_filter(KeyboardFilter f) override { filter_.store(f); }

    void mouse_take_motion(int& dx, int& dy) override;
    uint8_t mouse_buttons() override;

    void set_timer_handler(TimerHandler h) override;
    void set_timer_divisor(uint32_t divisor) override;

    void speaker_on(uint32_t divisor) override { speaker_divisor_.store(divisor); }
    void speaker_off() override { speaker_divisor_.store(0); }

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
    void pump(bool force);
    void handle(const SDL_Event& e);
    void present(bool force);
    void draw_texture();
    void timer_loop();
    static void audio_callback(void* self, Uint8* stream, int len);
    void fill_audio(float* out, int n);

    SdlOptions opts_;
    PrinterSink printer_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    PictureSource source_ = nullptr;
    uint32_t argb_[PICTURE_WIDTH * PICTURE_HEIGHT];

    std::deque<Keystroke> keys_;
    std::atomic<KeyboardFilter> filter_{nullptr};
    int motion_x_ = 0, motion_y_ = 0;
    uint8_t buttons_ = 0;
    uint64_t last_pump_ = 0, last_present_ = 0, last_change_ = 0;
    bool present_pending_ = false;

    std::atomic<TimerHandler> timer_handler_{nullptr};
    std::atomic<uint32_t> timer_divisor_{DEFAULT_TIMER_DIVISOR};
    std::atomic<bool> timer_stop_{false};
    std::atomic<bool> timer_restart_{false};
    std::thread timer_thread_;
    std::mutex timer_mutex_;
    std::condition_variable timer_wake_;

    std::atomic<uint32_t> speaker_divisor_{0};
    double phase_ = 0;     // 0..1 through the current period
    float level_ = 0;      // ramps towards 1 while sounding, towards 0 when off
    double frequency_ = 0; // of the wave being made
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
    int scale = opts_.scale;
    if (scale == 0) {
        SDL_DisplayMode dm;
        scale = 1;
        if (SDL_GetDesktopDisplayMode(0, &dm) == 0)
            while ((scale + 1) * 640 <= dm.w * 9 / 10 && (scale + 1) * 480 <= dm.h * 9 / 10)
                ++scale;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (opts_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("Veldorankis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale, 480 * scale, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 PICTURE_WIDTH, PICTURE_HEIGHT);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);

    // No audio device is no error: the program goes on in silence.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = AUDIO_RATE;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = audio_callback;
        want.userdata = this;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_) SDL_PauseAudioDevice(audio_, 0);
    }

    timer_thread_ = std::thread([this] { timer_loop(); });
    return true;
}

SdlMachine::~SdlMachine() {
    timer_stop_.store(true);
    timer_wake_.notify_all();
    if (timer_thread_.joinable()) timer_thread_.join();
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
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
            draw_texture();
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
        SDL_Keymod m = SDL_GetModState();
        KeyModifiers mods{(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0,
                          (m & KMOD_CAPS) != 0};
        Keystroke k;
        if (bios_keystroke(scan, mods, &k.ascii, &k.scan) && keys_.size() < 16) keys_.push_back(k);
        break;
    }
    case SDL_MOUSEMOTION:
        motion_x_ += e.motion.xrel;
        motion_y_ += e.motion.yrel;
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

void SdlMachine::pump(bool force) {
    uint64_t now = SDL_GetTicks64();
    if (!force && now - last_pump_ < PUMP_INTERVAL_MS) return;
    last_pump_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    present(false);
}

void SdlMachine::draw_texture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The monitor was 4:3: the 640 x 350 picture fills the largest 4:3 box.
    SDL_Rect dst;
    if (w * 3 > h * 4) {
        dst.h = h;
        dst.w = h * 4 / 3;
    } else {
        dst.w = w;
        dst.h = w * 3 / 4;
    }
    dst.x = (w - dst.w) / 2;
    dst.y = (h - dst.h) / 2;
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void SdlMachine::present(bool force) {
    if (!source_) return;
    uint64_t now = SDL_GetTicks64();
    if (!force && now - last_present_ < PRESENT_INTERVAL_MS) return;
    bool changed = false;
    const uint8_t* px = source_(&changed);
    if (!changed && !force) return;
    last_present_ = now;
    if (changed) last_change_ = now;
    const auto& pal = display_palette();
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i)
        lut[i] = 0xFF000000u | (uint32_t(pal[size_t(i)].r) << 16) |
                 (uint32_t(pal[size_t(i)].g) << 8) | pal[size_t(i)].b;
    for (int i = 0; i < PICTURE_WIDTH * PICTURE_HEIGHT; ++i) argb_[i] = lut[px[i] & 15];
    SDL_UpdateTexture(texture_, nullptr, argb_, PICTURE_WIDTH * 4);
    draw_texture();
}

bool SdlMachine::key_look() {
    if (!keys_.empty()) return true;
    pump(false);
    if (keys_.empty()) {
        // A program that only waits for keys should not spin a core.
        uint64_t now = SDL_GetTicks64();
        if (now - last_change_ > IDLE_AFTER_MS) SDL_Delay(1);
    }
    return !keys_.empty();
}

bool SdlMachine::key_take(Keystroke& k) {
    if (keys_.empty()) return false;
    k = keys_.front();
    keys_.pop_front();
    return true;
}

void SdlMachine::mouse_take_motion(int& dx, int& dy) {
    pump(false);
    dx = motion_x_;
    dy = motion_y_;
    motion_x_ = motion_y_ = 0;
}

uint8_t SdlMachine::mouse_buttons() {
    pump(false);
    return buttons_;
}

void SdlMachine::wait_ms(uint32_t ms) {
    uint64_t end = SDL_GetTicks64() + ms;
    for (;;) {
        pump(false);
        uint64_t now = SDL_GetTicks64();
        if (now >= end) return;
        SDL_Delay(static_cast<Uint32>(std::min<uint64_t>(end - now, 2)));
    }
}

void SdlMachine::wait_retrace() {
    present(false);
    // Retraces come 60 times a second.
    uint64_t now_us = SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency();
    uint64_t frame_us = 1000000 / 60;
    uint64_t next = (now_us / frame_us + 1) * frame_us;
    while (now_us < next) {
        uint64_t left = next - now_us;
        if (left > 1500) SDL_Delay(1);
        pump(false);
        now_us = SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency();
    }
}

CalendarDate SdlMachine::date() {
    if (opts_.date_given) return opts_.date;
    return system_date();
}

uint32_t SdlMachine::seconds_of_day() {
    return system_seconds_of_day();
}

void SdlMachine::audio_callback(void* self, Uint8* stream, int len) {
    static_cast<SdlMachine*>(self)->fill_audio(reinterpret_cast<float*>(stream),
                                               len / static_cast<int>(sizeof(float)));
}

// PolyBLEP: removes the aliasing of the square wave's jumps.
static double poly_blep(double t, double dt) {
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

void SdlMachine::fill_audio(float* out, int n) {
    // Changes of tone happen at the next sample, keeping the phase, and the
    // level ramps over about 3 ms, so nothing clicks.
    const float ramp = 1.0f / (AUDIO_RATE * 0.003f);
    for (int i = 0; i < n; ++i) {
        uint32_t d = speaker_divisor_.load(std::memory_order_relaxed);
        double target = d ? static_cast<double>(PIT_HZ) / d : 0.0;
        if (target > 0 && target < AUDIO_RATE / 2.0) {
            frequency_ = target;
            level_ = std::min(1.0f, level_ + ramp);
        } else {
            level_ = std::max(0.0f, level_ - ramp);
        }
        if (level_ <= 0.0f || frequency_ <= 0) {
            out[i] = 0;
            continue;
        }
        double dt = frequency_ / AUDIO_RATE;
        double v = phase_ < 0.5 ? 1.0 : -1.0;
        v += poly_blep(phase_, dt);
        v -= poly_blep(std::fmod(phase_ + 0.5, 1.0), dt);
        out[i] = static_cast<float>(v) * VOLUME * level_;
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

} // namespace

std::unique_ptr<Machine> make_sdl_machine(const SdlOptions& opts, std::string& error) {
    auto m = std::make_unique<SdlMachine>(opts);
    if (!m->open(error)) return nullptr;
    return m;
}
