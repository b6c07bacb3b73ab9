#include "platform/headless/headless_machine.h"

#include <cstring>
#include <ctime>

#include "platform/png_file.h"

namespace {
uint64_t ms_to_pit_floor(uint64_t ms) {
    return ms * PIT_HZ / 1000;
}

std::string escape_bytes(const char* s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                out += static_cast<char>(c);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            }
        }
    }
    return out;
}
} // namespace

HeadlessMachine::HeadlessMachine(HeadlessOptions opts) : opts_(std::move(opts)) {
    if (!opts_.trace_path.empty()) trace_ = std::fopen(opts_.trace_path.c_str(), "w");
    printer_ = std::make_unique<PrinterSink>(opts_.printer);
}

HeadlessMachine::~HeadlessMachine() {
    if (trace_) std::fclose(trace_);
}

void HeadlessMachine::trace_line(const std::string& line) {
    if (!trace_) return;
    std::fputs(line.c_str(), trace_);
    std::fputc('\n', trace_);
}

void HeadlessMachine::press(uint8_t ascii, uint8_t scan) {
    // What the screen showed before this key is on disk, even if the
    // program is killed later.
    if (trace_) std::fflush(trace_);
    // Every key passes the keyboard filter as a make and a break code.
    bool taken = filter_ && filter_(scan, false);
    if (filter_) filter_(scan, true);
    if (!taken) buffer_.push_back(Keystroke{ascii, scan});
}

HeadlessMachine::Took HeadlessMachine::take_events(Look look) {
    // A script is what a person types after looking at each screen. Input is
    // taken only when the program is plainly waiting for it: at the second
    // look in a row at an empty keyboard (a loop that drains waiting keys
    // looks once and stops), or in a loop that follows the pointer without
    // looking at the keyboard, where a key goes into the buffer as one typed
    // while a button is held would. A wait is time, not input: any look
    // starts it. Mouse events are taken at any look at the pointer, and keys
    // typed ahead at any look at an empty keyboard. Work in progress that
    // looks only for an interruption is not waiting: it gets keys typed
    // ahead, and a script that runs out lets it finish.
    const bool waiting = look == Look::KEYBOARD  ? buffer_.empty() && empty_looks_ >= 2
                         : look == Look::POINTER ? pointer_looks_ >= POINTER_RUN
                                                 : false;
    for (;;) {
        if (pad_held_ || now_pit_ < hold_until_pit_) return Took::NOTHING;
        if (next_ >= opts_.script.size()) {
            // A loop that only follows the pointer never reads the keys
            // still waiting: the script is over for it too.
            if (waiting && (buffer_.empty() || look == Look::POINTER)) request_quit();
            return Took::NOTHING;
        }
        const ScriptEvent& e = opts_.script[next_];
        bool take = waiting;
        switch (e.kind) {
        case ScriptEvent::WAIT: take = true; break;
        // A snap or a window close that a wait leads to is taken by work in
        // progress too: it pictures the work, or ends the program during it.
        case ScriptEvent::SNAP:
        case ScriptEvent::CLOSE: take = waiting || after_wait_; break;
        case ScriptEvent::AHEAD:
            take = waiting || (look != Look::POINTER && buffer_.empty());
            break;
        case ScriptEvent::MOUSE:
        case ScriptEvent::BUTTON: take = waiting || look == Look::POINTER; break;
        default: break;
        }
        if (!take) return Took::NOTHING;
        ++next_;
        if (e.kind != ScriptEvent::SNAP) after_wait_ = e.kind == ScriptEvent::WAIT;
        switch (e.kind) {
        case ScriptEvent::SNAP: snap(e.name); continue;
        case ScriptEvent::WAIT: hold_until_pit_ = now_pit_ + ms_to_pit_floor(e.ms); continue;
        case ScriptEvent::KEY: press(e.ascii, e.scan); break;
        case ScriptEvent::AHEAD:
            for (const ScriptEvent& k : e.keys) press(k.ascii, k.scan);
            break;
        case ScriptEvent::PAD: {
            bool taken = filter_ && filter_(e.scan, false);
            if (!taken) buffer_.push_back(Keystroke{0, e.scan});
            pad_held_ = true;
            pad_scan_ = e.scan;
            pad_release_pit_ = now_pit_ + ms_to_pit_floor(e.ms);
            break;
        }
        case ScriptEvent::CLOSE: request_window_close(); break;
        case ScriptEvent::PASTE: {
            // As in the window: the text becomes keys typed one after another.
            Keystroke keys[128];
            const size_t n = paste_filter_ ? paste_filter_(e.name.c_str(), keys, 128) : 0;
            std::vector<ScriptEvent> typed(n);
            for (size_t i = 0; i < n; ++i) {
                typed[i].ascii = keys[i].ascii;
                typed[i].scan = keys[i].scan;
            }
            opts_.script.insert(opts_.script.begin() + static_cast<std::ptrdiff_t>(next_),
                                typed.begin(), typed.end());
            break;
        }
        case ScriptEvent::MOUSE:
            motion_x_ += e.dx;
            motion_y_ += e.dy;
            break;
        case ScriptEvent::BUTTON:
            if (e.down)
                buttons_ = static_cast<uint8_t>(buttons_ | e.button_bit);
            else
                buttons_ = static_cast<uint8_t>(buttons_ & ~e.button_bit);
            break;
        }
        // After each event the program looks again before the next one comes.
        empty_looks_ = 0;
        pointer_looks_ = 0;
        return Took::EVENT;
    }
}

bool HeadlessMachine::key_look() {
    pointer_looks_ = 0;
    if (!buffer_.empty()) {
        empty_looks_ = 0;
        return true;
    }
    if (empty_looks_ < 2) ++empty_looks_;
    if (take_events(Look::KEYBOARD) == Took::NOTHING) advance_ms(1);
    return !buffer_.empty();
}

bool HeadlessMachine::key_look_during_work() {
    pointer_looks_ = 0;
    empty_looks_ = 0; // work between two looks: the next look of a wait is its first
    if (!buffer_.empty()) return true;
    if (take_events(Look::WORK) == Took::NOTHING) advance_ms(1);
    return !buffer_.empty();
}

bool HeadlessMachine::key_take(Keystroke& k) {
    if (buffer_.empty()) return false;
    k = buffer_.front();
    buffer_.pop_front();
    return true;
}

void HeadlessMachine::mouse_take_motion(int& dx, int& dy) {
    if (pointer_looks_ < POINTER_RUN) ++pointer_looks_;
    if (take_events(Look::POINTER) == Took::NOTHING) advance_ms(1);
    dx = motion_x_;
    dy = motion_y_;
    motion_x_ = motion_y_ = 0;
}

uint8_t HeadlessMachine::mouse_buttons() {
    if (pointer_looks_ < POINTER_RUN) ++pointer_looks_;
    if (take_events(Look::POINTER) == Took::NOTHING) advance_ms(1);
    return buttons_;
}

void HeadlessMachine::set_timer_divisor(uint32_t divisor) {
    if (divisor == 0 || divisor > 65536) divisor = 65536;
    divisor_ = divisor;
    next_tick_pit_ = now_pit_ + divisor;
}

void HeadlessMachine::advance_ms(uint32_t ms) {
    uint64_t thousandths = static_cast<uint64_t>(ms) * PIT_HZ + ms_carry_;
    ms_carry_ = static_cast<uint32_t>(thousandths % 1000);
    advance_to(now_pit_ + thousandths / 1000);
}

void HeadlessMachine::advance_to(uint64_t target) {
    // Ticks and the release of a held key happen in time order.
    for (;;) {
        uint64_t next = target;
        if (timer_ && next_tick_pit_ <= next) next = next_tick_pit_;
        if (pad_held_ && pad_release_pit_ <= next) next = pad_release_pit_;
        if (next > now_pit_) now_pit_ = next;
        if (pad_held_ && pad_release_pit_ <= now_pit_) {
            pad_held_ = false;
            if (filter_) filter_(pad_scan_, true);
            continue;
        }
        if (timer_ && next_tick_pit_ <= now_pit_) {
            next_tick_pit_ += divisor_;
            timer_();
            continue;
        }
        if (now_pit_ >= target) return;
    }
}

void HeadlessMachine::wait_retrace() {
    // Retraces come 60 times a second.
    uint64_t frame = now_pit_ * 60 / PIT_HZ + 1;
    advance_to((frame * PIT_HZ + 59) / 60);
}

void HeadlessMachine::speaker_on(uint32_t divisor) {
    if (divisor == 0) divisor = 65536;
    if (divisor == speaker_divisor_) return;
    speaker_divisor_ = divisor;
    uint32_t hz = (PIT_HZ + divisor / 2) / divisor;
    trace_line(std::to_string(now_ms()) + " tone " + std::to_string(hz));
}

void HeadlessMachine::speaker_off() {
    if (speaker_divisor_ == 0) return;
    speaker_divisor_ = 0;
    trace_line(std::to_string(now_ms()) + " off");
}

void HeadlessMachine::printer_write(const uint8_t* bytes, size_t n) {
    trace_line(std::to_string(now_ms()) + " printer \"" +
               escape_bytes(reinterpret_cast<const char*>(bytes), n) + "\"");
    printer_->write(bytes, n);
}

bool HeadlessMachine::printer_end_job() {
    return printer_->end_job();
}

CalendarDate HeadlessMachine::date() {
    if (opts_.date_given) return opts_.date;
    return system_date();
}

uint32_t HeadlessMachine::seconds_of_day() {
    // Virtual: the day starts at midnight when the program does.
    return static_cast<uint32_t>(now_ms() / 1000);
}

void HeadlessMachine::trace_text(int x, int y, int colour, const char* font, const char* text) {
    if (!trace_) return;
    std::string s = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(colour) +
                    " " + font + " \"" + escape_bytes(text, std::strlen(text)) + "\"";
    trace_line(s);
}

void HeadlessMachine::snap(const std::string& name) {
    if (!picture_) return;
    bool changed = false;
    const uint8_t* px = picture_(&changed);
    std::string path = opts_.snapshots_dir + "/" + name + ".png";
    if (!write_indexed_png(path, px, PICTURE_WIDTH, PICTURE_HEIGHT, display_palette())) {
        // The run goes on, so that the rest of the script still gives its pictures.
        std::fprintf(stderr, "veldorankis: cannot write the picture %s\n", path.c_str());
        snap_failed_ = true;
    }
}
