#pragma once
// The display: one 640 x 350 picture of 16 colours and one drawing state.
#include <cstdint>

inline constexpr uint16_t SCREEN_MAX_X = 639;
inline constexpr uint16_t SCREEN_MAX_Y = 349;
inline constexpr int BYTES_PER_ROW = 80;

enum WriteOp : uint8_t { WRITE_REPLACE = 0, WRITE_AND = 1, WRITE_OR = 2, WRITE_XOR = 3 };

struct GlyphTable {
    const uint8_t* data = nullptr;
    uint16_t rows = 8;
    uint8_t first_code = 0;
    uint16_t count = 0; // glyphs in the table; codes beyond draw as blank cells
};

struct ScreenState {
    uint16_t mode_kind = 0; // 0 text, 1 640 x 350 graphics
    uint8_t colour = 15;
    uint8_t write_op = WRITE_REPLACE;
    uint16_t x = 0, y = 0;
    uint8_t text_background = 0;
    bool text_transparent = false;
    GlyphTable glyphs{};
};

extern ScreenState screen_state;
extern const GlyphTable own_glyph_table;
extern GlyphTable rom_font_8;

// Mode
int set_graphics_mode(uint16_t kind);
void leave_graphics();

// State
void set_colour(uint16_t colour);
void set_write_op(uint16_t op);
void move_to(uint16_t x, uint16_t y);
void set_text_background(uint16_t colour, uint16_t transparent);
void install_glyph_table(const GlyphTable& table, uint16_t rows, uint16_t first_code);
int find_rom_font(uint16_t rows, uint16_t make_current, GlyphTable* out);

// Drawing
void draw_text(const char* text);
void draw_frame(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void fill_rect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void draw_vline_to(uint16_t y2);
void put_pixel(uint16_t x, uint16_t y, uint16_t colour);
uint8_t get_pixel(uint16_t x, uint16_t y);

// Pointer sprite
void show_pointer(uint16_t x, uint16_t y);
void hide_pointer();
void set_pointer_colours(uint16_t line_colour, uint16_t body_colour);
bool pointer_visible();
// Where the visible pointer's tip stands; false when it is hidden.
bool pointer_position(uint16_t& x, uint16_t& y);

void wait_retraces(uint16_t count);

// The picture the machine shows (640 x 350 colour indices, row by row).
const uint8_t* screen_pixels();
// Connects the display to the machine; called once at start.
void attach_screen();
