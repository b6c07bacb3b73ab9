#pragma once
// Pages drawn from an ESC/P byte stream, as a 9-pin printer would print
// them: ESC @ (reset), ESC A n (line spacing n/72 inch), ESC U n
// (unidirectional printing), ESC * m with its count (bit images; mode 6 is
// drawn, the others are passed over) and LF. Every other byte or command is
// skipped and counted.
#include <cstddef>
#include <cstdint>
#include <vector>

// Dots of bit-image mode 6 across: 90 per inch.
inline constexpr int PAGE_DOTS_PER_INCH_ACROSS = 90;
// Dot rows down: one per 1/72 inch, the unit of the line spacing.
inline constexpr int PAGE_DOTS_PER_INCH_DOWN = 72;

struct PrintedPage {
    int width = 0, height = 0; // in dots
    std::vector<uint8_t> ink;  // width * height, row by row, 1 = a dot printed
    bool dot(int x, int y) const {
        return ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] !=
               0;
    }
};

class EscpInterpreter {
  public:
    // Takes the next bytes of the stream; a command may be split between calls.
    void feed(const uint8_t* bytes, size_t n);
    // The stream ends here: a page with anything printed on it is complete.
    void finish();
    // Pages completed since the last call (a reset after printing ends a page).
    std::vector<PrintedPage> take_pages();
    // Bytes and commands passed over so far.
    size_t skipped() const { return skipped_; }

  private:
    enum class State : uint8_t {
        TEXT,
        ESC,
        SPACING,
        UNIDIRECTIONAL,
        MODE,
        COUNT_LOW,
        COUNT_HIGH,
        IMAGE
    };
    void reset();
    void end_page();
    void put_column(uint8_t pins);

    State state_ = State::TEXT;
    int spacing_ = 12;  // 1/6 inch, the printer's own default
    int top_ = 0;       // the print head's row, in dots from the top of the page
    int column_ = 0;    // next bit-image column
    int mode_ = 0;      // of the bit image being read
    int count_ = 0;     // columns announced
    int data_left_ = 0; // bytes still to come of the bit image
    size_t skipped_ = 0;
    bool printed_ = false;
    int width_ = 0;
    std::vector<std::vector<uint8_t>> rows_; // dot rows of the page, each as wide as it needs
    std::vector<PrintedPage> done_;
};
