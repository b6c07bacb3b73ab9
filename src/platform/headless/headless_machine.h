#pragma once
// A machine with no window and no sound: a virtual clock, keys from a script,
// pictures on request and a trace of what was drawn and sounded.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "platform/printer_sink.h"

struct HeadlessOptions {
    std::vector<ScriptEvent> script;
    std::string snapshots_dir = ".";
    std::string trace_path; // empty: no trace
    std::string printer = "PRINTER.PRN";
    CalendarDate date{};
    bool date_given = false;
};

class HeadlessMachine final : public Machine {
  public:
    explicit HeadlessMachine(HeadlessOptions opts);
    ~HeadlessMachine() override;

    bool key_look() override;
    bool key_look_during_work() override;
    bool key_take(Keystroke& k) override;
    void key_flush() override { buffer_.clear(); }
    void set_keyboard_filter(KeyboardFilter f) override { filter_ = f; }
    void set_paste_filter(PasteFilter f) override { paste_filter_ = f; }

    void mouse_take_motion(int& dx, int& dy) override;
    uint8_t mouse_buttons() override;

    void set_timer_handler(TimerHandler h) override { timer_ = h; }
    void set_timer_divisor(uint32_t divisor) override;

    void speaker_on(uint32_t divisor) override;
    void speaker_off() override;

    uint64_t now_ms() override { return (now_pit_ * 1000 + PIT_HZ / 2) / PIT_HZ; }
    void wait_ms(uint32_t ms) override { advance_ms(ms); }
    void wait_retrace() override;

    void set_picture_source(PictureSource s) override { picture_ = s; }
    void set_text_mode(bool) override {}

    void printer_write(const uint8_t* bytes, size_t n) override;
    bool printer_job_ok() override { return printer_->job_ok(); }
    bool printer_end_job() override;
    CalendarDate date() override;
    uint32_t seconds_of_day() override;

    void trace_text(int x, int y, int colour, const char* font, const char* text) override;
    bool quit_requested() override { return quit_flag(); }

    // Whether a snap could not be written (each failure is told on stderr).
    bool snap_failed() const { return snap_failed_; }

  private:
    enum class Took { NOTHING, EVENT };
    enum class Look { KEYBOARD, POINTER, WORK };
    Took take_events(Look look);
    void press(uint8_t ascii, uint8_t scan);
    void advance_ms(uint32_t ms);
    void advance_to(uint64_t target_pit);
    void snap(const std::string& name);
    void trace_line(const std::string& line);

    HeadlessOptions opts_;
    size_t next_ = 0;
    // Looks since the last script event: at the keyboard in a row that found
    // its buffer empty, and at the pointer with no look at the keyboard between.
    static constexpr int POINTER_RUN = 2;
    int empty_looks_ = 0;
    int pointer_looks_ = 0;
    bool after_wait_ = false; // the last event taken, snaps aside, was a wait
    std::deque<Keystroke> buffer_;
    KeyboardFilter filter_ = nullptr;
    PasteFilter paste_filter_ = nullptr;
    TimerHandler timer_ = nullptr;
    PictureSource picture_ = nullptr;

    uint64_t now_pit_ = 0;
    uint32_t ms_carry_ = 0; // thousandths of a PIT count owed by ms waits
    uint64_t hold_until_pit_ = 0;
    uint32_t divisor_ = DEFAULT_TIMER_DIVISOR;
    uint64_t next_tick_pit_ = DEFAULT_TIMER_DIVISOR;
    bool pad_held_ = false;
    uint8_t pad_scan_ = 0;
    uint64_t pad_release_pit_ = 0;

    int motion_x_ = 0, motion_y_ = 0;
    uint8_t buttons_ = 0;
    uint32_t speaker_divisor_ = 0; // 0: off

    FILE* trace_ = nullptr;
    std::unique_ptr<PrinterSink> printer_;
    bool snap_failed_ = false;
};
