#include "grids/grid_drawing.h"

#include <gtest/gtest.h>

#include "grids/grid_builder.h"
#include "grids/screen_fixture.h"
#include "grids/slots.h"

namespace {

using GridDrawing = GridScreen;

TEST_F(GridDrawing, CellBoxesAndTheirColours) {
    start();
    grid.origin_x = 100;
    grid.origin_y = 50;
    draw_cell(0, 0, COLOUR_EMPTY_CELL);
    draw_cell(2, 1, COLOUR_BLOCK);
    EXPECT_EQ(screen_state.colour, 15);
    // An empty cell: white frame on the shared edges, colour 1 inside.
    for (auto [x, y] : {std::pair{100, 50}, {118, 50}, {100, 64}, {118, 64}, {109, 50}, {118, 57}})
        EXPECT_EQ(pixel(x, y), 15) << x << "," << y;
    EXPECT_EQ(pixel(101, 51), 1);
    EXPECT_EQ(pixel(117, 63), 1);
    EXPECT_EQ(pixel(119, 57), 0);
    // A block is filled inside its edges only, without a frame.
    const int px = 100 + 36, py = 50 + 14;
    EXPECT_EQ(pixel(px + 1, py + 1), 8);
    EXPECT_EQ(pixel(px + 17, py + 13), 8);
    EXPECT_EQ(pixel(px, py + 5), 0);
    EXPECT_EQ(pixel(px + 18, py + 5), 0);
    EXPECT_EQ(pixel(px + 5, py + 14), 0);
    draw_cell_letter(2, 1, 'Z');
    draw_cell_number(2, 1, 17);
    EXPECT_FALSE(screen_state.text_transparent);
    const std::string t = finish();
    EXPECT_TRUE(has(t, "142 68 15 own \"Z\"")) << t;
    EXPECT_TRUE(has(t, "138 66 15 own \"17\"")) << t;
}

TEST_F(GridDrawing, WholeGridWithNumbersRowByRowAndLetters) {
    start();
    set_grid({
        "NOON",
        "O.xO",
        "NOOO",
        "O",
    });
    grid.origin_x = 200;
    grid.origin_y = 100;
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // Slot 0 runs across row 0: one letter from the fill, one from the user.
    slot_table.pattern[1][0] = 'K';
    slot_table.pattern[2][0] = 'L';
    slot_table.fixed_letters[2][0] = 'L';
    auto inside = [](int x, int y) { return pixel(200 + 18 * x + 15, 100 + 14 * y + 12); };

    show_letters = false;
    draw_grid();
    EXPECT_EQ(inside(0, 0), 1);
    EXPECT_EQ(inside(1, 0), 1); // the fill's letter is hidden
    EXPECT_EQ(inside(2, 0), 5); // the user's letter shows anyway
    EXPECT_EQ(inside(1, 1), 8);
    EXPECT_EQ(inside(2, 1), 0); // an unknown code leaves its box undrawn
    EXPECT_EQ(inside(0, 3), 1);
    EXPECT_EQ(inside(1, 3), 0); // beyond the short last row
    show_letters = true;
    draw_grid();
    EXPECT_EQ(inside(1, 0), 4);
    EXPECT_EQ(inside(2, 0), 5);

    const std::string t = finish();
    // N cells count row by row: (0,0), (3,0), (0,2).
    EXPECT_TRUE(has(t, "202 102 15 own \"1\""));
    EXPECT_TRUE(has(t, "256 102 15 own \"2\""));
    EXPECT_TRUE(has(t, "202 130 15 own \"3\""));
    EXPECT_TRUE(has(t, "242 104 15 own \"L\""));
    EXPECT_EQ(t.find("own \"4\""), std::string::npos);
}

} // namespace
