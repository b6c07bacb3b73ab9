#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The glyph tables live in the sources as text art so they can be read and
// edited by eye. Art comes in strips: `Rows` consecutive lines each hold one
// pixel row of several glyphs side by side, every glyph 8 characters wide
// ('#' ink, '.' blank, the first character being bit 7) and one space between
// glyphs. Mistakes in the art stop the build: a throw cannot be evaluated in
// a constant expression.
namespace glyph_art {

template <std::size_t Rows, std::size_t Count, std::size_t Lines>
constexpr std::array<uint8_t, Rows * Count> parse(const std::string_view (&lines)[Lines]) {
    static_assert(Lines % Rows == 0, "every strip has one line per pixel row");
    std::array<uint8_t, Rows * Count> out{};
    std::size_t first = 0;
    for (std::size_t top = 0; top < Lines; top += Rows) {
        const std::size_t width = lines[top].size();
        if ((width + 1) % 9 != 0) throw "glyph art is 8 characters per glyph, one space between";
        const std::size_t glyphs = (width + 1) / 9;
        if (first + glyphs > Count) throw "more glyph art than the table holds";
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::string_view line = lines[top + row];
            if (line.size() != width) throw "every line of a strip has the same length";
            for (std::size_t g = 0; g < glyphs; ++g) {
                uint8_t bits = 0;
                for (std::size_t x = 0; x < 8; ++x) {
                    const char c = line[g * 9 + x];
                    if (c == '#') {
                        bits |= static_cast<uint8_t>(0x80 >> x);
                    } else if (c != '.') {
                        throw "glyph art uses '#' and '.' only";
                    }
                }
                if (g + 1 < glyphs && line[g * 9 + 8] != ' ') throw "glyphs are one space apart";
                out[(first + g) * Rows + row] = bits;
            }
        }
        first += glyphs;
    }
    if (first != Count) throw "less glyph art than the table holds";
    return out;
}

// Code page 437 box drawing, 179..218, as the four arms leaving the cell
// centre: up, down, left, right; 0 none, 1 single line, 2 double line.
// Drawn by code rather than art so every line meets its neighbour exactly.
inline constexpr int BOX_FIRST = 179;
inline constexpr int BOX_COUNT = 40;
inline constexpr std::string_view BOX_ARMS[BOX_COUNT] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", // │ ┤ ╡ ╢ ╖ ╕ ╣ ║
    "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111", // ╗ ╝ ╜ ╛ ┐ └ ┴ ┬
    "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022", // ├ ─ ┼ ╞ ╟ ╚ ╔ ╩
    "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211", // ╦ ╠ ═ ╬ ╧ ╨ ╤ ╥
    "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101", // ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌
};

namespace detail {

// How far a line reaches in from its edge, in steps of a 5 x 5 grid whose
// middle three steps are the two lines of a double pair and the single line
// between them (2 is the centre). A single line depends on the heavier of the
// arms at right angles, whether there are such arms on both sides and whether
// it goes straight on; one line of a double pair on the arm at right angles on
// its own side (`beside`) and the one on the far side (`across`).
constexpr int single_reach(int heavier_side, bool both_sides, bool ahead) {
    if (heavier_side < 2 || ahead) return 2;
    return both_sides ? 1 : 3; // a tee stops at the near line, a corner at the far one
}

constexpr int double_reach(int beside, int across) {
    if (beside == 2) return 1;
    if (beside == 1) return 2;
    return across == 2 ? 3 : 2;
}

} // namespace detail

// One box-drawing glyph of `Rows` rows. Lines run through column 3 and row
// Rows / 2 - 1 (the middle of the capitals) out to the cell edges, so
// neighbouring cells join up.
template <std::size_t Rows> constexpr std::array<uint8_t, Rows> box_glyph(std::string_view arms) {
    const int up = arms[0] - '0', down = arms[1] - '0', left = arms[2] - '0', right = arms[3] - '0';
    bool grid[5][5] = {};
    auto vertical = [&](int weight, bool from_top) {
        if (weight == 0) return;
        const bool ahead = from_top ? down != 0 : up != 0;
        auto draw = [&](int col, int reach) {
            for (int i = 0; i <= reach; ++i) grid[from_top ? i : 4 - i][col] = true;
        };
        if (weight == 1) {
            draw(2, detail::single_reach(left > right ? left : right, left && right, ahead));
        } else {
            draw(1, detail::double_reach(left, right));
            draw(3, detail::double_reach(right, left));
        }
    };
    auto horizontal = [&](int weight, bool from_left) {
        if (weight == 0) return;
        const bool ahead = from_left ? right != 0 : left != 0;
        auto draw = [&](int row, int reach) {
            for (int i = 0; i <= reach; ++i) grid[row][from_left ? i : 4 - i] = true;
        };
        if (weight == 1) {
            draw(2, detail::single_reach(up > down ? up : down, up && down, ahead));
        } else {
            draw(1, detail::double_reach(up, down));
            draw(3, detail::double_reach(down, up));
        }
    };
    vertical(up, true);
    vertical(down, false);
    horizontal(left, true);
    horizontal(right, false);

    // Grid lines 1..3 are single pixels around the centre; 0 and 4 stretch
    // to the edges.
    constexpr int mid_row = static_cast<int>(Rows) / 2 - 1;
    auto band = [](int pixel, int mid) {
        if (pixel < mid - 1) return 0;
        if (pixel > mid + 1) return 4;
        return pixel - mid + 2;
    };
    std::array<uint8_t, Rows> out{};
    for (int y = 0; y < static_cast<int>(Rows); ++y) {
        for (int x = 0; x < 8; ++x) {
            if (grid[band(y, mid_row)][band(x, 3)]) out[y] |= static_cast<uint8_t>(0x80 >> x);
        }
    }
    return out;
}

// Shades 176..178 and the blocks 219..223, which fill the cell to its edges.
template <std::size_t Rows> constexpr std::array<uint8_t, Rows> shade_or_block(int code) {
    std::array<uint8_t, Rows> out{};
    for (std::size_t y = 0; y < Rows; ++y) {
        const bool even = y % 2 == 0;
        switch (code) {
        case 176: out[y] = even ? 0x88 : 0x22; break;
        case 177: out[y] = even ? 0xAA : 0x55; break;
        case 178: out[y] = even ? 0x77 : 0xDD; break;
        case 219: out[y] = 0xFF; break;
        case 220: out[y] = y >= Rows / 2 ? 0xFF : 0x00; break;
        case 221: out[y] = 0xF0; break;
        case 222: out[y] = 0x0F; break;
        case 223: out[y] = y < Rows / 2 ? 0xFF : 0x00; break;
        default: throw "not a shade or block";
        }
    }
    return out;
}

// A whole code page 437 font: art for 0..175 and 224..255 around the
// generated shades, box drawing and blocks of 176..223.
template <std::size_t Rows>
constexpr std::array<uint8_t, 256 * Rows> pc_font(const std::array<uint8_t, 176 * Rows>& low,
                                                  const std::array<uint8_t, 32 * Rows>& high) {
    std::array<uint8_t, 256 * Rows> out{};
    for (std::size_t i = 0; i < low.size(); ++i) out[i] = low[i];
    for (int code = 176; code < 224; ++code) {
        const bool box = code >= BOX_FIRST && code < BOX_FIRST + BOX_COUNT;
        const auto glyph =
            box ? box_glyph<Rows>(BOX_ARMS[code - BOX_FIRST]) : shade_or_block<Rows>(code);
        for (std::size_t y = 0; y < Rows; ++y) out[code * Rows + y] = glyph[y];
    }
    for (std::size_t i = 0; i < high.size(); ++i) out[224 * Rows + i] = high[i];
    return out;
}

} // namespace glyph_art

// A plain array cannot be initialised from a std::array, so these spell out
// the element list a[i], a[i + 1], ... in blocks of 8, 64 and 512.
#define GLYPH_ART_8(a, i)                                                                          \
    a[(i) + 0], a[(i) + 1], a[(i) + 2], a[(i) + 3], a[(i) + 4], a[(i) + 5], a[(i) + 6], a[(i) + 7]
#define GLYPH_ART_64(a, i)                                                                         \
    GLYPH_ART_8(a, (i) + 0), GLYPH_ART_8(a, (i) + 8), GLYPH_ART_8(a, (i) + 16),                    \
        GLYPH_ART_8(a, (i) + 24), GLYPH_ART_8(a, (i) + 32), GLYPH_ART_8(a, (i) + 40),              \
        GLYPH_ART_8(a, (i) + 48), GLYPH_ART_8(a, (i) + 56)
#define GLYPH_ART_512(a, i)                                                                        \
    GLYPH_ART_64(a, (i) + 0), GLYPH_ART_64(a, (i) + 64), GLYPH_ART_64(a, (i) + 128),               \
        GLYPH_ART_64(a, (i) + 192), GLYPH_ART_64(a, (i) + 256), GLYPH_ART_64(a, (i) + 320),        \
        GLYPH_ART_64(a, (i) + 384), GLYPH_ART_64(a, (i) + 448)
