// The crossword menu's catalogue and device toggle, and the lists of a loaded
// crossword, as the trace and the pictures show them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "crossword/catalogue.h"
#include "crossword/crossword_fixture.h"

using namespace crs;

namespace {

// The same key as MENU, but sent in the crossword menu, where it opens the catalogue; its position
// in the script decides which menu gets it.
const std::string CATALOGUE = "\"4\" wait 1 ";
const std::string HINT = "42 336 15 own \"- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&\"";

// The name is padded on the left to ten characters, so the line for F001 has six blanks before it.
// The match includes them, and a name drawn left-aligned would not be found.
std::string name_line(int x, int y, const std::string& name) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%10s", name.c_str());
    return std::to_string(x) + " " + std::to_string(y) + " 15 rom8 \"" + shown + "\"";
}

int count(const HeadlessRun& r, const std::string& line) {
    return static_cast<int>(std::count(r.trace.begin(), r.trace.end(), line));
}

} // namespace

TEST(CrosswordMenuSession, CataloguePagesAfter196Names) {
    const std::string folder = prepare("catalogue_197");
    char name[16];
    // Written from F197 down, so that the order of creation cannot pass for the sorted order.
    for (int i = 197; i >= 1; --i) {
        std::snprintf(name, sizeof name, "/F%03d.CRS", i);
        write_file_text(folder + name, "Crswrd");
    }
    // The first Enter turns to the second page, which is then snapped; the second Enter leaves the
    // catalogue.
    const HeadlessRun r =
        run(folder, MENU + CATALOGUE + "Enter wait 1 snap end Enter wait 1 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(count(r, HINT), 1);
    const int first = r.trace_find(name_line(20, 30, "F001"));
    // A page has 7 columns 80 apart and 28 rows 10 apart, which makes 196 names. F196 has index
    // 195: row 195 / 7 = 27 gives y = 30 + 270, column 195 % 7 = 6 gives x = 20 + 480. F197 starts
    // again in the first cell.
    const int last_of_page = r.trace_find(name_line(500, 300, "F196"));
    const int hint = r.trace_find(HINT);
    const int next_page = r.trace_find(name_line(20, 30, "F197"));
    // trace_find gives -1 for a line that is absent. With the first index at 0 or more, the rising
    // chain below also proves that the other three were found.
    ASSERT_GE(first, 0);
    EXPECT_LT(first, last_of_page);
    EXPECT_LT(last_of_page, hint);
    EXPECT_LT(hint, next_page);
    // The closing bar lies below the one row of the second page.
    const std::vector<uint8_t> pic = r.picture("end");
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pixel_at(pic, 300, 40), 1);
    EXPECT_EQ(pixel_at(pic, 300, 57), 1);
    // F197 fills only the first cell, so at x = 300 the name cannot disturb the reading.
    EXPECT_NE(pixel_at(pic, 300, 35), 1);
}

TEST(CrosswordMenuSession, CatalogueShowsNamesSortedWithoutExtensionRightAligned) {
    const std::string folder = prepare("catalogue_8");
    // Eight names fill the seven columns and put one into a second row. The extension counts in
    // capitals, small letters or a mixture, and h keeps its small letter on the screen.
    for (const char* n : {"h.crs", "G.CRS", "F.Crs", "E.CRS", "D.CRS", "C.CRS", "B.CRS", "A.CRS"})
        write_file_text(folder + "/" + n, "Crswrd");
    write_file_text(folder + "/NOTES.TXT", "not listed");
    const HeadlessRun r = run(folder, MENU + CATALOGUE + "snap end Enter wait 1 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const char* order[] = {"A", "B", "C", "D", "E", "F", "G"};
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(r.trace_has(name_line(20 + 80 * i, 30, order[i]))) << i;
    EXPECT_TRUE(r.trace_has(name_line(20, 40, "h")));
    EXPECT_TRUE(r.trace_has("184 10 15 own \"R F N F K J U   D F H B F Y N J D\""));
    EXPECT_EQ(r.trace_find("NOTES"), -1);
    // The hint belongs to a page that has another after it, so a single page shows none.
    EXPECT_EQ(count(r, HINT), 0);
    const std::vector<uint8_t> pic = r.picture("end");
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pixel_at(pic, 300, 50), 1); // the bar: rows 50..67
    EXPECT_EQ(pixel_at(pic, 300, 67), 1);
    EXPECT_NE(pixel_at(pic, 300, 47), 1);
    EXPECT_EQ(pixel_at(pic, 300, 8), 1); // the heading's bar

    const HeadlessRun empty =
        run(prepare("catalogue_0"), MENU + CATALOGUE + "Enter wait 1 " + QUIT);
    EXPECT_TRUE(empty.trace_has("10 336 15 own \"D ntreotq lbhtrnjhbb ytn dfhbfynjd !\""));
}

// Names that DOS could not make: longer than the cells, or in another script.
TEST(CrosswordMenuSession, CatalogueKeepsEveryNameInsideItsCells) {
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        {"ZIMA.CRS", "ZIMA"},
        {"TENLETTERS.CRS", "TENLETTERS"},
        {"ELEVENCHARS.CRS", "ELEVENCHA~"},
        {"VERYLONGNAMEHERE.CRS", "VERYLONGN~"},
        {"\xD0\x94\xD0\x9E\xD0\x9C.CRS", "???"}, // ДОМ
        {"\xD0\x94\xD0\x9E\xD0\x9C_12345678.CRS", "???_12345~"},
        {"TAB\tX.CRS", "TAB?X"},
    };
    for (const auto& c : cases) EXPECT_EQ(catalogue_name(c.file), c.shown) << c.file;

    const std::string folder = prepare("catalogue_long");
    write_file_text(folder + "/SHORT.CRS", "Crswrd");
    write_file_text(folder + "/VERYLONGNAMEHERE.CRS", "Crswrd");
    write_file_text(folder + "/\xD0\x94\xD0\x9E\xD0\x9C.CRS", "Crswrd");
    write_file_text(folder + "/apple.crs", "Crswrd"); // small letters sort among the others
    const HeadlessRun r = run(folder, MENU + CATALOGUE + "Enter wait 1 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    // By byte value 'a' (97) would come after 'S' (83); first place shows that the order ignores
    // case.
    EXPECT_TRUE(r.trace_has(name_line(20, 30, "apple")));
    EXPECT_TRUE(r.trace_has(name_line(100, 30, "SHORT")));
    EXPECT_TRUE(r.trace_has(name_line(180, 30, "VERYLONGN~")));
    // The order is not taken from the shown text: '?' (63) would sort before the letters, yet this
    // name comes last.
    EXPECT_TRUE(r.trace_has(name_line(260, 30, "???")));
}

TEST(CrosswordMenuSession, DeviceToggleWritesItsLabelAndComesBack) {
    const HeadlessRun r = run(prepare("toggle"), MENU + "\"5\" wait 1 \"5\" wait 1 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const int printer = r.trace_find("\"5& Dsdjl    -   yf GHBYNTH  \"");
    ASSERT_GE(printer, 0);
    // The search starts at the line found before, so a label from an earlier drawing of the menu
    // does not count.
    EXPECT_GE(r.trace_find("\"5& Dsdjl    -   yf LBCGKTQ  \"", printer), 0);
    // Without a crossword the outputs say so and the menu comes back.
    const HeadlessRun none = run(prepare("no_output"), MENU + "\"6\" wait 1 Enter wait 1 " + QUIT);
    EXPECT_TRUE(none.trace_has("10 336 15 own \"Ytn dfhbfynf lkz dsdjlf !\""));
}

TEST(CrosswordMenuSession, ListsShowUnfilledAndUnknownWords) {
    const std::string folder = prepare("lists");
    ASSERT_EQ(run(folder, FILL + MENU + "\"2\" wait 1 \"FULL\" Enter wait 1 " + QUIT).status, 0);
    std::vector<uint8_t> b = bytes_of(folder + "/FULL.CRS");
    const int n = i16_at(b, 633);
    ASSERT_GE(n, 2);
    // Slot 0 loses its letters, slot 1 gets a word no dictionary has.
    size_t at = 641 + 18 * static_cast<size_t>(n);
    const int len0 = i16_at(b, 641), len1 = i16_at(b, 643);
    for (int k = 0; k < len0; ++k) b[at + 6 * size_t(k)] = '-';
    // Slot 1's records begin right after the 6 * len0 bytes of slot 0; a first slot of 5 letters
    // moves the offset by 30.
    at += 6 * size_t(len0);
    for (int k = 0; k < len1; ++k) b[at + 6 * size_t(k)] = 'Q';
    write_file_text(folder + "/ODD.CRS", std::string(b.begin(), b.end()));
    const HeadlessRun r =
        run(folder, MENU + "\"1\" wait 1 \"ODD\" Enter wait 1 Enter wait 1 " +
                        "\"8\" wait 1 snap clues Enter wait 1 \"9\" wait 1 Enter wait 1 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    // Two views of the trace: text keeps whole lines with their blanks, for entries looked up in
    // one piece, and shown joins the drawn characters without blanks, for headings spread over
    // many lines.
    std::string text, shown;
    for (const std::string& l : r.trace) {
        text += l + "\n";
        // A justified line is drawn a character at a time: what it shows,
        // without its blanks.
        const size_t q = l.find(" own \"");
        if (q == std::string::npos) continue;
        // The start skips the six characters of the marker, and the end leaves out the closing
        // quote.
        for (size_t i = q + 6; i + 1 < l.size(); ++i)
            if (l[i] != ' ') shown += l[i];
    }
    EXPECT_NE(shown.find("YTJGHTLTKTYJ&"), std::string::npos);
    EXPECT_NE(shown.find("YTNDCKJDFHT&"), std::string::npos);
    EXPECT_NE(text.find("& " + std::string(static_cast<size_t>(len0), '-') + "& "),
              std::string::npos);
    EXPECT_NE(text.find("& " + std::string(static_cast<size_t>(len1), 'Q') + "& "),
              std::string::npos);
    EXPECT_TRUE(r.trace_has("8 8 15 own \"GJ UJHBPJYNFKB%\""));
    EXPECT_GE(r.trace_find("own \"GJ DTHNBRFKB%\""), 0);
    EXPECT_TRUE(r.trace_has("8 8 15 own \"Gj ujhbpjynfkb%\""));
}

TEST(CrosswordMenuSession, TabTypedAheadAddsTheMakerMarkAndOtherKeysAreSwallowed) {
    const std::string folder = prepare("maker_mark");
    const HeadlessRun r =
        run(folder, FILL + MENU + "\"6\" wait 1 ahead Tab wait 1 snap mark Enter wait 1 " +
                        "\"7\" wait 1 ahead \"x\" wait 1 snap plain Enter wait 1 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string notice = "28 311 14 own \"Rhjccdjhl cjcnfdkty d 2026 u&\"";
    // Tab is sent in the first output alone, so a second notice would mean that "x" had the same
    // effect.
    EXPECT_EQ(count(r, notice), 1);
    const std::vector<uint8_t> mark = r.picture("mark"), plain = r.picture("plain");
    ASSERT_FALSE(mark.empty());
    ASSERT_FALSE(plain.empty());
    // Counts the points of colour 14 in a box 9 wide and 7 high. Of its 63 points exactly 28
    // belong to the mark, so a missing point fails as well as an extra one.
    int points = 0;
    for (int y = 310; y < 317; ++y)
        for (int x = 12; x < 21; ++x) points += pixel_at(mark, x, y) == 14;
    EXPECT_EQ(points, 28);
    EXPECT_NE(pixel_at(plain, 12, 310), 14);
    // The swallowed "x" did not end the wait: Enter did, and the menu came back.
    EXPECT_GE(r.trace_find("\"0& Ds[jl                    \"", r.trace_find("gjkyjq")), 0);
}
