/*
 * Draws text, boxes, frames, lines, single pixels and the pointer sprite on a 640 x 350 screen,
 * then reads the pixels back. The drawing calls share state: the current position, colour, text
 * background, write operation and glyph table. The Screen fixture sets up a black screen with an
 * artificial font before each test, so a whole-screen count of one colour shows exactly what was
 * drawn. The last test leaves the fixture out, because it looks at the fonts that setting the mode
 * provides.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/glyph_tables.h"
#include "devices/screen.h"
#include "support/test_machine.h"

namespace {

// Glyphs that are easy to recognise: each is its code's low bits as a
// pattern, so every cell differs, and bit 0 of every row is set.
struct TestFont {
    uint8_t bytes[256 * 8];
    TestFont() {
        // Bit 0 is the rightmost pixel of a cell. As it is set in every row, the last column of a
        // drawn cell is lit whatever the character, and tests can probe x = 7 or x = 623 without
        // knowing the glyph.
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < 8; ++r) bytes[c * 8 + r] = static_cast<uint8_t>((c ^ (r * 37)) | 1);
    }
};
const TestFont test_font;
// The data pointer skips 32 * 8 bytes, so it starts at the glyph of code 32. Anyone indexing it
// must subtract 32 from the character code first.
const GlyphTable test_table{test_font.bytes + 32 * 8, 8, 32, 95};

class Screen : public ::testing::Test {
  protected:
    // Some tests call this again halfway through to get a black screen back before they count
    // pixels.
    void SetUp() override {
        install_test_machine();
        set_graphics_mode(1);
        install_glyph_table(test_table, 8, 32);
        set_text_background(0, 0);
        set_colour(15);
    }
    static int count_colour(uint8_t colour) {
        int n = 0;
        for (int y = 0; y <= 349; ++y)
            for (int x = 0; x <= 639; ++x) n += get_pixel(x, y) == colour;
        return n;
    }
    static std::vector<uint8_t> snapshot() {
        const uint8_t* p = screen_pixels();
        return std::vector<uint8_t>(p, p + 640 * 350);
    }
};

// The position moves only when text is drawn: 341 is refused and leaves x at 0, 340 is accepted
// and moves x on by one cell. At 340 the eight rows cover 340 to 347.
TEST_F(Screen, TextNeedsRoomBelowIt) {
    move_to(0, 341);
    draw_text("AB");
    EXPECT_EQ(screen_state.x, 0);
    EXPECT_EQ(count_colour(0), 640 * 350);
    move_to(0, 340);
    draw_text("A");
    EXPECT_EQ(screen_state.x, 8);
    EXPECT_EQ(get_pixel(7, 347), 15); // bit 0 of the last row
    EXPECT_EQ(screen_state.y, 340);
}

// A cell is drawn only if it starts before x = 624, which is 78 * 8. From 0 that leaves 78 of the
// 100 characters. From 601 the cell at 617 still starts in column 77, so it is drawn and x ends at
// 625.
TEST_F(Screen, TextIsCutAtByteColumn78) {
    std::string hundred(100, 'x');
    move_to(0, 10);
    draw_text(hundred.c_str());
    EXPECT_EQ(screen_state.x, 624);
    EXPECT_EQ(get_pixel(623, 10), 15);
    EXPECT_EQ(get_pixel(631, 10), 0);
    move_to(600, 30);
    draw_text(hundred.c_str());
    EXPECT_EQ(screen_state.x, 624);
    // x need not be a multiple of 8: from 601 the cells start at 601, 609, 617.
    move_to(601, 50);
    draw_text(hundred.c_str());
    EXPECT_EQ(screen_state.x, 625);
}

TEST_F(Screen, CodesBelowTheFirstTakeNoCell) {
    move_to(0, 0);
    draw_text("A\tB");
    EXPECT_EQ(screen_state.x, 16);
    move_to(0, 20);
    draw_text("AB");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(get_pixel(x, y), get_pixel(x, 20 + y));
}

TEST_F(Screen, OpaqueAndTransparentCells) {
    set_colour(4);
    fill_rect(0, 0, 639, 349);
    set_colour(14);
    set_text_background(1, 0);
    move_to(8, 8);
    draw_text("A");
    // Bit 7 of a glyph row is the leftmost pixel, hence the mask 0x80 >> b. Clear bits show
    // background colour 1 in the opaque cell and the red fill, colour 4, in the transparent one.
    const uint8_t* glyph = test_table.data + ('A' - 32) * 8;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(get_pixel(8 + b, 8 + r), (glyph[r] & (0x80 >> b)) ? 14 : 1);
    set_text_background(1, 1);
    move_to(24, 8);
    draw_text("A");
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(get_pixel(24 + b, 8 + r), (glyph[r] & (0x80 >> b)) ? 14 : 4);
}

// The opaque background is XORed as well as the letters: 5 ^ 3 ^ 3 and 5 ^ 10 ^ 10 both give 5
// again. Starting at x = 13 makes the cells straddle byte columns.
TEST_F(Screen, XorTextTwiceRestoresTheScreen) {
    set_colour(5);
    fill_rect(0, 0, 300, 100);
    auto before = snapshot();
    set_write_op(WRITE_XOR);
    set_colour(10);
    set_text_background(3, 0);
    for (int i = 0; i < 2; ++i) {
        move_to(13, 17);
        draw_text("Hello, world");
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Screen, FillRectNormalisesAndClips) {
    struct Case {
        uint16_t x1, y1, x2, y2;
        int xa, ya, xb, yb; // expected filled box; xa < 0 for nothing
    };
    const Case cases[] = {
        {10, 20, 5, 8, 5, 8, 10, 20},
        {3, 3, 3, 3, 3, 3, 3, 3},
        {600, 0, 700, 10, 600, 0, 639, 10},
        {640, 0, 700, 10, -1, 0, 0, 0},
        {0, 350, 10, 400, -1, 0, 0, 0},
        {0xFFFF, 5, 10, 6, 10, 5, 639, 6}, // a "negative" x is a large one
    };
    for (const Case& c : cases) {
        // The count covers the whole screen, so the box of the previous case must be gone first.
        SetUp();
        set_colour(9);
        fill_rect(c.x1, c.y1, c.x2, c.y2);
        // Both corners belong to the box, hence the + 1. In the last case x runs from 10 to 65535
        // and is cut at 639, which leaves 630 * 2 = 1260 pixels.
        int expected = c.xa < 0 ? 0 : (c.xb - c.xa + 1) * (c.yb - c.ya + 1);
        EXPECT_EQ(count_colour(9), expected) << c.x1 << "," << c.y1;
        if (c.xa >= 0) {
            EXPECT_EQ(get_pixel(c.xa, c.ya), 9);
            EXPECT_EQ(get_pixel(c.xb, c.yb), 9);
        }
    }
}

TEST_F(Screen, FrameOfTheStatusLine) {
    set_colour(7);
    draw_frame(0, 330, 639, 349);
    for (int x = 0; x <= 639; ++x) {
        EXPECT_EQ(get_pixel(x, 330), 7);
        EXPECT_EQ(get_pixel(x, 349), 7);
        EXPECT_EQ(get_pixel(x, 331), x == 0 || x == 639 ? 7 : 0);
    }
    // The two rows have 640 pixels each; the sides add only rows 331 to 348, 18 pixels each, as
    // the corners belong to the rows.
    EXPECT_EQ(count_colour(7), 2 * 640 + 2 * 18);
    // Each pixel is drawn once, so XOR shows the corner pixels are not doubled.
    SetUp();
    set_write_op(WRITE_XOR);
    set_colour(7);
    draw_frame(5, 5, 1, 1);
    EXPECT_EQ(count_colour(7), 5 + 5 + 3 + 3);
    // A frame one row high draws its row twice: XOR cancels it out.
    SetUp();
    set_write_op(WRITE_XOR);
    set_colour(7);
    draw_frame(1, 9, 20, 9);
    EXPECT_EQ(count_colour(7), 0);
}

TEST_F(Screen, WriteOperationsCombineColourIndices) {
    struct Case {
        WriteOp op;
        uint8_t expected;
    };
    for (Case c : {Case{WRITE_REPLACE, 0x6}, Case{WRITE_AND, 0xC & 0x6}, Case{WRITE_OR, 0xE},
                   Case{WRITE_XOR, 0xA}}) {
        // Each case starts again from 0xC, stored with replace so that the previous result has no
        // influence. The operand 0x16 counts as 6, so XOR gives 0xC ^ 6 = 0xA.
        set_write_op(WRITE_REPLACE);
        put_pixel(2, 2, 0xC);
        set_write_op(c.op);
        put_pixel(2, 2, 0x16); // only the low four bits count
        EXPECT_EQ(get_pixel(2, 2), c.expected) << int(c.op);
    }
    set_write_op(WRITE_REPLACE);
    put_pixel(640, 0, 15);
    put_pixel(0, 350, 15);
    EXPECT_EQ(count_colour(15), 0);
}

// From 340 down to 400 only rows 340 to 349 exist, which makes 10 pixels. Drawing upwards includes
// both ends, and the current y stays where the line began.
TEST_F(Screen, VerticalLineEitherWayClipped) {
    set_colour(12);
    move_to(100, 340);
    draw_vline_to(400);
    EXPECT_EQ(count_colour(12), 10);
    move_to(50, 20);
    draw_vline_to(10);
    EXPECT_EQ(get_pixel(50, 10), 12);
    EXPECT_EQ(get_pixel(50, 20), 12);
    EXPECT_EQ(screen_state.y, 20);
}

TEST_F(Screen, PointerSpriteSavesAndRestores) {
    set_colour(2);
    fill_rect(0, 0, 639, 349);
    auto before = snapshot();
    set_pointer_colours(0, 14);
    show_pointer(100, 50);
    show_pointer(203, 120);             // hides the first one
    EXPECT_EQ(get_pixel(203, 120), 14); // the tip: body only
    EXPECT_EQ(get_pixel(204, 121), 0);  // line mask of row 1
    EXPECT_EQ(get_pixel(100, 50), 2);   // first sprite gone
    int body = 0;
    for (int y = 120; y < 136; ++y)
        for (int x = 203; x < 219; ++x) body += get_pixel(x, y) != 2;
    EXPECT_GT(body, 100);
    hide_pointer();
    EXPECT_EQ(snapshot(), before);
    hide_pointer(); // hidden: nothing happens
    EXPECT_EQ(snapshot(), before);
}

TEST(RomFonts, FoundByTheirThreeTests) {
    install_test_machine();
    set_graphics_mode(1);
    // Mode set makes the 8 x 14 font current.
    EXPECT_EQ(screen_state.glyphs.rows, 14);
    EXPECT_EQ(std::memcmp(screen_state.glyphs.data, pc_font_8x14, sizeof pc_font_8x14), 0);
    GlyphTable eight{};
    ASSERT_EQ(find_rom_font(8, 0, &eight), 1);
    EXPECT_EQ(eight.rows, 8);
    EXPECT_EQ(std::memcmp(eight.data, pc_font_8x8, sizeof pc_font_8x8), 0);
    EXPECT_EQ(screen_state.glyphs.rows, 14); // not made current
    GlyphTable fourteen{};
    ASSERT_EQ(find_rom_font(14, 0, &fourteen), 1);
    // The same pointer, not just equal bytes: the search returns the very table that setting the
    // mode made current.
    EXPECT_EQ(fourteen.data, screen_state.glyphs.data);
}

} // namespace
