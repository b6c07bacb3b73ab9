// Headless sessions of the grid menu: listing and browsing GRATING.NET.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace {

std::string fixture_library() {
    return read_file_text(std::string(VK_SOURCE_DIR) + "/tests/grids/fixtures/GRATING.NET");
}

// Main menu entry 3, then the grid menu entry with this hot key.
std::string grid_menu_keys(const std::string& entry) {
    return std::string(STARTUP_KEYS) + "\"3\" wait 1 \"" + entry + "\" wait 1 ";
}

HeadlessRun run_with_library(const std::string& name, const std::string& library,
                             const std::string& keys) {
    const std::string folder = make_test_folder(name);
    if (!library.empty()) write_file_text(folder + "/GRATING.NET", library);
    return run_headless(folder, keys);
}

// Index of the trace line, searched after from; fails the test when missing.
int expect_line(const HeadlessRun& r, const std::string& line, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < r.trace.size(); ++i)
        if (r.trace[i] == line) return static_cast<int>(i);
    ADD_FAILURE() << "missing after line " << from << ": " << line;
    return from;
}

const char* const GRID_MENU_ITEM_0 = "92 56 15 own \"1& Utythfwbz hti/nrb  \"";

TEST(LibrarySession, ListsOnlyCatalogueEntries) {
    const HeadlessRun r = run_with_library("list", fixture_library(),
                                           grid_menu_keys("3") + "snap list Enter wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    int at = expect_line(r, "200 10 15 own \"R F N F K J U   H T I ? N J R\"");
    at = expect_line(r, "8 30 15 own \" 1 Corner grid 5 x 3\\n\"", at);
    at = expect_line(r, "8 40 15 own \"2 Grid with rows of different widths\\n\"", at);
    at = expect_line(r, "8 50 15 own \"3 Grid three (two headers carry 3)\\n\"", at);
    at = expect_line(r, "156 65 15 own \"Yjvth hti/nrb - Hfpvth gj { && Hfpvth gj E\"", at);
    for (const char* never : {"not listed", "never listed", "+++"})
        EXPECT_EQ(r.trace_find(never), -1) << never;
    // The foot's bar under the third entry; the status line is left alone.
    const auto pic = r.picture("list");
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pixel_at(pic, 6, 61), 1);
    EXPECT_EQ(pixel_at(pic, 633, 77), 1);
    EXPECT_EQ(pixel_at(pic, 6, 7), 1);
    EXPECT_GE(r.trace_find(GRID_MENU_ITEM_0, at), 0);
}

TEST(LibrarySession, TheTwentyNinthEntryOpensPageTwo) {
    std::string lib;
    for (int i = 1; i <= 30; ++i) lib += std::to_string(i) + " entry\n";
    lib += "+++\n";
    const HeadlessRun r = run_with_library(
        "pages", lib, grid_menu_keys("3") + "snap page1 Enter wait 1 Enter wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    int at = expect_line(r, "8 300 15 own \"28 entry\\n\"");
    const int foot =
        expect_line(r, "156 315 15 own \"Yjvth hti/nrb - Hfpvth gj { && Hfpvth gj E\"", at);
    // The key name is drawn with the adapter's font once one is found at start-up.
    if (r.trace_has("10 336 15 rom8 \"F2\"")) expect_line(r, "10 336 15 rom8 \"ESC \"", foot);
    at = expect_line(r, "42 336 15 own \"- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&\"", foot);
    at = expect_line(r, "200 10 15 own \"R F N F K J U   H T I ? N J R\"", at);
    at = expect_line(r, "8 30 15 own \"29 entry\\n\"", at);
    at = expect_line(r, "8 40 15 own \"30 entry\\n\"", at);
    expect_line(r, "156 55 15 own \"Yjvth hti/nrb - Hfpvth gj { && Hfpvth gj E\"", at);
    EXPECT_EQ(r.trace_find("29 entry"), r.trace_find("8 30 15 own \"29 entry"));
    const auto pic = r.picture("page1");
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pixel_at(pic, 6, 311), 1);
}

// The shipped catalogue, 28 entries a page: 1..28, 29..56, then the rest;
// the browser shows a grid of the last page.
TEST(LibrarySession, TheShippedCatalogueListsOnItsPagesAndTheLastGridShows) {
    const std::string lib = read_file_text(std::string(VK_SOURCE_DIR) + "/data/GRATING.NET");
    int entries = 0;
    for (size_t at = lib.find("\n"); at < lib.find("+++"); at = lib.find("\n", at + 1))
        if (std::isdigit(static_cast<unsigned char>(lib[lib.find_first_not_of(' ', at + 1)])))
            ++entries;
    ASSERT_GT(entries, 56);
    const std::string last = std::to_string(entries);
    const HeadlessRun r = run_with_library(
        "shipped-pages", lib,
        grid_menu_keys("3") + "Enter wait 1 Enter wait 1 Enter wait 1 \"2\" wait 1 \"" + last +
            "\" Enter wait 1 Esc wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    // Entry n of a page at y = 30 + 10 * (its place on the page).
    auto entry_line = [](int n, int y) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "8 %d 15 own \"%4d  - ", y, n);
        return std::string(buf);
    };
    int at = 0;
    for (const auto& [n, y] :
         std::vector<std::pair<int, int>>{{1, 30},
                                          {28, 300},
                                          {29, 30},
                                          {56, 300},
                                          {57, 30},
                                          {entries, 30 + 10 * (entries - 57)}}) {
        SCOPED_TRACE(n);
        const int found = r.trace_find(entry_line(n, y), at);
        EXPECT_GE(found, at);
        at = std::max(at, found);
    }
    // The foot below the last entry, then the browser with the last grid.
    at = expect_line(r,
                     "156 " + std::to_string(10 * (entries - 56 + 3) + 5) +
                         " 15 own \"Yjvth hti/nrb - Hfpvth gj { && Hfpvth gj E\"",
                     at);
    expect_line(r, "10 20 15 own \"Hti/nrf " + last + "&\"", at);
}

TEST(LibrarySession, EscAtThePageEndStopsTheListing) {
    std::string lib;
    for (int i = 1; i <= 30; ++i) lib += std::to_string(i) + " entry\n";
    lib += "+++\n";
    const HeadlessRun r =
        run_with_library("pages-esc", lib, grid_menu_keys("3") + "Esc wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const int esc = expect_line(r, "42 336 15 own \"- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&\"");
    EXPECT_EQ(r.trace_find("29 entry"), -1);
    EXPECT_GE(r.trace_find(GRID_MENU_ITEM_0, esc), 0);
}

TEST(LibrarySession, BrowsingWithEmptyAnswersWalksToTheMissingNumber) {
    const HeadlessRun r = run_with_library(
        "walk", fixture_library(),
        grid_menu_keys("2") + "Enter wait 1 snap g1 Enter wait 1 Enter wait 1 Enter wait 1 "
                              "snap missing Enter wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    int at = 0;
    for (const char* line : {
             "10 20 15 own \"Hti/nrf 1&\"",
             "10 40 15 own \"Hfpvths 5 [ 3&\"",
             "362 146 15 own \"1\"",
             "434 146 15 own \"2\"",
             "362 174 15 own \"3\"",
             "10 20 15 own \"Hti/nrf 2&\"",
             "10 40 15 own \"Hfpvths 4 [ 4&\"",
             // The first of the two grids numbered 3.
             "10 20 15 own \"Hti/nrf 3&\"",
             "10 40 15 own \"Hfpvths 3 [ 3&\"",
             "10 336 15 own \"Hti/nrb 4 ytn !\"",
             GRID_MENU_ITEM_0,
         })
        at = expect_line(r, line, at);
    // Grid 1 centred on (405, 165): its corner at (360, 144).
    const auto g1 = r.picture("g1");
    ASSERT_FALSE(g1.empty());
    EXPECT_EQ(pixel_at(g1, 360, 144), 15);
    EXPECT_EQ(pixel_at(g1, 375, 156), 1);
    EXPECT_EQ(pixel_at(g1, 393, 170), 8);
    EXPECT_EQ(pixel_at(g1, 450, 186), 15);
    EXPECT_EQ(pixel_at(g1, 452, 150), 0);
    // Grid 3 stays on the screen while the next number is asked.
    const auto missing = r.picture("missing");
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(pixel_at(missing, 378, 144), 15);
    EXPECT_EQ(pixel_at(missing, 411, 170), 8);
}

TEST(LibrarySession, TypedNumbersAskAgainUntilEsc) {
    // 0 asks again; a missing typed number asks again; a header without
    // sizes is refused with the size message and ends the browser.
    const HeadlessRun r = run_with_library(
        "typed", fixture_library(),
        grid_menu_keys("2") + "\"3\" Enter wait 1 \"0\" Enter wait 1 \"9\" Enter wait 1 Enter "
                              "wait 1 \"2\" Enter wait 1 \"7\" Enter wait 1 Enter wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    int at = expect_line(r, "10 20 15 own \"Hti/nrf 3&\"");
    at = expect_line(r, "10 336 15 own \"Hti/nrf (\"", at);
    at = expect_line(r, "10 336 15 own \"Hti/nrf (\"", at + 1);
    at = expect_line(r, "10 336 15 own \"Hti/nrb 9 ytn !\"", at);
    at = expect_line(r, "10 20 15 own \"Hti/nrf 2&\"", at);
    at = expect_line(r, "10 336 15 own \"Hfpvths hti/nrb ds[jlzn pf lbfgfpjy 1-25&&1-23 !\"", at);
    expect_line(r, GRID_MENU_ITEM_0, at);
    EXPECT_EQ(r.trace_find("Hti/nrf 7&"), -1);
}

TEST(LibrarySession, OversizedGridStaysInsideTheWorkArea) {
    // The header claims 1 x 1; the rows hold 40 cells and there are 30 of them.
    std::string lib = "+++\n1 - 1 && 1\n";
    std::string row, odd_row = " O";
    for (int x = 0; x < 40; ++x) row += x % 3 ? " O" : " N";
    for (int x = 1; x < 40; ++x) odd_row += " .";
    for (int y = 0; y < 30; ++y) lib += (y % 2 ? odd_row : row) + "\n";
    lib += "\n";
    const HeadlessRun r =
        run_with_library("oversized", lib, grid_menu_keys("2") + "Enter wait 1 snap big Esc");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const auto pic = r.picture("big");
    ASSERT_FALSE(pic.empty());
    // The screen frame and the status line's frame are untouched.
    for (int y = 1; y < 349; ++y) EXPECT_EQ(pixel_at(pic, 639, y), 7) << y;
    for (int x = 1; x < 639; ++x) EXPECT_EQ(pixel_at(pic, x, 330), 7) << x;
    // Cells that fit are drawn: the corner cell at (396, 158).
    EXPECT_EQ(pixel_at(pic, 396, 158), 15);
    EXPECT_EQ(pixel_at(pic, 410, 168), 1);
    EXPECT_EQ(pixel_at(pic, 410, 168 + 14 * 11), 1); // row 11 is the last that fits
    EXPECT_EQ(pixel_at(pic, 634, 168), 0);           // column 13 would cross the frame
    // Each even row has 14 N cells; the numbers of those left out still count.
    EXPECT_EQ(r.trace_find("own \"14\""), -1);
    EXPECT_GE(r.trace_find("398 160 15 own \"1\""), 0);
    EXPECT_GE(r.trace_find("398 188 15 own \"15\""), 0);
}

TEST(LibrarySession, BadLibrariesGetTheirMessages) {
    std::string garbage;
    uint32_t v = 12345;
    for (int i = 0; i < 5000; ++i) {
        v = v * 1103515245u + 12345u;
        char c = static_cast<char>(v >> 24);
        garbage += c == '+' ? '-' : c;
    }
    struct Case {
        const char* name;
        std::string library;
        const char* message;
    } cases[] = {
        {"missing", "", "Ytn ,b,kbjntrb hti/njr !"},
        {"garbage", garbage, "Jncencndetn hfpltkbntkm @++++++++++@ d rfnfkjut hti/njr !"},
        {"absurd", "+++\n1 - 999999999999 && 77777777777777\n N O O\n\n",
         "Hfpvths hti/nrb ds[jlzn pf lbfgfpjy 1-25&&1-23 !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Browse grid 1, then list the catalogue.
        const HeadlessRun r = run_with_library(
            c.name, c.library,
            grid_menu_keys("2") + "Enter wait 1 Enter wait 1 \"3\" wait 1 Enter wait 1 \"0\"");
        ASSERT_EQ(r.status, 0) << r.stderr_text;
        EXPECT_GE(r.trace_find(std::string("10 336 15 own \"") + c.message + "\""), 0);
    }
}

TEST(LibrarySession, LongLinesAreReadInPiecesOf127) {
    // A 1000-digit catalogue line is several entries; a row line of 3000
    // characters is many rows of 63 cells.
    const std::string lib = std::string(1000, '5') + "\n" + std::string(700, 'x') +
                            "\n+++\n1 - 3 && 1\n" + std::string(3000, 'N') + "\n\n";
    const HeadlessRun r = run_with_library(
        "long", lib, grid_menu_keys("3") + "Enter wait 1 \"2\" wait 1 Enter wait 1 Esc");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string piece = "8 30 15 own \"" + std::string(78, '5') + "\"";
    int at = expect_line(r, piece);
    for (int line = 4; line <= 10; ++line)
        at = expect_line(
            r, "8 " + std::to_string(10 * line) + " 15 own \"" + std::string(78, '5') + "\"", at);
    // 7 pieces of 127 and the rest: the foot comes after the eighth.
    at = expect_line(r, "156 115 15 own \"Yjvth hti/nrb - Hfpvth gj { && Hfpvth gj E\"", at);
    expect_line(r, "10 20 15 own \"Hti/nrf 1&\"", at);
    EXPECT_EQ(r.trace_find("xxx"), -1);
}

} // namespace

namespace {

// GRATING.NET linked to a device that never ends: listing, browsing and
// loading each stop with the read-error message, and the program goes on.
TEST(LibrarySession, ALibraryThatNeverEndsIsAReadError) {
    const std::string folder = make_test_folder("endless");
    std::filesystem::create_symlink("/dev/zero", folder + "/GRATING.NET");
    const std::string error = "10 336 15 own \"Jib,rf xntybz !\"";
    const HeadlessRun r =
        run_headless(folder, grid_menu_keys("3") + "wait 1 Space \"2\" wait 1 \"1\" Enter wait 1 "
                                                   "Space \"0\" wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const int listing = expect_line(r, error);
    expect_line(r, error, listing + 1);
    EXPECT_NE(r.trace_find("Hti/nrf ("), -1);
}

} // namespace
