#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "data/glyph_tables.h"

namespace {

struct Font {
    const char* name;
    const uint8_t* data;
    int rows;
    int first; // code of the first glyph
    std::span<const uint8_t> glyph(int code) const {
        return {data + (code - first) * rows, static_cast<std::size_t>(rows)};
    }
};

const Font PC_FONTS[] = {{"8x8", pc_font_8x8, 8, 0}, {"8x14", pc_font_8x14, 14, 0}};
const Font OWN{"own", own_glyph_data, 8, OWN_GLYPH_FIRST};

std::span<const uint8_t> own(char key) {
    return OWN.glyph(static_cast<uint8_t>(key));
}
std::span<const uint8_t> pc8(char code) {
    return PC_FONTS[0].glyph(static_cast<uint8_t>(code));
}

bool all(std::span<const uint8_t> glyph, uint8_t value) {
    return std::all_of(glyph.begin(), glyph.end(), [&](uint8_t row) { return row == value; });
}

bool same(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The program picks a font out of memory by these three glyphs.
TEST(PcFonts, PassTheChecksThatFindAFont) {
    for (const Font& font : PC_FONTS) {
        SCOPED_TRACE(font.name);
        EXPECT_TRUE(all(font.glyph(0), 0x00));
        EXPECT_TRUE(all(font.glyph(' '), 0x00));
        EXPECT_TRUE(all(font.glyph(219), 0xFF));
    }
}

TEST(OwnGlyphs, OnlySpaceIsBlank) {
    for (int code = OWN_GLYPH_FIRST; code < OWN_GLYPH_FIRST + OWN_GLYPH_COUNT; ++code) {
        EXPECT_EQ(all(own(static_cast<char>(code)), 0x00), code == ' ') << "code " << code;
    }
}

// Keys whose Russian sign is an ASCII one show exactly the PC font's glyph for
// it; a shifted table or a wrong key breaks these.
TEST(OwnGlyphs, SignKeysShowTheirRussianSign) {
    const struct {
        char key, shows;
    } cases[] = {
        {'&', '.'}, {'^', ','}, {'(', '?'}, {'~', '('}, {'`', ')'}, {'\\', '/'}, {'@', '"'},
        {'%', ':'}, {')', '%'}, {'$', ';'}, {'0', '0'}, {'1', '1'}, {'5', '5'},  {'9', '9'},
        {'!', '!'}, {'-', '-'}, {'=', '='}, {'+', '+'}, {'*', '*'}, {'_', '_'},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(own(c.key), pc8(c.shows))) << "key " << c.key;
    }
    // The full stop sits low in the cell.
    const auto stop = own('&');
    EXPECT_TRUE(all(stop.first(5), 0x00));
    EXPECT_FALSE(all(stop.subspan(5), 0x00));
}

// Cyrillic letters that share their shape with a Latin one are drawn the same;
// these pin the key layout down across both rows of letters and both cases.
TEST(OwnGlyphs, LetterKeysFollowTheRussianLayout) {
    const struct {
        char key, latin_look_alike;
    } cases[] = {
        {'F', 'A'}, {'D', 'B'}, {'T', 'E'}, {'R', 'K'}, {'V', 'M'}, {'Y', 'H'},
        {'J', 'O'}, {'H', 'P'}, {'C', 'C'}, {'N', 'T'}, {'{', 'X'}, {'f', 'a'},
        {'t', 'e'}, {'j', 'o'}, {'h', 'p'}, {'c', 'c'}, {'e', 'y'}, {'[', 'x'},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(own(c.key), pc8(c.latin_look_alike))) << "key " << c.key;
    }
}

TEST(OwnGlyphs, EveryLetterKeyShowsItsOwnLetter) {
    const std::string_view letter_keys =
        "qwertyuiop[]asdfghjkl;'zxcvbnm,./QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
    std::set<std::string> shapes;
    for (char key : letter_keys) {
        const auto g = own(key);
        shapes.emplace(g.begin(), g.end());
    }
    EXPECT_EQ(shapes.size(), letter_keys.size());
}

// Text is set cell against cell, so the rightmost column stays blank.
TEST(Glyphs, PrintableSignsLeaveTheRightColumnBlank) {
    for (const Font& font : {PC_FONTS[0], PC_FONTS[1], OWN}) {
        for (int code = 33; code < 127; ++code) {
            if (code == '_') continue; // underlines run on
            for (uint8_t row : font.glyph(code)) {
                EXPECT_EQ(row & 0x01, 0) << font.name << " code " << code;
            }
        }
    }
}

// Box-drawing lines meet their neighbours: the facing edges of cells set side
// by side (or one above the other) carry ink at the same places.
TEST(PcFonts, BoxDrawingLinesJoinUp) {
    const struct {
        int left, right;
    } across[] = {{0xC9, 0xCD}, {0xCD, 0xBB}, {0xCD, 0xCB}, {0xCC, 0xCD}, {0xCD, 0xCE},
                  {0xDA, 0xC4}, {0xC4, 0xBF}, {0xC4, 0xC5}, {0xC3, 0xC4}, {0xC4, 0xD7},
                  {0xD5, 0xCD}, {0xC4, 0xB7}, {0xCD, 0xB5}, {0xC4, 0xB4}};
    const struct {
        int top, bottom;
    } down[] = {{0xC9, 0xBA}, {0xBA, 0xC8}, {0xCB, 0xBA}, {0xBA, 0xCA}, {0xBA, 0xCE}, {0xDA, 0xB3},
                {0xB3, 0xC0}, {0xC2, 0xB3}, {0xB3, 0xC5}, {0xD1, 0xB3}, {0xD6, 0xBA}, {0xB3, 0xD8}};
    for (const Font& font : PC_FONTS) {
        SCOPED_TRACE(font.name);
        for (const auto& p : across) {
            const auto a = font.glyph(p.left), b = font.glyph(p.right);
            bool inked = false;
            for (int y = 0; y < font.rows; ++y) {
                EXPECT_EQ(a[y] & 0x01, b[y] >> 7) << std::hex << p.left << " " << p.right;
                inked |= (a[y] & 0x01) != 0;
            }
            EXPECT_TRUE(inked) << std::hex << p.left << " " << p.right;
        }
        for (const auto& p : down) {
            const uint8_t above = font.glyph(p.top).back(), below = font.glyph(p.bottom).front();
            EXPECT_EQ(above, below) << std::hex << p.top << " " << p.bottom;
            EXPECT_NE(above, 0) << std::hex << p.top << " " << p.bottom;
        }
    }
}

// Where single and double lines meet, corners close, a single line stops at
// the near line of a double one and crosses it only when it goes on.
TEST(PcFonts, BoxDrawingJunctions) {
    const struct {
        int code;
        const char* rows[8];
    } cases[] = {
        {0xC9, // double down and right
         {"........", "........", "..######", "..#.....", "..#.####", "..#.#...", "..#.#...",
          "..#.#..."}},
        {0xD1, // single down, double left and right
         {"........", "........", "########", "........", "########", "...#....", "...#....",
          "...#...."}},
        {0xD8, // single up and down through double left and right
         {"...#....", "...#....", "########", "...#....", "########", "...#....", "...#....",
          "...#...."}},
    };
    for (const auto& c : cases) {
        for (int y = 0; y < 8; ++y) {
            uint8_t expected = 0;
            for (int x = 0; x < 8; ++x) {
                if (c.rows[y][x] == '#') expected |= static_cast<uint8_t>(0x80 >> x);
            }
            EXPECT_EQ(pc8(static_cast<char>(c.code))[y], expected)
                << std::hex << c.code << std::dec << " row " << y;
        }
    }
}

} // namespace
