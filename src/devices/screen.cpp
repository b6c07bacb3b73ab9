/*
 * Draws text, lines, boxes and the pointer into one byte-per-pixel buffer, which the machine
 * fetches through the picture callback. Drawing calls take their colour, write operation, position
 * and font from screen_state, so those are set first; they clip to the screen and then raise
 * picture_changed. In text mode the callback renders the text screen into the same buffer. The
 * pointer is painted straight into the pixels over a saved patch, so it has to be hidden before
 * anything under it is redrawn.
 */
#include "devices/screen.h"

#include <algorithm>
#include <cstring>

#include "data/glyph_tables.h"
#include "devices/text_mode.h"
#include "platform/machine.h"

ScreenState screen_state;
const GlyphTable own_glyph_table{own_glyph_data, 8, OWN_GLYPH_FIRST, OWN_GLYPH_COUNT};
GlyphTable rom_font_8{};

namespace {
uint8_t pixels[PICTURE_HEIGHT * PICTURE_WIDTH];
// Raised by whatever alters the pixels and cleared when picture hands them over, so a still screen
// reports no change.
bool picture_changed = true;

// The adapter's ROM as the font search sees it: the 8 x 14 font, then the 8 x 8 one.
constexpr size_t ROM_FONT_14_AT = 0x1000;
// 0x1000 + 3584 + 0x200 = 0x2000, which leaves 512 filler bytes between the fonts.
constexpr size_t ROM_FONT_8_AT = ROM_FONT_14_AT + 256 * 14 + 0x200;
constexpr size_t ROM_SIZE = 0x8000;

// Builds the image once, at the first call. The filler runs from 0x90 to 0xCC, so it can meet
// neither the zero nor the 0xFF tests in find_rom_font.
const uint8_t* rom_segment() {
    static const auto* rom = [] {
        static uint8_t bytes[ROM_SIZE];
        // Code bytes around the fonts, as a real ROM has; never mistaken for a font.
        for (size_t i = 0; i < ROM_SIZE; ++i) bytes[i] = static_cast<uint8_t>(0x90 + (i * 7) % 61);
        std::memcpy(bytes + ROM_FONT_14_AT, pc_font_8x14, sizeof pc_font_8x14);
        std::memcpy(bytes + ROM_FONT_8_AT, pc_font_8x8, sizeof pc_font_8x8);
        return bytes;
    }();
    return rom;
}

// Two 16 x 16 masks with bit 15 leftmost: body is painted first and line over it. hx and hy are
// the offset of the pointed-at pixel from the sprite's top-left corner.
struct PointerSprite {
    uint16_t body[16];
    uint16_t line[16];
    uint16_t hx = 0, hy = 0;
    uint8_t line_colour = 15, body_colour = 0;
    bool visible = false;
    int save_x = 0, save_y = 0; // top-left of the saved 24 x 16 pixels
    uint8_t save[16][24];
    // Where and in which colours it was drawn, while visible.
    uint16_t shown_x = 0, shown_y = 0;
    uint8_t shown_line = 0, shown_body = 0;
};

PointerSprite sprite{{0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0,
                      0xFFE0, 0xFFE0, 0xFF00, 0xEF00, 0x0780, 0x0780, 0x0780},
                     {0x0000, 0x4000, 0x6000, 0x5000, 0x4800, 0x4400, 0x4200, 0x4100, 0x4080,
                      0x47C0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000},
                     0,
                     0,
                     15,
                     0,
                     false,
                     0,
                     0,
                     {}};

// Does no clipping: the caller makes sure that x and y lie on the picture. Colours come in already
// cut to 4 bits, so AND, OR and XOR keep a pixel within 0 to 15.
inline void plot(uint16_t x, uint16_t y, uint8_t colour, uint8_t op) {
    uint8_t& p = pixels[y * PICTURE_WIDTH + x];
    switch (op) {
    case WRITE_REPLACE: p = colour; break;
    case WRITE_AND: p &= colour; break;
    case WRITE_OR: p |= colour; break;
    default: p ^= colour; break;
    }
}

// Pixels x1..x2 of row y; the caller has clipped them.
void hline(uint16_t x1, uint16_t x2, uint16_t y) {
    uint8_t c = screen_state.colour;
    uint8_t op = screen_state.write_op;
    uint8_t* row = pixels + y * PICTURE_WIDTH;
    if (op == WRITE_REPLACE) {
        std::memset(row + x1, c, static_cast<size_t>(x2 - x1 + 1));
        return;
    }
    // One operation for the whole run: the fill's log marks its lines with XOR.
    if (op == WRITE_XOR) {
        uint8_t* p = row + x1;
        const size_t n = static_cast<size_t>(x2 - x1 + 1);
        // The colour repeated in eight bytes; colour 5 gives 0x0505050505050505. The loop below
        // flips eight pixels at a time and the last one takes the remaining 0 to 7.
        const uint64_t wide = c * uint64_t{0x0101010101010101};
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            v ^= wide;
            std::memcpy(p + i, &v, 8);
        }
        for (; i < n; ++i) p[i] ^= c;
        return;
    }
    for (uint16_t x = x1; x <= x2; ++x) plot(x, y, c, op);
}

// A glyph row's bits as byte masks, the leftmost pixel (bit 7) in the first
// byte in memory.
struct GlyphRowMasks {
    uint64_t of[256];
    // Bits 0xC0 give the bytes FF FF 00 00 00 00 00 00. Filling bytes and copying them keeps the
    // leftmost pixel first in memory on any byte order.
    GlyphRowMasks() {
        for (int bits = 0; bits < 256; ++bits) {
            uint8_t bytes[8];
            for (int b = 0; b < 8; ++b) bytes[b] = (bits & (0x80 >> b)) ? 0xFF : 0x00;
            std::memcpy(&of[bits], bytes, 8);
        }
    }
};
const GlyphRowMasks glyph_row_masks;

const char* font_name(const GlyphTable& t) {
    if (t.data == own_glyph_data) return "own";
    if (t.rows == 14) return "rom14";
    return "rom8";
}

// The machine calls this for the picture to show. Reporting a change also clears the flag, so a
// second caller would take changes away from the first.
const uint8_t* picture(bool* changed) {
    if (screen_state.mode_kind == 0) render_text_mode(pixels, &picture_changed);
    *changed = picture_changed;
    picture_changed = false;
    return pixels;
}

void clear_display() {
    std::memset(pixels, 0, sizeof pixels);
    picture_changed = true;
}
} // namespace

const uint8_t* screen_pixels() {
    return pixels;
}

void attach_screen() {
    machine().set_picture_source(picture);
    machine().set_text_mode(screen_state.mode_kind == 0);
}

// Returns 0 once graphics are on and -1 for any other kind, after going to the text screen.
// Success resets colour, write operation and font, so callers set their own afterwards.
int set_graphics_mode(uint16_t kind) {
    if (kind > 2) kind = 0;
    if (kind != 1) {
        // Only the 640 x 350 kind is offered; anything else is the text screen.
        leave_graphics();
        return -1;
    }
    screen_state.mode_kind = 1;
    screen_state.colour = 15;
    screen_state.write_op = WRITE_REPLACE;
    clear_display();
    // The buffer has just been wiped, so the patch saved under the pointer is stale; the flag is
    // dropped without restoring it.
    sprite.visible = false;
    find_rom_font(14, 1, nullptr);
    if (machine_installed()) machine().set_text_mode(false);
    return 0;
}

// From here picture renders the text screen over the graphics pixels, so the drawing is not kept
// for a later return.
void leave_graphics() {
    screen_state.mode_kind = 0;
    text_clear();
    picture_changed = true;
    if (machine_installed()) machine().set_text_mode(true);
}

void set_colour(uint16_t colour) {
    // Cut to the 16 colours: 17 becomes 1.
    screen_state.colour = colour & 15;
}
void set_write_op(uint16_t op) {
    screen_state.write_op = op & 3;
}
void move_to(uint16_t x, uint16_t y) {
    screen_state.x = x;
    screen_state.y = y;
}
void set_text_background(uint16_t colour, uint16_t transparent) {
    screen_state.text_background = colour & 15;
    screen_state.text_transparent = (transparent & 1) != 0;
}

// Keeps the table's data and count but replaces its rows and first code with the arguments. The
// glyph bytes are not copied, so they must outlive their use as the current font.
void install_glyph_table(const GlyphTable& table, uint16_t rows, uint16_t first_code) {
    screen_state.glyphs = table;
    screen_state.glyphs.rows = rows;
    screen_state.glyphs.first_code = static_cast<uint8_t>(first_code & 255);
}

// Finds a font by its shape: glyphs 0 and 32 must be blank and glyph 219 solid. Any height other
// than 14 is taken as 8. Returns 1 with the table in out and, if asked, made current; on 0 both
// are left as they were.
int find_rom_font(uint16_t rows, uint16_t make_current, GlyphTable* out) {
    const uint16_t h = rows == 14 ? 14 : 8;
    const uint8_t* rom = rom_segment();
    auto all = [&](size_t at, uint8_t v) {
        for (size_t i = 0; i < h; ++i)
            if (rom[at + i] != v) return false;
        return true;
    };
    // The bound leaves room for 220 glyphs, so the test of glyph 219 stays inside the image.
    for (size_t p = 0; p + 220u * h <= ROM_SIZE; ++p) {
        if (rom[p] != 0) continue;
        if (!all(p, 0) || !all(p + 32u * h, 0) || !all(p + 219u * h, 0xFF)) continue;
        GlyphTable t{rom + p, h, 0,
                     static_cast<uint16_t>(std::min<size_t>(256, (ROM_SIZE - p) / h))};
        if (out) *out = t;
        if (make_current) screen_state.glyphs = t;
        return 1;
    }
    return 0;
}

// Draws from the current position and moves x past the last cell, leaving y alone, so successive
// calls continue one line.
void draw_text(const char* text) {
    const GlyphTable& g = screen_state.glyphs;
    if (!g.data) return;
    // Text too low is dropped whole, not clipped: with 14 rows, y = 334 is the last that draws.
    if (screen_state.y + g.rows >= 349) return;
    const uint16_t x0 = screen_state.x, y0 = screen_state.y;
    const uint8_t fg = screen_state.colour, bg = screen_state.text_background;
    const uint8_t op = screen_state.write_op;
    const bool opaque = !screen_state.text_transparent;
    int n = 0;
    for (const char* s = text;; ++s) {
        // Stops ahead of text column 78: from x = 600, column 75, three characters fit.
        if (x0 / 8 + n >= 78) break;
        uint8_t c = static_cast<uint8_t>(*s);
        if (c == 0) break;
        // A code below the font's first takes no cell, while one past its end takes a blank cell.
        if (c < g.first_code) continue;
        unsigned index = c - g.first_code;
        const uint8_t* glyph = index < g.count ? g.data + index * g.rows : nullptr;
        const int cx = x0 + 8 * n;
        // Only for a cell that lies wholly on the screen, since eight bytes are written per row;
        // other write operations and cut cells go pixel by pixel below.
        if (op == WRITE_REPLACE && cx + 7 <= SCREEN_MAX_X) {
            // The common case, eight pixels of a glyph row at once (the
            // fill's progress line is drawn at every step).
            const uint64_t ink = fg * uint64_t{0x0101010101010101};
            const uint64_t paper = bg * uint64_t{0x0101010101010101};
            for (int r = 0; r < g.rows; ++r) {
                const uint64_t mask = glyph_row_masks.of[glyph ? glyph[r] : 0];
                uint8_t* row = pixels + (y0 + r) * PICTURE_WIDTH + cx;
                uint64_t old;
                std::memcpy(&old, row, 8);
                const uint64_t under = opaque ? paper : old;
                // Mask bytes of FF take the ink and bytes of 00 take the background, or the old
                // pixel when the text is transparent.
                const uint64_t now = (ink & mask) | (under & ~mask);
                std::memcpy(row, &now, 8);
            }
            ++n;
            continue;
        }
        for (int r = 0; r < g.rows; ++r) {
            uint8_t bits = glyph ? glyph[r] : 0;
            for (int b = 0; b < 8; ++b) {
                int px = cx + b;
                if (px > SCREEN_MAX_X) break;
                if (bits & (0x80 >> b))
                    plot(static_cast<uint16_t>(px), static_cast<uint16_t>(y0 + r), fg, op);
                else if (opaque)
                    plot(static_cast<uint16_t>(px), static_cast<uint16_t>(y0 + r), bg, op);
            }
        }
        ++n;
    }
    screen_state.x = static_cast<uint16_t>(x0 + 8 * n);
    picture_changed = true;
    if (machine_installed()) machine().trace_text(x0, y0, fg, font_name(g), text);
}

// The corners may come in any order and both belong to the box. A box starting off the screen is
// refused before clipping, because cutting xb below xa would give hline a negative length.
void fill_rect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    uint16_t xa = std::min(x1, x2), xb = std::max(x1, x2);
    uint16_t ya = std::min(y1, y2), yb = std::max(y1, y2);
    if (xa > SCREEN_MAX_X || ya > SCREEN_MAX_Y) return;
    xb = std::min(xb, SCREEN_MAX_X);
    yb = std::min(yb, SCREEN_MAX_Y);
    for (uint16_t y = ya; y <= yb; ++y) hline(xa, xb, y);
    picture_changed = true;
}

void draw_frame(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    uint16_t xa = std::min(x1, x2), xb = std::max(x1, x2);
    uint16_t ya = std::min(y1, y2), yb = std::max(y1, y2);
    auto horizontal = [&](uint16_t y) {
        if (y <= SCREEN_MAX_Y && xa <= SCREEN_MAX_X) hline(xa, std::min(xb, SCREEN_MAX_X), y);
    };
    auto vertical = [&](uint16_t x) {
        // The sides leave out the first and last rows, which the horizontals draw, so XOR does not
        // flip a corner twice. A frame of two rows or fewer has no sides left.
        if (yb <= ya + 1 || x > SCREEN_MAX_X || ya + 1 > SCREEN_MAX_Y) return;
        uint16_t last = std::min<uint16_t>(static_cast<uint16_t>(yb - 1), SCREEN_MAX_Y);
        for (uint16_t y = static_cast<uint16_t>(ya + 1); y <= last; ++y)
            plot(x, y, screen_state.colour, screen_state.write_op);
    };
    horizontal(ya);
    vertical(xa);
    horizontal(yb);
    vertical(xb);
    picture_changed = true;
}

// Both ends are drawn and the current position stays where it was, unlike after draw_text.
void draw_vline_to(uint16_t y2) {
    uint16_t x = screen_state.x;
    uint16_t ya = std::min(screen_state.y, y2), yb = std::max(screen_state.y, y2);
    if (x > SCREEN_MAX_X || ya > SCREEN_MAX_Y) return;
    yb = std::min(yb, SCREEN_MAX_Y);
    for (uint16_t y = ya; y <= yb; ++y) plot(x, y, screen_state.colour, screen_state.write_op);
    picture_changed = true;
}

// Takes its colour from the argument, but still combines it through the current write operation.
void put_pixel(uint16_t x, uint16_t y, uint16_t colour) {
    if (x > SCREEN_MAX_X || y > SCREEN_MAX_Y) return;
    plot(x, y, colour & 15, screen_state.write_op);
    picture_changed = true;
}

// Off the screen it returns 0, the same as a pixel of colour 0.
uint8_t get_pixel(uint16_t x, uint16_t y) {
    if (x > SCREEN_MAX_X || y > SCREEN_MAX_Y) return 0;
    return pixels[y * PICTURE_WIDTH + x];
}

void show_pointer(uint16_t x, uint16_t y) {
    // Shown again where it stands, it would change no pixel: a loop that
    // shows it at every look must not count as a changing picture, or the
    // window never rests.
    if (sprite.visible && sprite.shown_x == x && sprite.shown_y == y &&
        sprite.shown_line == sprite.line_colour && sprite.shown_body == sprite.body_colour)
        return;
    // The old patch goes back first; otherwise the new save would pick up pixels of the pointer
    // itself.
    if (sprite.visible) hide_pointer();
    sprite.shown_x = x, sprite.shown_y = y;
    sprite.shown_line = sprite.line_colour, sprite.shown_body = sprite.body_colour;
    const int left = static_cast<int>(x) - sprite.hx, top = static_cast<int>(y) - sprite.hy;
    // Rounded to a multiple of 8, which is why the patch is 24 wide: with left = 101 it covers 96
    // to 119 and the sprite ends at 116.
    sprite.save_x = (left / 8) * 8;
    sprite.save_y = top;
    // The caller keeps the sprite on the screen; pixels beyond it are left out.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 24; ++c) {
            int px = sprite.save_x + c, py = top + r;
            bool inside = px >= 0 && px <= SCREEN_MAX_X && py >= 0 && py <= SCREEN_MAX_Y;
            sprite.save[r][c] = inside ? pixels[py * PICTURE_WIDTH + px] : 0;
        }
    for (int r = 0; r < 16; ++r) {
        int py = top + r;
        if (py < 0 || py > SCREEN_MAX_Y) continue;
        for (int c = 0; c < 16; ++c) {
            int px = left + c;
            if (px < 0 || px > SCREEN_MAX_X) continue;
            uint16_t bit = static_cast<uint16_t>(0x8000 >> c);
            if (sprite.body[r] & bit) pixels[py * PICTURE_WIDTH + px] = sprite.body_colour;
            if (sprite.line[r] & bit) pixels[py * PICTURE_WIDTH + px] = sprite.line_colour;
        }
    }
    sprite.visible = true;
    picture_changed = true;
}

// Puts the saved patch back, undoing anything drawn there since show_pointer. Does nothing when
// the pointer is already hidden.
void hide_pointer() {
    if (!sprite.visible) return;
    // Restoring at the start of a retrace keeps the pointer from flickering.
    if (machine_installed()) machine().wait_retrace();
    sprite.visible = false;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 24; ++c) {
            int px = sprite.save_x + c, py = sprite.save_y + r;
            if (px >= 0 && px <= SCREEN_MAX_X && py >= 0 && py <= SCREEN_MAX_Y)
                pixels[py * PICTURE_WIDTH + px] = sprite.save[r][c];
        }
    picture_changed = true;
}

// The pixels change at the next show_pointer, which redraws even at the same place because the
// shown colours differ.
void set_pointer_colours(uint16_t line_colour, uint16_t body_colour) {
    sprite.line_colour = line_colour & 15;
    sprite.body_colour = body_colour & 15;
}

bool pointer_visible() {
    return sprite.visible;
}

// Gives the place passed to show_pointer, not the sprite's corner; when hidden, x and y are left
// untouched.
bool pointer_position(uint16_t& x, uint16_t& y) {
    if (!sprite.visible) return false;
    x = sprite.shown_x;
    y = sprite.shown_y;
    return true;
}

void wait_retraces(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) machine().wait_retrace();
}
