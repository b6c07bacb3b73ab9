// Reading the typed size of the grid generator.
#include <gtest/gtest.h>

#include "grids/generator_settings.h"

namespace {

// Feeds typed answers to read_generator_size and checks the settings it leaves. The first test
// gives every case fresh settings: sizes are held within limits, a single number makes a square
// with 8 copies per word instead of 4, and a dot relaxes the crossings. The second passes one
// settings object through two calls to show that an empty answer keeps it, then derives the bounds
// from it.
TEST(GeneratorSize, TypedSizesAreClampedAndOneNumberMakesASquare) {
    struct Case {
        const char* typed;
        int width, height; // last index + 1
        bool square, strict;
    };
    const Case cases[] = {
        {"15 13", 15, 13, false, true},
        {"15", 15, 15, true, true},
        {"30", 23, 23, true, true},
        {"5 7", 11, 11, false, true},
        {"25 40", 25, 23, false, true},
        {"15 13.", 15, 13, false, false},
        {" 20\t12", 20, 12, false, true},
        {"15 0", 15, 15, true, true},   // no usable height: a square
        {"15.13", 15, 15, true, false}, // one word: a square, and the dot relaxes
        {"abc", 11, 11, true, true},    // no number counts as 0
        {"99999999999 -99999999999", 23, 23, true, true},
        {"-5 99999999999", 11, 23, false, true},
    };
    for (const Case& c : cases) {
        GeneratorSettings s;
        read_generator_size(c.typed, s);
        EXPECT_EQ(s.last_column + 1, c.width) << c.typed;
        EXPECT_EQ(s.last_row + 1, c.height) << c.typed;
        EXPECT_EQ(s.square != 0, c.square) << c.typed;
        EXPECT_EQ(s.copies_per_word, c.square ? 8 : 4) << c.typed;
        EXPECT_EQ(s.strict_crossings != 0, c.strict) << c.typed;
    }
}

TEST(GeneratorSize, AnEmptyAnswerKeepsTheLastSettings) {
    GeneratorSettings s;
    EXPECT_EQ(s.last_column, 18);
    EXPECT_EQ(s.last_row, 18);
    EXPECT_EQ(s.square, 0);
    EXPECT_EQ(s.strict_crossings, 1);
    // Size, square flag and crossing rule all move away from the initial values here, so an empty
    // answer that restored those values would fail below.
    read_generator_size("13.", s);
    read_generator_size("", s);
    EXPECT_EQ(s.last_column, 12);
    EXPECT_EQ(s.last_row, 12);
    EXPECT_EQ(s.square, 1);
    EXPECT_EQ(s.copies_per_word, 8);
    EXPECT_EQ(s.strict_crossings, 0);

    const GeneratorBounds b = generator_bounds(s);
    EXPECT_EQ(b.half_column, 6);
    EXPECT_EQ(b.easy_length_max, 8);
    EXPECT_EQ(b.try_limit, 12 * 12 + 1200);
}

} // namespace
