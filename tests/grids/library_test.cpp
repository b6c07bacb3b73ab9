/*
 * Checks the library reader without a screen, from whole grids down to single lines and numbers.
 * Library text goes into a temporary file, read_library_grid loads one grid by number, and the
 * tests compare its status and the global grid it fills. That global outlives each test, so a test
 * sets the fields whose change it wants to see. The line tests call read_library_line, line_value
 * and header_size directly.
 */
#include "grids/library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "grids/slots.h"
#include "support/headless_run.h"

namespace {

// A library as a temporary file, read the way the program reads GRATING.NET.
struct LibraryText {
    FILE* f;
    explicit LibraryText(const std::string& text) : f(std::tmpfile()) {
        std::fwrite(text.data(), 1, text.size(), f);
        // read_library_line reads on from the current position, which is the end of the text after
        // the write.
        std::rewind(f);
    }
    ~LibraryText() { std::fclose(f); }
    // A copy would close the same stream a second time.
    LibraryText(const LibraryText&) = delete;
    LibraryText& operator=(const LibraryText&) = delete;
};

std::string fixture_library() {
    return read_file_text(std::string(VK_SOURCE_DIR) + "/tests/grids/fixtures/GRATING.NET");
}

// Row y of the grid in memory as its cell codes.
std::string row_codes(int y) {
    std::string r;
    // Stops at the row's own width, so a short row gives a short string and is not padded to the
    // longest one.
    for (int x = 0; x < grid.row_width[y]; ++x) r += static_cast<char>(cell_at(x, y));
    return r;
}

std::vector<std::string> grid_rows() {
    std::vector<std::string> rows;
    for (int y = 0; y < grid.row_count; ++y) rows.push_back(row_codes(y));
    return rows;
}

// Two characters a cell, a blank and the code: 3 cells give " N O O" and a line feed.
std::string row_line(int cells) {
    std::string r;
    for (int x = 0; x < cells; ++x) r += x == 0 ? " N" : " O";
    return r + "\n";
}

// The header says 5 by 5 whatever is asked for, so the limits are met by the rows themselves and
// not by the header. The last line feed makes the empty line that closes the grid.
std::string grid_text(int rows, int cells) {
    std::string t = "+++\n1 - 5 && 5\n";
    for (int y = 0; y < rows; ++y) t += row_line(cells);
    return t + "\n";
}

using V = std::vector<std::string>;

TEST(LibraryGrid, LoadsRowsSizesAndOrigin) {
    LibraryText lib(fixture_library());
    grid.grid_source = GRID_NONE;
    ASSERT_EQ(read_library_grid(lib.f, 1, false), LibraryStatus::OK);
    EXPECT_EQ(grid_rows(), (V{"NOOON", "O...O", "NOOOO"}));
    EXPECT_EQ(grid.origin_x, 405 - 9 * 5);
    EXPECT_EQ(grid.origin_y, 165 - 7 * 3);
    EXPECT_EQ(grid.grid_source, GRID_FROM_LIBRARY);
    // One column past the width of 5 and one row past the height of 3.
    EXPECT_EQ(cell_at(5, 0), CELL_OUTSIDE);
    EXPECT_EQ(cell_at(0, 3), CELL_OUTSIDE);
}

TEST(LibraryGrid, FirstOfTwoEqualNumbersWinsAndShortRowsStayShort) {
    LibraryText lib(fixture_library());
    ASSERT_EQ(read_library_grid(lib.f, 3, false), LibraryStatus::OK);
    EXPECT_EQ(grid_rows(), (V{"NON", "O.O", "NOO"}));
    // Grid 2 stands after grid 3 in the file; its last row has one cell.
    ASSERT_EQ(read_library_grid(lib.f, 2, false), LibraryStatus::OK);
    EXPECT_EQ(grid_rows(), (V{"NOON", "O..O", "NOOO", "O"}));
    // Cells of the longer grid loaded before are cleared, not left behind.
    EXPECT_EQ(cell_at(1, 3), CELL_OUTSIDE);
    // The four slots are the rows NOON and NOOO, column 0 with its 4 cells and column 3 with its
    // 3. Single letters between blocks make no slot.
    EXPECT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_table.slot_count, 4);
}

// A cell is every second character, starting with the second, whatever byte stands there. In " NO"
// these are N and the line feed, and the O between them is skipped.
TEST(LibraryGrid, StoresOtherBytesAndAnOddLineFeed) {
    LibraryText lib("+++\n1 - 3 && 2\n N x O\n NO\n\n");
    ASSERT_EQ(read_library_grid(lib.f, 1, false), LibraryStatus::OK);
    EXPECT_EQ(grid_rows(), (V{"NxO", "N\n"}));
}

TEST(LibraryGrid, CrlfReadsLikeLf) {
    std::string crlf;
    for (char c : fixture_library()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    LibraryText lf(fixture_library()), dos(crlf);
    // Grid 2 stands after grid 3 in the file, so asking for 2 and then 3 also shows that each read
    // starts from the top.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(read_library_grid(lf.f, n, false), LibraryStatus::OK);
        const V want = grid_rows();
        ASSERT_EQ(read_library_grid(dos.f, n, false), LibraryStatus::OK);
        EXPECT_EQ(grid_rows(), want);
    }
}

// A header must give a width of 1 to 25 and a height of 1 to 23, or the status is BAD_SIZE. The
// rows are counted separately as they are read: the 24th row or the 26th cell gives TOO_LARGE even
// under a valid header. A line of dashes closes a grid after a row, but directly under the header
// it ends in READ_ERROR.
TEST(LibraryGrid, FailuresAndTheirStatus) {
    const std::string big(30, '9');
    struct Case {
        const char* name;
        std::string text;
        int number;
        LibraryStatus status;
    } cases[] = {
        {"no separator", "1 - 3 && 1\n N O O\n\n", 1, LibraryStatus::NO_SEPARATOR},
        {"empty file", "", 1, LibraryStatus::NO_SEPARATOR},
        {"no such grid", "+++\n1 - 3 && 1\n N O O\n\n", 2, LibraryStatus::NO_SUCH_GRID},
        {"catalogue is no header", "2 - 3 && 1\n+++\n", 2, LibraryStatus::NO_SUCH_GRID},
        {"width 26", "+++\n1 - 26 && 1\n N O O\n\n", 1, LibraryStatus::BAD_SIZE},
        {"width 0", "+++\n1 - 0 && 1\n N O O\n\n", 1, LibraryStatus::BAD_SIZE},
        {"height 24", "+++\n1 - 3 && 24\n N O O\n\n", 1, LibraryStatus::BAD_SIZE},
        {"no dash", "+++\n1 && 3\n N O O\n\n", 1, LibraryStatus::BAD_SIZE},
        {"no ampersand", "+++\n1 - 3 3\n N O O\n\n", 1, LibraryStatus::BAD_SIZE},
        {"ampersand ends the file", "+++\n1 - 3 &", 1, LibraryStatus::BAD_SIZE},
        {"absurd sizes", "+++\n1 - " + big + " && -" + big + "\n N\n\n", 1,
         LibraryStatus::BAD_SIZE},
        {"header then the end", "+++\n1 - 3 && 1\n-------\n", 1, LibraryStatus::READ_ERROR},
        {"no closing line", "+++\n1 - 3 && 1\n N O O\n", 1, LibraryStatus::READ_ERROR},
        {"last row without line feed", "+++\n1 - 3 && 1\n N O O", 1, LibraryStatus::READ_ERROR},
        {"23 rows", grid_text(23, 3), 1, LibraryStatus::OK},
        {"24th row", grid_text(24, 3), 1, LibraryStatus::TOO_LARGE},
        {"25 cells", grid_text(3, 25), 1, LibraryStatus::OK},
        {"26th cell", grid_text(3, 26), 1, LibraryStatus::TOO_LARGE},
        {"closing line of dashes", "+++\n1 - 3 && 1\n N O O\n------\n", 1, LibraryStatus::OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryText lib(c.text);
        // Differs from the value a successful load sets, so both a change and its absence show.
        grid.grid_source = GRID_FROM_CROSSWORD;
        const LibraryStatus got = read_library_grid(lib.f, c.number, false);
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.status));
        // A failure leaves the source of the grid in memory as it was.
        EXPECT_EQ(grid.grid_source,
                  c.status == LibraryStatus::OK ? GRID_FROM_LIBRARY : GRID_FROM_CROSSWORD);
    }
}

// The origin is worked out from the header before the sizes are refused: width 26 gives x = 405 -
// 9 * 26 = 171, and height 1 gives y = 165 - 7 = 158.
TEST(LibraryGrid, AFailedLoadKeepsTheNewOrigin) {
    LibraryText lib("+++\n1 - 26 && 1\n");
    grid.origin_x = grid.origin_y = 0;
    EXPECT_EQ(read_library_grid(lib.f, 1, false), LibraryStatus::BAD_SIZE);
    EXPECT_EQ(grid.origin_x, 405 - 9 * 26);
    EXPECT_EQ(grid.origin_y, 165 - 7);
}

TEST(LibraryLines, SplitsLongLinesAndDropsCarriageReturns) {
    LibraryText lib(std::string(300, 'a') + "\nx\r\ny\rz\n+\x1Atail\n");
    // Room for 127 characters and the closing zero, so the line of 300 comes in pieces of 127, 127
    // and 46, and only the last piece carries the line feed. A carriage return is dropped just
    // before a line feed but kept in the middle of a line.
    char buf[128];
    std::vector<std::string> lines;
    while (read_library_line(lib.f, buf)) lines.push_back(buf);
    EXPECT_EQ(lines, (V{std::string(127, 'a'), std::string(127, 'a'), std::string(46, 'a') + "\n",
                        "x\n", "y\rz\n", "+"}));
    // Ctrl-Z stays the end of the file until the stream is rewound.
    EXPECT_FALSE(read_library_line(lib.f, buf));
    std::rewind(lib.f);
    EXPECT_TRUE(read_library_line(lib.f, buf));
}

// line_value skips leading blanks and tabs, takes a sign and stops at the first other character;
// no digits give 0, and a number too long for an int stops at INT_MAX or INT_MIN. header_size
// takes the width after the dash and the height after the ampersand, passing over one character
// behind it, so "&x7" gives 7 just as "&&7" would. Without a dash both sizes are 0.
TEST(LibraryLines, DecimalValueAndHeaderSizes) {
    const std::string big(40, '7');
    struct {
        std::string line;
        int value;
    } values[] = {
        {"  12 abc\n", 12}, {"-3", -3},     {"+5x", 5},           {"x1", 0}, {"", 0},
        {"\t 7", 7},        {big, INT_MAX}, {"-" + big, INT_MIN},
    };
    for (const auto& v : values) EXPECT_EQ(line_value(v.line.c_str()), v.value) << v.line;
    struct {
        const char* line;
        int width, height;
    } sizes[] = {
        {"12 - 15 && 13\n", 15, 13}, {"1-5&&3", 5, 3},  {"4 - 9", 9, 0},
        {"4 9 && 3", 0, 0},          {"4 - 9 &", 9, 0}, {"4 - 9 &x7", 9, 7},
    };
    for (const auto& s : sizes) {
        // No case expects -1, so a size that header_size left unset would show.
        int w = -1, h = -1;
        header_size(s.line, &w, &h);
        EXPECT_EQ(w, s.width) << s.line;
        EXPECT_EQ(h, s.height) << s.line;
    }
}

} // namespace

// A stream that never ends (a library linked to a device, a damaged file) is
// read up to 16 MiB and then reported as a read error, wherever the reading is.
TEST(LibraryGrid, AnEndlessStreamIsAReadErrorNotAHang) {
    struct Case {
        const char* what;
        std::string head; // what the stream gives before the endless part
    };
    const Case cases[] = {
        {"looking for the separator", ""},
        {"looking for the header", "+++\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = make_test_folder("endless") + "/GRATING.NET";
        // Sparse: 17 MiB of zero bytes behind the head, without using the disk.
        write_file_text(path, c.head);
        // 17 MiB is just over the limit. Merely reaching the end of the file would give
        // NO_SEPARATOR or NO_SUCH_GRID, so READ_ERROR shows that the limit stopped the reading.
        ASSERT_EQ(truncate(path.c_str(), 17L << 20), 0);
        FILE* f = std::fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_library_grid(f, 1, false), LibraryStatus::READ_ERROR);
        std::fclose(f);
    }
    // This stream has no end at all, so without the limit the call would not return.
    FILE* zero = std::fopen("/dev/zero", "r");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(read_library_grid(zero, 1, false), LibraryStatus::READ_ERROR);
    std::fclose(zero);
}
