#include "app/quit_question.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "crossword/saved_state.h"
#include "data/shell_texts.h"
#include "devices/screen.h"
#include "shell/messages.h"

namespace {

constexpr int LEFT = 1, RIGHT = 638, TOP = 331, BOTTOM = 348;
constexpr int WIDTH = RIGHT - LEFT + 1, HEIGHT = BOTTOM - TOP + 1;

// The question can come at any look at the keyboard (a window close), so the
// status line it covers and the drawing state are given back afterwards.
struct StatusLineCopy {
    std::array<uint8_t, WIDTH * HEIGHT> pixels{};
    ScreenState state{};

    void take() {
        state = screen_state;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                pixels[static_cast<std::size_t>(y * WIDTH + x)] =
                    get_pixel(static_cast<uint16_t>(LEFT + x), static_cast<uint16_t>(TOP + y));
    }
    void give_back() const {
        set_write_op(WRITE_REPLACE);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                put_pixel(static_cast<uint16_t>(LEFT + x), static_cast<uint16_t>(TOP + y),
                          pixels[static_cast<std::size_t>(y * WIDTH + x)]);
        screen_state = state;
    }
};

bool asking = false;

} // namespace

bool may_quit() {
    // Asked to quit again while the question is up (a second window close):
    // the user insists.
    if (asking) return true;
    // Only the graphics screens have a status line to ask on, and a crossword
    // exists only once they are up.
    if (screen_state.mode_kind != 1 || !crossword_has_unsaved_changes()) return true;
    static StatusLineCopy copy;
    copy.take();
    install_glyph_table(own_glyph_table, 8, 32);
    set_write_op(WRITE_REPLACE);
    set_text_background(0, 0);
    set_colour(15);
    asking = true;
    const KeyCode k = show_message("%s", UNSAVED_CROSSWORD_QUESTION);
    asking = false;
    const bool yes = k == 'L' || k == 'l';
    if (!yes) copy.give_back();
    return yes;
}
