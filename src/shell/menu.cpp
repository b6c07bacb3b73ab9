/*
 * Draws a framed list with one highlighted item and loops until Enter or a hot key picks one, then
 * returns its index. Keys come first: the pointer is looked at only when poll_key gives none, and
 * moving it with a button held shifts the bar but never chooses. The bar moves by drawing the old
 * item normally and the new one with the two colours swapped.
 */
#include "shell/menu.h"

#include <algorithm>
#include <cstring>

#include "devices/keyboard.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "platform/machine.h"
#include "shell/keys.h"

namespace {

// The pause before a held key or moving mouse repeats: a time, not a count of
// polls, so that one tap moves the bar by one item however fast the looks are.
constexpr uint64_t REPEAT_PAUSE_MS = 300;

struct MenuBox {
    int x, y, w, h;
    uint8_t text_colour, fill_colour;
    const char* const* items;
};

void draw_menu_item(const MenuBox& m, int i, uint8_t bar_colour, uint8_t text_colour) {
    set_colour(bar_colour);
    // Items are 13 apart and the bar covers 12 rows: y + 5 to y + 16 for item 0, y + 18 to y + 29
    // for item 1.
    fill_rect(static_cast<uint16_t>(m.x + 5), static_cast<uint16_t>(m.y + 13 * i + 5),
              static_cast<uint16_t>(m.x + m.w - 6), static_cast<uint16_t>(m.y + 13 * i + 16));
    set_colour(text_colour);
    set_text_background(bar_colour, 0);
    move_to(static_cast<uint16_t>(m.x + 14), static_cast<uint16_t>(m.y + 13 * i + 6));
    draw_text(m.items[i]);
}

void draw_normal(const MenuBox& m, int i) {
    draw_menu_item(m, i, m.fill_colour, m.text_colour);
}
void draw_highlighted(const MenuBox& m, int i) {
    draw_menu_item(m, i, m.text_colour, m.fill_colour);
}

} // namespace

int16_t run_menu(int16_t current, int16_t x, int16_t y, uint8_t frame_colour, uint8_t text_colour,
                 uint8_t fill_colour, int16_t count, const char* hot_keys,
                 const char* const* items) {
    // An empty menu returns 0, the same as a choice of the first item. current is not checked, so
    // it must lie in 0 to count - 1.
    if (count <= 0) return 0;
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, static_cast<int>(std::strlen(items[i])));
    MenuBox m{x, y, 8 * widest + 22, 13 * count + 10, text_colour, fill_colour, items};
    auto u = [](int v) { return static_cast<uint16_t>(v); };

    set_colour(0);
    fill_rect(u(x), u(y), u(x + m.w - 1), u(y + m.h - 1));
    set_colour(frame_colour);
    draw_frame(u(x + 3), u(y), u(x + m.w - 4), u(y + m.h - 1));
    draw_frame(u(x), u(y + 3), u(x + m.w - 1), u(y + m.h - 4));
    set_colour(fill_colour);
    fill_rect(u(x + 5), u(y + 5), u(x + m.w - 6), u(y + m.h - 7));
    set_colour(text_colour);
    set_text_background(fill_colour, 0);
    for (int i = 0; i < count; ++i) {
        move_to(u(x + 14), u(y + 13 * i + 6));
        draw_text(items[i]);
    }
    draw_highlighted(m, current);
    click(2000, 10);

    int choice = -1;
    while (choice < 0) {
        KeyCode k = poll_key();
        if (k == KEY_ENTER) {
            click(2000, 15);
            choice = current;
        } else if (k == KEY_F2) {
            toggle_sound_stopping_tune();
        } else if (k != 0) {
            uint8_t c = static_cast<uint8_t>(k & 0xFF);
            if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
            // A zero byte must not reach strchr, which would find the string's terminator. Letters
            // in hot_keys must be capitals, as c has been folded.
            const char* hit = c ? std::strchr(hot_keys, c) : nullptr;
            if (hit) {
                int j = static_cast<int>(hit - hot_keys);
                // hot_keys may be longer than the list; the surplus keys do nothing.
                if (j < count) {
                    draw_normal(m, current);
                    draw_highlighted(m, j);
                    click(2000, 15);
                    choice = j;
                }
            }
        } else {
            uint16_t b = read_pointer_buttons();
            if (b == 0) continue;
            bool first = true;
            while (read_pointer_buttons() == b) {
                int16_t dx, dy;
                read_pointer_motion(&dx, &dy);
                int next = current;
                // Straight up or down goes one item and wraps round; with a sideways part the bar
                // jumps to the first or last item. With 5 items, straight up from 0 gives 4.
                if (dy < 0) next = dx != 0 ? 0 : (current == 0 ? count - 1 : current - 1);
                if (dy > 0) next = dx != 0 ? count - 1 : (current == count - 1 ? 0 : current + 1);
                if (next == current) continue;
                draw_normal(m, current);
                draw_highlighted(m, next);
                current = static_cast<int16_t>(next);
                // Only the first move of a press clicks and pauses. The pause ends early when the
                // buttons change, and the motion read after it is thrown away.
                if (first) {
                    click(2000, 15);
                    const uint64_t start = machine().now_ms();
                    while (read_pointer_buttons() == b &&
                           machine().now_ms() - start < REPEAT_PAUSE_MS)
                        wait_ms(1);
                    first = false;
                    read_pointer_motion(&dx, &dy);
                }
            }
        }
    }
    // Text drawn after the menu starts from colour 15 on background 0, not from the menu's
    // colours.
    set_text_background(0, 0);
    set_colour(15);
    while (key_waiting()) flush_keyboard();
    return static_cast<int16_t>(choice);
}
