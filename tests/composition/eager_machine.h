#pragma once
// A machine on which a key ("x") is always waiting, with a virtual clock and
// no output: a fill reads and ignores the key between steps, a message takes it
// and goes on, and the blinking after a completed fill ends at once (the key
// is there again right after the buffer was emptied). For fills run without a
// script, in the property tests and the benchmark.
#include <cstdint>
#include <memory>

#include "devices/screen.h"
#include "platform/machine.h"
#include "shell/program_state.h"

class EagerKeysMachine final : public Machine {
  public:
    bool key_look() override {
        ready_ = !just_flushed_;
        just_flushed_ = false;
        return ready_;
    }
    bool key_take(Keystroke& k) override {
        if (!ready_) return false;
        ready_ = false;
        k = Keystroke{'x', 0x2D};
        return true;
    }
    void key_flush() override {
        ready_ = false;
        just_flushed_ = true;
    }
    void set_keyboard_filter(KeyboardFilter) override {}
    void mouse_take_motion(int& dx, int& dy) override { dx = dy = 0; }
    uint8_t mouse_buttons() override { return 0; }
    void set_timer_handler(TimerHandler) override {}
    void set_timer_divisor(uint32_t) override {}
    void speaker_on(uint32_t) override {}
    void speaker_off() override {}
    uint64_t now_ms() override { return now_; }
    void wait_ms(uint32_t ms) override { now_ += ms; }
    void wait_retrace() override { now_ += 16; }
    void set_picture_source(PictureSource) override {}
    void set_text_mode(bool) override {}
    void printer_write(const uint8_t*, size_t) override {}
    CalendarDate date() override { return CalendarDate{2026, 1, 15}; }
    uint32_t seconds_of_day() override { return static_cast<uint32_t>(now_ / 1000); }
    bool quit_requested() override { return false; }

  private:
    bool ready_ = false, just_flushed_ = false;
    uint64_t now_ = 0;
};

// The graphics screen with the program's glyphs on an eager machine, sound
// off: how fills run without a script.
inline void start_eager_fill_screen() {
    set_machine(std::make_unique<EagerKeysMachine>());
    attach_screen();
    set_graphics_mode(1);
    find_rom_font(8, 0, &rom_font_8);
    install_glyph_table(own_glyph_table, 8, 32);
    sound_on = false;
}
