#pragma once
// What a PC used to give the program: a picture on a screen, a keyboard with
// a type-ahead buffer and a keyboard filter, mouse motion and buttons, a timer
// with a settable rate, a speaker, a clock, a printer port and the date.
// Two backends: the SDL window and the deterministic headless machine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr int PICTURE_WIDTH = 640;
inline constexpr int PICTURE_HEIGHT = 350;
inline constexpr uint32_t PIT_HZ = 1193182;
inline constexpr uint32_t DEFAULT_TIMER_DIVISOR = 65536;

struct Keystroke {
    uint8_t ascii = 0; // character code, 0 for keys without one
    uint8_t scan = 0;  // PC scan code
};

struct CalendarDate {
    int year = 1990, month = 1, day = 1;
};

// Called for every make and break code the keyboard sends; returns true when
// the key is taken (it then never enters the type-ahead buffer).
using KeyboardFilter = bool (*)(uint8_t scan, bool release);
// Turns text pasted into the window (UTF-8) into at most room keystrokes;
// returns how many.
using PasteFilter = size_t (*)(const char* utf8, Keystroke* out, size_t room);
// Called once per timer tick, on the timer's own thread in the window.
using TimerHandler = void (*)();
// Gives the 640 x 350 colour indices to show, and whether they changed since
// the last call.
using PictureSource = const uint8_t* (*)(bool* changed);

class Machine {
  public:
    virtual ~Machine() = default;

    // Keyboard. key_look is a look at the keyboard: true when a keystroke is
    // waiting. It also lets the window's events in and shows a changed picture.
    virtual bool key_look() = 0;
    // A look by work in progress (a sort, a search, a fill, a printout) only
    // to see whether the user interrupts it: it never waits, and a script's
    // keys are not given to it, only keys typed ahead.
    virtual bool key_look_during_work() { return key_look(); }
    virtual bool key_take(Keystroke& k) = 0; // removes the head, false when empty
    virtual void key_flush() = 0;
    virtual void set_keyboard_filter(KeyboardFilter f) = 0;
    virtual void set_paste_filter(PasteFilter f) { (void)f; } // only a window pastes

    // Mouse: motion in counts (x right, y down) since the last call, and the
    // buttons held (bit 0 left, bit 1 middle, bit 2 right). Both are looks.
    virtual void mouse_take_motion(int& dx, int& dy) = 0;
    virtual uint8_t mouse_buttons() = 0;
    // Where the desktop's own pointer stands, in picture pixels: a window
    // knows it, a machine with only a mouse's counts does not.
    enum class MousePlace { UNKNOWN, OVER_PICTURE, ELSEWHERE };
    virtual MousePlace mouse_place(int& x, int& y) {
        (void)x, (void)y;
        return MousePlace::UNKNOWN;
    }
    // The program shows a pointer of its own: the desktop's is hidden over the picture.
    virtual void set_own_pointer(bool shown) { (void)shown; }

    // Timer: the handler runs PIT_HZ / divisor times a second.
    virtual void set_timer_handler(TimerHandler h) = 0;
    virtual void set_timer_divisor(uint32_t divisor) = 0;

    // Speaker: a square wave of PIT_HZ / divisor Hz, or silence.
    virtual void speaker_on(uint32_t divisor) = 0;
    virtual void speaker_off() = 0;

    // Time. wait_ms and wait_retrace keep the window alive while they wait.
    virtual uint64_t now_ms() = 0;
    virtual void wait_ms(uint32_t ms) = 0;
    virtual void wait_retrace() = 0;

    // The picture. The source is asked when the machine shows the screen.
    virtual void set_picture_source(PictureSource s) = 0;
    virtual void set_text_mode(bool text) = 0; // for the window's title only

    virtual void printer_write(const uint8_t* bytes, size_t n) = 0;
    // False once a write of the current hardcopy failed (it then goes nowhere).
    virtual bool printer_job_ok() { return true; }
    // The hardcopy is complete: it reaches its target now. False when any of it failed.
    virtual bool printer_end_job() { return true; }
    virtual CalendarDate date() = 0;
    virtual uint32_t seconds_of_day() = 0;

    // One line per text drawn, for the headless trace; the window ignores it.
    virtual void trace_text(int x, int y, int colour, const char* font, const char* text) {
        (void)x, (void)y, (void)colour, (void)font, (void)text;
    }

    // A signal, or (headless) the key script ran out; window closes come apart.
    virtual bool quit_requested() = 0;
};

// The one machine of the program, chosen at start.
Machine& machine();
void set_machine(std::unique_ptr<Machine> m);
bool machine_installed();

// Asks for the orderly exit; safe to call from a signal handler.
void request_quit();
bool quit_flag();
void clear_quit_request(); // for a fresh machine in tests
// The user asked to close the window (a window manager's close button): the
// program may ask first. Each request is taken once.
void request_window_close();
bool take_window_close();
void install_quit_signals();

// The computer's own date and time of day.
CalendarDate system_date();
uint32_t system_seconds_of_day();
