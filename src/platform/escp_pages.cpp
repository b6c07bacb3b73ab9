/*
 * Runs the stream through a state machine byte by byte, gathering dots in rows that grow as needed
 * and copying them into a page of even width when it ends. State, mode and counters are members,
 * so they last from one feed call to the next. ESC @ and finish both end a page, and one without
 * image data leaves nothing behind.
 */
#include "platform/escp_pages.h"

#include <algorithm>

namespace {

constexpr uint8_t ESC = 0x1B, LF = 0x0A;
// Beyond these a stream is not a page of ours; dots out there are dropped.
constexpr int WIDEST = 20 * PAGE_DOTS_PER_INCH_ACROSS;
constexpr int TALLEST = 50 * PAGE_DOTS_PER_INCH_DOWN;
constexpr int DRAWN_MODE = 6;

// Bytes per column of bit-image mode m: 8-pin modes one, 24-pin modes three.
int bytes_per_column(int m) {
    // Undrawn modes need their size too: it tells how many bytes to step over before commands are
    // read again.
    if (m >= 32 && m < 64) return 3;
    if (m >= 64) return 6;
    return 1;
}

} // namespace

void EscpInterpreter::reset() {
    spacing_ = 12;
    column_ = 0;
}

void EscpInterpreter::end_page() {
    if (printed_) {
        PrintedPage p;
        p.width = std::max(width_, 1);
        // Line feeds after the last dots count: one 8-dot pass and a feed of 12 make a page 12
        // dots high.
        p.height = std::clamp(std::max(top_, static_cast<int>(rows_.size())), 1, TALLEST);
        p.ink.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0);
        // Rows may be shorter than the page; the rest stays 0 from the assign above.
        for (size_t y = 0; y < rows_.size() && y < static_cast<size_t>(p.height); ++y)
            std::copy(rows_[y].begin(), rows_[y].end(),
                      p.ink.begin() +
                          static_cast<std::ptrdiff_t>(y * static_cast<size_t>(p.width)));
        done_.push_back(std::move(p));
    }
    printed_ = false;
    rows_.clear();
    width_ = 0;
    top_ = 0;
    column_ = 0;
}

void EscpInterpreter::put_column(uint8_t pins) {
    // The column moves on and the page counts as printed even when the dot is too far right to
    // keep.
    const int x = column_++;
    printed_ = true;
    if (x >= WIDEST) return;
    width_ = std::max(width_, x + 1);
    for (int r = 0; r < 8; ++r) {
        const int y = top_ + r;
        if (y >= TALLEST) break;
        if (rows_.size() <= static_cast<size_t>(y)) rows_.resize(static_cast<size_t>(y) + 1);
        std::vector<uint8_t>& row = rows_[static_cast<size_t>(y)];
        if (row.size() <= static_cast<size_t>(x)) row.resize(static_cast<size_t>(x) + 1, 0);
        // The highest bit is the top pin: 0xA0 prints in rows 0 and 2 below top_.
        if (pins & (0x80 >> r)) row[static_cast<size_t>(x)] = 1;
    }
}

void EscpInterpreter::feed(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        switch (state_) {
        case State::TEXT:
            if (b == ESC) {
                state_ = State::ESC;
            } else if (b == LF) {
                // Held at TALLEST, so endless line feeds cannot overflow top_; put_column drops
                // what is printed there.
                top_ = std::min(top_ + spacing_, TALLEST);
                column_ = 0;
            } else {
                ++skipped_;
            }
            break;
        case State::ESC:
            switch (b) {
            case '@':
                end_page();
                reset();
                state_ = State::TEXT;
                break;
            case 'A': state_ = State::SPACING; break;
            case 'U': state_ = State::UNIDIRECTIONAL; break;
            case '*': state_ = State::MODE; break;
            default:
                // A command we do not know: its letter goes with it, arguments come as text.
                ++skipped_;
                state_ = State::TEXT;
                break;
            }
            break;
        case State::SPACING:
            spacing_ = b;
            state_ = State::TEXT;
            break;
        case State::UNIDIRECTIONAL: state_ = State::TEXT; break;
        case State::MODE:
            mode_ = b;
            state_ = State::COUNT_LOW;
            break;
        case State::COUNT_LOW:
            count_ = b;
            state_ = State::COUNT_HIGH;
            break;
        case State::COUNT_HIGH:
            // The low byte comes first: 0x2C then 0x01 is 300 columns, which is 300 bytes in mode
            // 6 and 900 in mode 33.
            count_ |= b << 8;
            data_left_ = count_ * bytes_per_column(mode_);
            // An undrawn image counts once, not once per byte.
            if (mode_ != DRAWN_MODE) ++skipped_;
            // A count of 0 must not enter IMAGE, which would take the next command's bytes as
            // data.
            state_ = data_left_ > 0 ? State::IMAGE : State::TEXT;
            break;
        case State::IMAGE:
            if (mode_ == DRAWN_MODE) put_column(b);
            if (--data_left_ == 0) state_ = State::TEXT;
            break;
        }
    }
}

void EscpInterpreter::finish() {
    // data_left_ needs no clearing, as it is set anew before IMAGE is entered.
    if (state_ != State::TEXT) ++skipped_; // a command cut off
    state_ = State::TEXT;
    end_page();
    reset();
}

std::vector<PrintedPage> EscpInterpreter::take_pages() {
    std::vector<PrintedPage> pages;
    // The swap empties done_, so each page is handed out once.
    pages.swap(done_);
    return pages;
}
