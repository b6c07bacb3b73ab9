// The grid generator run by the program itself, headless with a fixed seed:
// the size dialogue, the summary lines, the NET file, Esc and F2 during a
// generation, and the composition that works on the grid made.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Main menu entry 3, grid menu entry 1: the size prompt.
std::string generator_keys() {
    return std::string(STARTUP_KEYS) + "\"3\" wait 1 \"1\" wait 1 ";
}
// A size typed and time enough for the grid to be made.
std::string size_keys(const std::string& size) {
    return "\"" + size + "\" Enter wait 36000000 ";
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Checks the NET file of a grid of w x h cells; gives its rows of cell codes.
std::vector<std::string> expect_net(const std::string& folder, int w, int h) {
    const std::string text = read_file_text(folder + "/NET");
    const std::string header =
        "\nNN - " + std::to_string(w) + " && " + std::to_string(h) + "\n-------------\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(lines.size(), static_cast<size_t>(h + 3));
    std::vector<std::string> rows;
    for (size_t i = 3; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        EXPECT_EQ(l.size(), static_cast<size_t>(2 * w)) << i;
        std::string row;
        for (size_t x = 0; x + 1 < l.size(); x += 2) {
            EXPECT_EQ(l[x], ' ');
            row += l[x + 1];
        }
        rows.push_back(row);
    }
    return rows;
}

// Colour inside cell (x, y) of a grid drawn from this origin.
uint8_t cell_colour(const std::vector<uint8_t>& pic, int ox, int oy, int x, int y) {
    return pixel_at(pic, ox + 18 * x + 16, oy + 14 * y + 12);
}

TEST(GeneratorSession, SizesSummariesAndTheNetFile) {
    const std::string folder = make_test_folder("generator_sizes");
    const HeadlessRun r =
        run_headless(folder, generator_keys() + size_keys("15 13") + "snap g1 " +
                                 size_keys("12 11.") + size_keys("") + "Esc wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    int at = r.trace_find("10 336 15 own \"Hfpvths (\"");
    ASSERT_GE(at, 0);
    at = r.trace_find("10 336 15 own \"Utythfwbz\"", at);
    ASSERT_GE(at, 0);
    EXPECT_GE(r.trace_find("90 336 15 own \"&\"", at), 0);
    at = r.trace_find("10 20 15 own \"Hti/nrf % 15 [ 13 \"", at);
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.trace_find("10 40 15 own \"   Ckjd % ", at), at + 1);
    const std::string strict_slots = r.trace[static_cast<size_t>(at + 1)];
    EXPECT_EQ(strict_slots.substr(strict_slots.size() - 2), " \"") << strict_slots;
    EXPECT_GE(r.trace_find("10 336 15 own \"Hfpvths (\"", at), 0);
    // The dot relaxes the crossings, and both summary lines say so.
    at = r.trace_find("10 20 15 own \"Hti/nrf % 12 [ 11&\"", at);
    ASSERT_GE(at, 0);
    const std::string slots = r.trace[static_cast<size_t>(at + 1)];
    EXPECT_EQ(slots.rfind("10 40 15 own \"   Ckjd % ", 0), 0u) << slots;
    EXPECT_EQ(slots.substr(slots.size() - 2), "&\"") << slots;
    // An empty answer makes the last size again.
    EXPECT_GE(r.trace_find("10 20 15 own \"Hti/nrf % 12 [ 11&\"", at + 1), 0);
    expect_net(folder, 12, 11);

    // The first grid on the screen: the cells mirror left-right and top-bottom.
    const auto pic = r.picture("g1");
    ASSERT_FALSE(pic.empty());
    const int ox = 405 - 9 * 15, oy = 165 - 7 * 13;
    int letters = 0;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 13; ++y) {
            const uint8_t c = cell_colour(pic, ox, oy, x, y);
            letters += c == 1;
            EXPECT_TRUE(c == 0 || c == 1 || c == 8) << x << "," << y;
            EXPECT_EQ(c, cell_colour(pic, ox, oy, 14 - x, y)) << x << "," << y;
            EXPECT_EQ(c, cell_colour(pic, ox, oy, x, 12 - y)) << x << "," << y;
        }
    EXPECT_GT(letters, 40);
}

TEST(GeneratorSession, ANetFileThatCannotBeWrittenIsSkipped) {
    const std::string folder = make_test_folder("generator_no_net");
    fs::create_directories(folder + "/NET");
    const HeadlessRun r =
        run_headless(folder, generator_keys() + size_keys("11 11") + "Esc wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const int done = r.trace_find("10 20 15 own \"Hti/nrf % 11 [ 11 \"");
    ASSERT_GE(done, 0);
    // The next thing on the status line is the size prompt: no message.
    EXPECT_EQ(r.trace_find("10 336 15 own", done),
              r.trace_find("10 336 15 own \"Hfpvths (\"", done));
    EXPECT_TRUE(fs::is_directory(folder + "/NET"));
}

TEST(GeneratorSession, AnEmptyFirstAnswerMakesNineteenByNineteen) {
    const std::string folder = make_test_folder("generator_default");
    const HeadlessRun r =
        run_headless(folder, generator_keys() + "Enter wait 36000000 Esc wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_GE(r.trace_find("10 20 15 own \"Hti/nrf % 19 [ 19 \""), 0);
    const std::vector<std::string> rows = expect_net(folder, 19, 19);
    // Mirror images but, unlike a square typed as one number, not about the diagonal.
    bool diagonal = true;
    for (int x = 0; x < 19; ++x)
        for (int y = 0; y < 19; ++y) {
            auto cls = [&](int cx, int cy) {
                const char c = rows[static_cast<size_t>(cy)][static_cast<size_t>(cx)];
                return c == 'O' ? 'N' : c;
            };
            EXPECT_EQ(cls(x, y), cls(18 - x, y));
            EXPECT_EQ(cls(x, y), cls(x, 18 - y));
            diagonal &= cls(x, y) == cls(y, x);
        }
    EXPECT_FALSE(diagonal);
}

TEST(GeneratorSession, EscGivesUpASizeAndTheCompositionUsesTheGridMade) {
    const std::string folder = make_test_folder("generator_esc");
    for (const auto& f : fs::directory_iterator(std::string(VK_BINARY_DIR) + "/share"))
        fs::copy_file(f.path(), folder + "/" + f.path().filename().string());
    const HeadlessRun r = run_headless(
        folder, generator_keys() + size_keys("11 11") + "\"25 23\" Enter ahead Esc wait 1 " +
                    "snap given_up Esc wait 1 \"0\" wait 1 \"2\" wait 1 snap menu " +
                    "\"5\" wait 3600000 \"4\" wait 1 snap editor Esc wait 1 \"0\" wait 1");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    // The size given up wrote nothing: NET still holds the 11 x 11 grid.
    const std::vector<std::string> rows = expect_net(folder, 11, 11);
    EXPECT_EQ(r.trace_find("Hti/nrf % 25 [ 23"), -1);
    // The composition menu names the generated grid and fills it to the end.
    EXPECT_GE(r.trace_find("84 43 15 own \"1& Hti/nrf       DFHBFYN\""), 0);
    EXPECT_GE(r.trace_find("10 336 15 own \"UJNJDJ !\""), 0);
    // The editor shows that grid, filled.
    const auto pic = r.picture("editor");
    ASSERT_FALSE(pic.empty());
    const int ox = 405 - 9 * 11, oy = 165 - 7 * 11;
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 11; ++y) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            const uint8_t colour = cell_colour(pic, ox, oy, x, y);
            if (c == 'N' || c == 'O')
                EXPECT_EQ(colour, 4) << x << "," << y;
            else
                EXPECT_EQ(colour, c == '.' ? 8 : 0) << x << "," << y;
        }
}

TEST(GeneratorSession, F2DuringAGenerationStopsTheTuneAndStartsItAgain) {
    const std::string folder = make_test_folder("generator_f2");
    const HeadlessRun r = run_headless(
        folder, generator_keys() + "\"25 23\" Enter wait 500 ahead F2 wait 4000 ahead F2 " +
                    "wait 36000000 Esc wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const int start = r.trace_find("10 336 15 own \"Utythfwbz\"");
    const int done = r.trace_find("10 20 15 own \"Hti/nrf % 25 [ 23 \"");
    ASSERT_GE(start, 0);
    ASSERT_GT(done, start);
    // Tones before F2, a silence of the four seconds between the two F2s,
    // tones again after it, while the attempts go on.
    long last = -1, longest_gap = 0;
    int tones_after_gap = 0;
    for (int i = start; i < done; ++i) {
        const std::string& l = r.trace[static_cast<size_t>(i)];
        const size_t t = l.find(" tone ");
        if (t == std::string::npos || l.find('"') != std::string::npos) continue;
        const long ms = std::stol(l.substr(0, t));
        if (last >= 0 && ms - last > longest_gap) {
            longest_gap = ms - last;
            tones_after_gap = 0;
        }
        ++tones_after_gap;
        last = ms;
    }
    EXPECT_GE(longest_gap, 3900);
    EXPECT_LE(longest_gap, 4600);
    EXPECT_GT(tones_after_gap, 10);
    // The finished grid rings its chime while the next size is asked.
    const int prompt = r.trace_find("10 336 15 own \"Hfpvths (\"", done);
    const int menu = r.trace_find("92 56 15 own", prompt);
    ASSERT_GT(prompt, done);
    EXPECT_GT(r.trace_find(" tone ", done), prompt);
    EXPECT_LT(r.trace_find(" tone ", done), menu);
}

} // namespace
