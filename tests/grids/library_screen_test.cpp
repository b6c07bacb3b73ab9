/*
 * Loads library grids with load_library_grid on the in-process screen and checks the pixels and
 * trace lines that result. A test starts the machine, hands the library over through the globals
 * library_file and library_present, sets grid.grid_number and loads. Pixels are read while the
 * machine runs; finish then ends it and gives the trace.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "grids/library.h"
#include "grids/screen_fixture.h"
#include "grids/slots.h"
#include "shell/program_state.h"

namespace {

class LibraryLoad : public GridScreen {
  protected:
    void open_library(const std::string& text) {
        file_ = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file_);
        library_file = file_;
        library_present = true;
    }
    void TearDown() override {
        if (file_) std::fclose(file_);
        library_file = nullptr;
        library_present = false;
        GridScreen::TearDown();
    }
    // Owned by the fixture, while library_file only borrows it. Null means TearDown has nothing to
    // close.
    FILE* file_ = nullptr;
};

TEST_F(LibraryLoad, DrawsTheGridCentredWithNumbersRowByRow) {
    start();
    open_library(read_file_text(std::string(VK_SOURCE_DIR) + "/tests/grids/fixtures/GRATING.NET"));
    grid.grid_number = 1;
    grid.grid_source = GRID_NONE;
    fill_rect(1, 1, 638, 329); // the work area is cleared first
    ASSERT_TRUE(load_library_grid());
    EXPECT_EQ(grid.grid_source, GRID_FROM_LIBRARY);
    // 5 x 3 cells of 18 x 14 around (405, 165): the corner is at (360, 144).
    EXPECT_EQ(pixel(360, 144), 15);
    // The far corner, 5 * 18 = 90 right and 3 * 14 = 42 down, still belongs to the grid's outline.
    EXPECT_EQ(pixel(360 + 90, 144 + 42), 15);
    EXPECT_EQ(pixel(375, 156), 1);
    EXPECT_EQ(pixel(378 + 15, 158 + 12), 8);
    EXPECT_EQ(pixel(359, 150), 0);
    EXPECT_EQ(pixel(451, 150), 0);
    EXPECT_EQ(pixel(20, 20), 0);
    const std::string t = finish();
    // Numbers stand 2 pixels inside their cells: "2" in column 4 at x = 360 + 4 * 18 + 2 = 434,
    // "3" in row 2 at y = 144 + 2 * 14 + 2 = 174.
    EXPECT_TRUE(has(t, "362 146 15 own \"1\"")) << t;
    EXPECT_TRUE(has(t, "434 146 15 own \"2\""));
    EXPECT_TRUE(has(t, "362 174 15 own \"3\""));
}

TEST_F(LibraryLoad, EachFailureShowsItsMessage) {
    struct Case {
        std::string text;
        int number;
        const char* message;
    } cases[] = {
        {"1 - 3 && 1\n", 1, "Jncencndetn hfpltkbntkm @++++++++++@ d rfnfkjut hti/njr !"},
        {"+++\n1 - 3 && 1\n N O O\n\n", 4, "Hti/nrb 4 ytn !"},
        {"+++\n4 - 26 && 1\n N O O\n\n", 4, "Hfpvths hti/nrb ds[jlzn pf lbfgfpjy 1-25&&1-23 !"},
        {"+++\n4 - 3 && 1\n N O O\n", 4, "Jib,rf xntybz !"},
        {"+++\n4 - 3 && 1\n", 4, "Jib,rf xntybz !"},
        {"+++\n4 - 3 && 1\n N O O O O O O O O O O O O O O O O O O O O O O O O O\n\n", 4,
         "Jib,rf d hti/nrt !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        start("Enter");
        open_library(c.text);
        grid.grid_number = static_cast<int16_t>(c.number);
        grid.grid_source = GRID_NONE;
        EXPECT_FALSE(load_library_grid());
        EXPECT_EQ(grid.grid_source, GRID_NONE);
        const std::string t = finish();
        EXPECT_TRUE(has(t, std::string("10 336 15 own \"") + c.message + "\"")) << t;
        std::fclose(file_);
        // Keeps TearDown from closing the stream a second time.
        file_ = nullptr;
    }
    start("Enter");
    // This flag alone has to stop the load, as library_file still points at the last case's closed
    // stream.
    library_present = false;
    EXPECT_FALSE(load_library_grid());
    EXPECT_TRUE(has(finish(), "10 336 15 own \"Ytn hti/njr !\""));
}

} // namespace
