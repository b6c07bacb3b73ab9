// The answer lists of a crossword built in memory: justified lines, the page
// break between the lists, and the printer's pages.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "crossword/hardcopy.h"
#include "crossword/word_lists.h"
#include "grids/screen_fixture.h"
#include "grids/slots.h"

namespace {

struct Drawn {
    int x, y, colour;
    std::string text;
};

// Picks the drawn texts out of a trace and keeps their order, so a smaller index in the result
// means drawn earlier. The tests rely on this to tell one page from the next.
std::vector<Drawn> texts_of(const std::string& trace) {
    std::vector<Drawn> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        Drawn d{};
        char font[8];
        int used = 0;
        // %n is not counted by sscanf, so a full match returns 4. Lines of another shape, such as
        // other events in the trace, are passed over.
        if (std::sscanf(line.c_str(), "%d %d %d %7s %n", &d.x, &d.y, &d.colour, font, &used) != 4)
            continue;
        const size_t q = line.find('"');
        if (q == std::string::npos) continue;
        // Takes everything from the first quote to the last character of the line, which is the
        // closing quote, so quotes inside the text survive. With the opening quote at 10 and a
        // line of 14 characters, 14 - 10 - 2 = 2 characters are taken.
        d.text = line.substr(q + 1, line.size() - q - 2);
        out.push_back(d);
    }
    return out;
}

class WordLists : public GridScreen {
  protected:
    // across slots, then down ones, all of 13 letters, each starting at a numbered cell of its own.
    void build(int across, int down) {
        clear_grid_cells();
        grid.row_count = MAX_ROWS;
        for (int16_t& w : grid.row_width) w = MAX_COLUMNS;
        std::memset(&slot_table, 0, sizeof slot_table);
        slot_table.slot_count = static_cast<int16_t>(across + down);
        for (int s = 0; s < across + down; ++s) {
            slot_table.direction[s] = s < across ? ACROSS : DOWN;
            slot_table.length[s] = 13;
            // Starts go down ten rows, then move two columns right: slot 9 starts at row 9, column
            // 0, slot 10 at row 0, column 2, and slot 56 at row 6, column 10. No two slots share a
            // start.
            slot_table.row[s] = static_cast<int16_t>(s % 10);
            slot_table.column[s] = static_cast<int16_t>(2 * (s / 10));
            cell_at(slot_table.column[s], slot_table.row[s]) = CELL_NUMBERED;
            for (int k = 0; k < 13; ++k) slot_table.pattern[k][s] = static_cast<uint8_t>('A' + k);
        }
        grid.grid_source = GRID_FROM_LIBRARY;
    }
    std::vector<Drawn> run_answers(const std::string& keys, bool printer) {
        start(keys);
        output_to_printer = printer;
        bool ran_out = false;
        // A script that runs out of keys throws from inside the output. Catching it here lets the
        // global printer switch be reset and the trace be collected before the test is marked as
        // failed.
        try {
            output_answer_lists();
        } catch (const ScriptEnded&) {
            ran_out = true;
        }
        output_to_printer = false;
        EXPECT_FALSE(ran_out) << "the output waited for a key the script did not have";
        // The raw trace is kept too, because the printer's bytes are not among the parsed texts.
        trace_text_ = finish();
        return texts_of(trace_text_);
    }
    std::string trace_text_;
};

// Gives the first match in drawing order, or -1 when there is none.
int index_of(const std::vector<Drawn>& d, int x, int y, const std::string& text) {
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i].x == x && d[i].y == y && d[i].text == text) return static_cast<int>(i);
    return -1;
}

} // namespace

TEST_F(WordLists, AcrossListEndingBelow280PutsTheDownListOnANewPage) {
    build(54, 3);
    // The first Enter answers the hint at the end of the across page, the second the wait after
    // the down list.
    const std::vector<Drawn> d = run_answers("Enter Enter", false);
    const int hint = index_of(d, 42, 336, "- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&");
    ASSERT_GE(hint, 0);
    EXPECT_GE(index_of(d, 8, 8, "Gj ujhbpjynfkb%"), 0);
    // Both headings stand at (8, 8), so the down list has begun a new page. Its index must also be
    // greater than that of the hint, which closes the page before.
    const int down = index_of(d, 8, 8, "Gj dthnbrfkb%");
    EXPECT_GT(down, hint);
    // Lines of the across list: each justified one ends in column 76 (x = 616).
    int last_y = 0, justified = 0;
    for (int i = 0; i < hint; ++i) {
        // Colour 14 marks the lines of the lists, which leaves the heading and the hint out of the
        // count.
        if (d[static_cast<size_t>(i)].colour != 14) continue;
        last_y = std::max(last_y, d[static_cast<size_t>(i)].y);
        // A blank at the right edge would not show that the line reaches it, so only a visible
        // sign counts.
        if (d[static_cast<size_t>(i)].x == 616 && d[static_cast<size_t>(i)].text != " ")
            ++justified;
    }
    EXPECT_EQ(last_y, 292);
    EXPECT_EQ(justified, 13) << "all lines but the last";
    // The last line is drawn as it stands, in one piece.
    bool last_whole = false;
    for (int i = 0; i < hint; ++i)
        if (d[static_cast<size_t>(i)].y == 292 && d[static_cast<size_t>(i)].x == 16 &&
            d[static_cast<size_t>(i)].text.size() > 1)
            last_whole = true;
    EXPECT_TRUE(last_whole);
}

TEST_F(WordLists, WithThePrinterTheLastPageIsPrintedAndNoKeyAwaited) {
    build(12, 4);
    // A long wait keeps the script alive while the bands look for Esc; no key is given.
    const std::vector<Drawn> d = run_answers("wait 100000", true);
    int down_heading = -1;
    // The heading is sought by its text and left edge alone, as its height depends on how long the
    // across list is.
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i].x == 8 && d[i].text == "Gj dthnbrfkb%") down_heading = static_cast<int>(i);
    ASSERT_GE(down_heading, 0);
    int across_end = 0;
    for (int i = 0; i < down_heading; ++i)
        if (d[static_cast<size_t>(i)].colour == 14)
            across_end = std::max(across_end, d[static_cast<size_t>(i)].y);
    // Twelve across words leave room on the page, so the down heading follows 32 pixels below the
    // last across line instead of starting again at y = 8.
    EXPECT_EQ(d[static_cast<size_t>(down_heading)].y, across_end + 32);
    size_t resets = 0;
    // The trace writes control bytes as escape text, hence the doubled backslashes. The sequence
    // is ESC @, which resets the printer, then ESC A with 8, which sets the line spacing; it is
    // counted once for each hardcopy.
    for (size_t at = trace_text_.find("\\x1B@\\x1BA\\x08"); at != std::string::npos;
         at = trace_text_.find("\\x1B@\\x1BA\\x08", at + 1))
        ++resets;
    EXPECT_EQ(resets, 1u) << "one hardcopy, after the down list";
}

TEST_F(WordLists, EscAtAPageEndEndsTheOutput) {
    build(54, 3);
    // The same lists as in the test of the new page, but the hint is answered with Esc, so the
    // second page must never begin.
    const std::vector<Drawn> d = run_answers("Esc", false);
    const int hint = index_of(d, 42, 336, "- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&");
    ASSERT_GE(hint, 0);
    for (size_t i = static_cast<size_t>(hint) + 1; i < d.size(); ++i)
        EXPECT_NE(d[i].colour, 14) << "nothing more of the lists: " << d[i].text;
    EXPECT_EQ(index_of(d, 8, 8, "Gj dthnbrfkb%"), -1);
}
