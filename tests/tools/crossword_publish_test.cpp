// The publishing commands of veldorankis-crossword, run as a user runs them
// on crossword files made through the library: the ipuz is read back by a
// strict reader of the test's own (ipuz_check.py), the PDF by poppler's
// tools, the SVG by python's XML parser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "composition/eager_machine.h"
#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "composition/fixture_dictionary.h"
#include "composition/fixture_files.h"
#include "composition/word_search.h"
#include "crossword/crossword_file.h"
#include "grids/grid_builder.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/random.h"
#include "support/command_run.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

const std::string CHECKER = VK_SOURCE_DIR "/tests/tools/ipuz_check.py";
// Readers and the browser driver of tests/web, installed by scripts/bootstrap.
const std::string WEB = VK_SOURCE_DIR "/tests/web/";
// What a script of tests/web exits with when there is no chromium to drive.
constexpr int NO_BROWSER = 77;
const std::string SHARE = std::string(VK_BINARY_DIR) + "/share";

using Result = CommandResult;

Result tool(const std::string& args) {
    return run_command(std::string(VK_CROSSWORD_TOOL) + " " + args);
}

std::string q(const std::string& path) {
    return "'" + path + "'";
}

std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Every run of white space (no-break spaces too) as one blank, so that line
// breaks of a justified text do not matter.
std::string flattened(std::string text) {
    // A word hyphenated at a line's end reads as one word again.
    for (size_t at; (at = text.find("\u00AD\n")) != std::string::npos;) text.erase(at, 3);
    for (size_t at; (at = text.find("\u00A0")) != std::string::npos;) text.replace(at, 2, " ");
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (!space)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// A grid with rows of three widths (the middle one has a block and ends
// early): across 1 ЛУЖА, 3 СУКНО; down 1 ЛЕС, 2 ЖУК. '-' in letters leaves
// that cell free.
//   Л У Ж А
//   Е # У
//   С У К Н О
Crossword ragged_crossword(const std::vector<std::string>& letters) {
    set_grid({"NONO", "O.O", "NOOOO"});
    EXPECT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_table.slot_count, 4);
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            const CellPos c = slot_cell(s, k);
            const char l = letters[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)];
            slot_table.pattern[k][s] = static_cast<uint8_t>(l == '-' ? FREE_MARK : l);
            // The user typed in the У of ЛУЖА and the К where СУКНО meets ЖУК.
            if ((c.x == 1 && c.y == 0) || (c.x == 2 && c.y == 2))
                slot_table.fixed_letters[k][s] = static_cast<uint8_t>(l);
        }
    reset_fill_state();
    grid.grid_source = GRID_FROM_LIBRARY;
    return current_crossword();
}

const std::vector<std::string> FILLED = {"KE:F", "T.E", "CERYJ"};

// The dictionary of the ragged grid, with clues typed as the program stores
// them (Russian on a Latin keyboard), one of them starting in small letters.
void write_ragged_dictionary(const std::string& base) {
    fixture::Sections s;
    s[0] = {{"KTC", "Vyjuj lthtdmtd$ hjof&"}, {":ER", "Yfctrjvjt #1("}, {"RJN", "Pdthm"}};
    s[1] = {{"KE:F", "djlf yf ljhjut^ gjckt lj;lz&"}};
    s[2] = {{"CERYJ", "Gkjnyfz nrfym ~ithcnm`"}};
    ASSERT_TRUE(fixture::write_dictionary(base, s));
}

const std::vector<std::string> RAGGED_CLUES = {
    "A 1 ЛУЖА\tВода на дороге, после дождя.",
    "A 3 СУКНО\tПлотная ткань (шерсть)",
    "D 1 ЛЕС\tМного деревьев; роща.",
    "D 2 ЖУК\tНасекомое №1?",
};

// A folder with the ragged crossword as NAME.CRS and its dictionary as
// words.wrd/words.dsc (small letters: found as the program finds names).
std::string ragged_folder(const std::string& name, const std::vector<std::string>& letters) {
    const std::string dir = make_test_folder(name);
    EXPECT_TRUE(write_crossword_file(dir + "/ZIMA.CRS", ragged_crossword(letters)));
    write_ragged_dictionary(dir + "/dict");
    fs::rename(dir + "/dict.WRD", dir + "/words.wrd");
    fs::rename(dir + "/dict.DSC", dir + "/words.dsc");
    return dir;
}

} // namespace

TEST(PublishIpuz, RaggedGridWithFixedLettersReadsBackExactly) {
    const std::string dir = ragged_folder("ipuz_ragged", FILLED);
    const Result r = tool("ipuz " + q(dir + "/ZIMA.CRS"));
    ASSERT_EQ(r.status, 0) << r.output;
    const Result check = run_command("python3 " + q(CHECKER) + " " + q(dir + "/ZIMA.ipuz"));
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(lines_of(check.output), RAGGED_CLUES);

    // Outside a shorter row: null; blocks '#'; the title is the file's name.
    const Result grid = run_command("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                                    "print(json.dumps([d['title'], d['puzzle'], d['solution']], "
                                    "ensure_ascii=False, separators=(',', ':')))\" " +
                                    q(dir + "/ZIMA.ipuz"));
    ASSERT_EQ(grid.status, 0) << grid.output;
    EXPECT_EQ(grid.output, "[\"ZIMA\",[[1,0,2,0,null],[0,\"#\",0,null,null],[3,0,0,0,0]],"
                           "[[\"Л\",\"У\",\"Ж\",\"А\",null],[\"Е\",\"#\",\"У\",null,null],"
                           "[\"С\",\"У\",\"К\",\"Н\",\"О\"]]]\n");
}

TEST(PublishIpuz, IncompleteSlotIsRefusedUnlessAllowed) {
    // Н of СУКНО missing: only 3 across is incomplete.
    const std::string dir = ragged_folder("ipuz_incomplete", {"KE:F", "T.E", "CER-J"});
    const std::string crs = q(dir + "/ZIMA.CRS");
    Result r = tool("ipuz " + crs);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("3 across (СУК-О)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("1 across"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir + "/ZIMA.ipuz"));

    r = tool("ipuz --allow-incomplete " + crs);
    ASSERT_EQ(r.status, 0) << r.output;
    const Result c = run_command("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                                 "print(d['solution'][2], d['clues']['Across'][1])\" " +
                                 q(dir + "/ZIMA.ipuz"));
    EXPECT_EQ(c.output, "['С', 'У', 'К', 0, 'О'] [3, 'НЕ ОПРЕДЕЛЕНО.']\n");
}

TEST(PublishIpuz, RoundTripOfALibraryGridFilledByTheProgram) {
    if (!fs::exists(SHARE + "/WORDS.WRD")) GTEST_SKIP() << "no default dictionary was built";
    const std::string dir = make_test_folder("ipuz_library");
    for (const char* name : {"WORDS.WRD", "WORDS.DSC"})
        fs::copy_file(SHARE + "/" + name, dir + "/" + name);

    // Grid 3 of the library, filled headless as the composition fills it.
    start_eager_fill_screen();
    show_letters = false;
    step_mode = false;
    search_memory = SearchMemory{};
    ASSERT_TRUE(open_fixture_dictionary(dir + "/WORDS"));
    library_file = std::fopen(VK_SOURCE_DIR "/data/GRATING.NET", "r");
    ASSERT_NE(library_file, nullptr);
    library_present = true;
    grid.grid_number = 3;
    grid.grid_source = GRID_NONE;
    seed_random(7);
    fill_grid();
    close_fixture_dictionary();
    std::fclose(library_file);
    library_file = nullptr;
    library_present = false;
    set_machine(nullptr);
    ASSERT_EQ(fill_state.placed_count, slot_table.slot_count);
    const Crossword c = current_crossword();
    ASSERT_TRUE(write_crossword_file(dir + "/LIBRARY.CRS", c));

    const Result r = tool("ipuz " + q(dir + "/LIBRARY.CRS") + " -o " + q(dir + "/out.ipuz"));
    ASSERT_EQ(r.status, 0) << r.output;
    const Result check = run_command("python3 " + q(CHECKER) + " " + q(dir + "/out.ipuz"));
    ASSERT_EQ(check.status, 0) << check.output;

    // The dictionary's own words and texts, as the word-list tool exports them.
    const Result list = run_command(std::string(VK_WORDS_TOOL) + " export " + q(dir + "/WORDS"));
    ASSERT_EQ(list.status, 0);
    std::map<std::string, std::string> clue_of;
    for (const std::string& l : lines_of(list.output)) {
        const size_t tab = l.find('\t');
        if (tab != std::string::npos) clue_of.emplace(l.substr(0, tab), l.substr(tab + 1));
    }
    const std::vector<std::string> got = lines_of(check.output);
    ASSERT_EQ(got.size(), static_cast<size_t>(c.slot_table.slot_count));
    for (const std::string& l : got) {
        SCOPED_TRACE(l);
        const size_t sp = l.find(' ', 2), tab = l.find('\t');
        ASSERT_NE(tab, std::string::npos);
        // Small letters of the answer: python is the independent converter here.
        const Result low =
            run_command("python3 -c \"import sys; print(sys.argv[1].lower(), end='')\" " +
                        q(l.substr(sp + 1, tab - sp - 1)));
        const auto it = clue_of.find(low.output);
        ASSERT_NE(it, clue_of.end()) << "no such dictionary word";
        const Result cap = run_command("python3 -c \"import sys; t=sys.argv[1].strip(); "
                                       "print(t[:1].upper() + t[1:], end='')\" " +
                                       q(it->second));
        EXPECT_EQ(l.substr(tab + 1), cap.output);
    }
}

// Black pixels of a page rendered at dpi.
long black_pixels(const std::string& pdf, int page, int dpi, const std::string& dir) {
    const Result pgm = run_command("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f " +
                                   std::to_string(page) + " -l " + std::to_string(page) + " " +
                                   pdf + " " + q(dir + "/page"));
    EXPECT_EQ(pgm.status, 0) << pgm.output;
    std::istringstream in(file_text(dir + "/page.pgm"));
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    EXPECT_EQ(magic, "P5");
    std::string pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    long black = 0;
    for (const char px : pixels) black += static_cast<unsigned char>(px) < 40;
    return black;
}

// The largest grid: 12 rows of five 4-letter slots, each word with a clue
// of its own ("Подсказка номер N для проверки переноса строк."), as
// LONG.CRS with its WORDS.
std::string long_folder(const std::string& name) {
    const std::string dir = make_test_folder(name);
    std::vector<std::string> rows;
    for (int y = 0; y < MAX_ROWS; ++y)
        rows.push_back(y % 2 ? std::string(MAX_COLUMNS, '.') : "NOOO.NOOO.NOOO.NOOO.NOOO.");
    clear_grid_cells();
    for (int y = 0; y < MAX_ROWS; ++y) {
        for (int x = 0; x < MAX_COLUMNS; ++x)
            cell_at(x, y) =
                static_cast<uint8_t>(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
        grid.row_width[y] = MAX_COLUMNS;
    }
    grid.row_count = MAX_ROWS;
    EXPECT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_table.slot_count, 60);
    fixture::Sections words;
    fixture::generate_words(words, {0, 60}, 5);
    EXPECT_EQ(words[1].size(), 60u);
    for (int16_t s = 0; s < 60; ++s) {
        auto& e = words[1][static_cast<size_t>(s)];
        for (int16_t k = 0; k < 4; ++k)
            slot_table.pattern[k][s] = static_cast<uint8_t>(e.word[static_cast<size_t>(k)]);
        e.clue = "gjlcrfprf yjvth " + std::to_string(s + 1) + " lkz ghjdthrb gthtyjcf cnhjr&";
    }
    reset_fill_state();
    grid.grid_source = GRID_FROM_LIBRARY;
    EXPECT_TRUE(write_crossword_file(dir + "/LONG.CRS", current_crossword()));
    EXPECT_TRUE(fixture::write_dictionary(dir + "/WORDS", words));

    return dir;
}

// Where pdftotext finds each word of a page: {text, xMin, yMin, xMax} in points.
struct PlacedWord {
    std::string text;
    double x0, y0, x1;
};

std::vector<PlacedWord> placed_words(const std::string& pdf, int page) {
    const Result r = run_command("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                 std::to_string(page) + " " + pdf + " -");
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<PlacedWord> out;
    for (const std::string& l : lines_of(r.output)) {
        double x0, y0, x1, y1;
        if (std::sscanf(l.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                        &x0, &y0, &x1, &y1) != 4)
            continue;
        const size_t open = l.find('>'), close = l.rfind("</word>");
        out.push_back({l.substr(open + 1, close - open - 1), x0, y0, x1});
    }
    return out;
}

TEST(PublishPdf, HeaderGridCluesAndTheAnswersAsKeyPageOrNone) {
    const std::string dir = ragged_folder("pdf", FILLED);
    struct Case {
        const char* args;
        int pages;
        const char* answers_page; // where "Ответы" and the answers stand; "" for nowhere
    };
    const Case cases[] = {
        {"", 1, "1"},
        {"--answers key", 1, "1"},
        {"--answers page", 2, "2"},
        {"--answers none", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string pdf = q(dir + "/ZIMA.pdf");
        const Result r = tool("pdf " + q(dir + "/ZIMA.CRS") + " --author 'Анна Петрова' " +
                              "--copyright 'Газета «Вечер»' --date 2026-12-24 " + c.args);
        ASSERT_EQ(r.status, 0) << r.output;
        const Result info = run_command("pdfinfo " + pdf);
        EXPECT_NE(info.output.find("(A4)"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Pages:           " + std::to_string(c.pages)),
                  std::string::npos)
            << info.output;
        EXPECT_NE(info.output.find("Author:          Анна Петрова"), std::string::npos);

        const std::string first =
            flattened(run_command("pdftotext -f 1 -l 1 " + pdf + " -").output);
        // The title, author and date head the page, before the grid's numbers.
        EXPECT_EQ(first.find("ZIMA Анна Петрова · 24.12.2026 © Газета «Вечер» 1 "), 0u) << first;
        for (const char* text :
             {"По горизонтали 1. Вода на дороге, после дождя.", "3. Плотная ткань (шерсть).",
              "По вертикали 1. Много деревьев; роща.", "2. Насекомое №1?"})
            EXPECT_NE(first.find(text), std::string::npos) << text << " in " << first;
        if (*c.answers_page) {
            const std::string answers =
                flattened(run_command(std::string("pdftotext -f ") + c.answers_page + " -l " +
                                      c.answers_page + " " + pdf + " -")
                              .output);
            const size_t at = answers.find("Ответы");
            ASSERT_NE(at, std::string::npos) << answers;
            if (std::string(c.answers_page) == "1") {
                // The key stands at the foot of the page, under the clues.
                for (const PlacedWord& w : placed_words(pdf, 1))
                    if (w.text == "Ответы") {
                        EXPECT_GT(w.y0, 841.89 * 0.75);
                    }
            }
            for (const char* text : {"1. Лужа.", "3. Сукно.", "1. Лес.", "2. Жук."})
                EXPECT_NE(answers.find(text, at), std::string::npos) << text << " in " << answers;
        } else {
            EXPECT_EQ(first.find("Ответы"), std::string::npos) << first;
            EXPECT_EQ(first.find("Лужа"), std::string::npos) << first;
        }
        // The grid is drawn: at 36 dpi the block alone is 20 x 20 black pixels.
        EXPECT_GE(black_pixels(pdf, 1, 36, dir), 400);
    }
}

constexpr double MM = 72.0 / 25.4;

TEST(PublishPdf, CellSizePaperAndAHeavierFrame) {
    const std::string dir = ragged_folder("pdf_layout", FILLED);
    const std::string crs = q(dir + "/ZIMA.CRS"), pdf = q(dir + "/out.pdf");
    // The numbers 1 and 2 of the first row stand two cells apart (five in
    // the long grid).
    auto cell_mm = [&](const std::string& args, const std::string& of = "", double apart = 2) {
        EXPECT_EQ(tool("pdf " + (of.empty() ? crs : of) + " -o " + pdf + " " + args).status, 0);
        const std::vector<PlacedWord> words = placed_words(pdf, 1);
        const PlacedWord* one = nullptr;
        for (const PlacedWord& w : words)
            if (w.text == "1" && (!one || w.y0 < one->y0)) one = &w;
        if (!one) return 0.0;
        for (const PlacedWord& w : words)
            if (w.text == "2" && std::abs(w.y0 - one->y0) < 1) return (w.x0 - one->x0) / apart / MM;
        return 0.0;
    };
    EXPECT_NEAR(cell_mm(""), 8, 0.05); // five columns
    EXPECT_NEAR(cell_mm("--cell-size 11"), 11, 0.05);
    // Never wider than the text block: 180 mm over five columns.
    EXPECT_NEAR(cell_mm("--cell-size 30"), 30, 0.05);
    EXPECT_NEAR(cell_mm("--cell-size 30 --paper a5"), (148 - 24) / 5.0, 0.05);
    // 25 columns get 7 mm by default, on A4 and in its text width.
    const std::string wide = q(long_folder("pdf_layout_long") + "/LONG.CRS");
    EXPECT_NEAR(cell_mm("", wide, 5), 7, 0.05);

    for (const auto& [paper, size] :
         {std::pair{"a5", "419.528 x 595.276"}, std::pair{"letter", "612 x 792"}}) {
        ASSERT_EQ(tool("pdf " + crs + " -o " + pdf + " --paper " + paper).status, 0);
        EXPECT_NE(
            run_command("pdfinfo " + pdf).output.find("Page size:       " + std::string(size)),
            std::string::npos)
            << paper;
    }

    // Across the middle of the last row (five letter cells) at 600 dpi: the
    // frame's left and right lines are thicker than the four between.
    ASSERT_EQ(
        tool("pdf " + crs + " -o " + pdf + " --cell-size 10 --answers none --no-clues").status, 0);
    double row_y = -1;
    for (const PlacedWord& w : placed_words(pdf, 1))
        if (w.text == "3") row_y = w.y0;
    ASSERT_GT(row_y, 0);
    const int dpi = 600;
    const Result pgm = run_command("pdftoppm -r 600 -gray -singlefile -f 1 -l 1 -y " +
                                   std::to_string(static_cast<int>((row_y + 5 * MM) / 72 * dpi)) +
                                   " -H 1 " + pdf + " " + q(dir + "/row"));
    ASSERT_EQ(pgm.status, 0) << pgm.output;
    std::istringstream in(file_text(dir + "/row.pgm"));
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::string row(static_cast<size_t>(w), 0);
    in.read(row.data(), w);
    std::vector<int> runs; // widths of the dark runs, left to right
    for (int x = 0, run = 0; x <= w; ++x) {
        const bool dark = x < w && static_cast<unsigned char>(row[static_cast<size_t>(x)]) < 128;
        if (dark)
            ++run;
        else if (run)
            runs.push_back(run), run = 0;
    }
    ASSERT_EQ(runs.size(), 6u) << "five cells have six lines";
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_GE(runs.front(), 2 * runs[i]) << i;
        EXPECT_GE(runs.back(), 2 * runs[i]) << i;
    }
}

TEST(PublishPdf, LongClueListsRunOnToAFurtherPageWithNothingLost) {
    const std::string dir = long_folder("pdf_long");
    const Result r = tool("pdf " + q(dir + "/LONG.CRS"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string pdf = q(dir + "/LONG.pdf");
    EXPECT_NE(run_command("pdfinfo " + pdf).output.find("Pages:           3"), std::string::npos);
    const std::string clues = flattened(run_command("pdftotext -f 1 -l 2 " + pdf + " -").output);
    EXPECT_NE(run_command("pdftotext -f 2 -l 2 " + pdf + " -").output.find("Подсказка"),
              std::string::npos)
        << "the list did not run on";
    EXPECT_EQ(clues.find("По вертикали"), std::string::npos) << "a heading without a list";
    for (int n = 1; n <= 60; ++n) {
        const std::string clue = std::to_string(n) + ". Подсказка номер " + std::to_string(n) +
                                 " для проверки переноса строк.";
        const size_t at = clues.find(clue);
        EXPECT_NE(at, std::string::npos) << clue;
        if (at != std::string::npos) {
            EXPECT_EQ(clues.find(clue, at + 1), std::string::npos) << clue;
        }
    }
}

TEST(PublishPdf, RussianHyphenationLeavesNoWideGaps) {
    const std::string dir = long_folder("pdf_hyphens");
    const std::string pdf = q(dir + "/LONG.pdf");
    // Narrow columns: "переноса" no longer fits whole beside "проверки".
    ASSERT_EQ(tool("pdf " + q(dir + "/LONG.CRS") + " --paper a5 --columns 4 --answers none").status,
              0);
    const Result text = run_command("pdftotext -f 2 -l 2 " + pdf + " -");
    EXPECT_NE(text.output.find("пере\u00AD\nноса"), std::string::npos) << text.output;
    // Words of a line and column lie closer than 4.5 points (a justified
    // column without hyphenation opened gaps of up to 10).
    std::vector<PlacedWord> words = placed_words(pdf, 2);
    ASSERT_GT(words.size(), 100u);
    std::stable_sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) {
        return a.y0 < b.y0 - 0.5 || (std::abs(a.y0 - b.y0) <= 0.5 && a.x0 < b.x0);
    });
    double widest = 0;
    for (size_t i = 1; i < words.size(); ++i)
        if (std::abs(words[i].y0 - words[i - 1].y0) <= 0.5 && words[i].x0 - words[i - 1].x1 < 15)
            widest = std::max(widest, words[i].x0 - words[i - 1].x1);
    EXPECT_LT(widest, 4.5);
    EXPECT_GT(widest, 1) << "no word gaps measured";

    // --columns 3 on A4: the clues' numbers start at three places across
    // the first page.
    ASSERT_EQ(tool("pdf " + q(dir + "/LONG.CRS") + " --columns 3").status, 0);
    std::set<int> starts;
    for (const PlacedWord& w : placed_words(pdf, 1))
        if (w.text.size() > 1 && w.text.back() == '.' &&
            std::isdigit(static_cast<unsigned char>(w.text[0])))
            starts.insert(static_cast<int>(w.x0 / 20));
    EXPECT_EQ(starts.size(), 3u);
}

// The release tool leaves cairo's and fontconfig's caches to the end of the
// process: tearing them down raced pango's font threads and aborted.
TEST(PublishPdf, TheToolCallsNoLeakCheckerTeardown) {
    const Result nm = run_command(std::string("nm -D --undefined-only ") + VK_CROSSWORD_TOOL);
    ASSERT_EQ(nm.status, 0) << nm.output;
    EXPECT_NE(nm.output.find("cairo_pdf_surface_create_for_stream"), std::string::npos);
    for (const char* teardown : {"cairo_debug_reset_static_data", "FcFini"})
        EXPECT_EQ(nm.output.find(teardown), std::string::npos) << teardown;
}

TEST(PublishHeader, TitleAndPeopleInEveryOutput) {
    const std::string dir = ragged_folder("header", FILLED);
    const std::string crs = q(dir + "/ZIMA.CRS");
    const std::string people = " --title 'Зимний <кроссворд>' --author 'Анна Петрова' "
                               "--copyright '© Газета «Вечер» & Ко' --date 2026-12-24 "
                               "--notes 'Для всей семьи'";
    for (const char* ext : {"ipuz", "svg", "xd", "jpz", "html", "pdf"}) {
        const Result r = tool(std::string(ext) + " " + crs + people);
        ASSERT_EQ(r.status, 0) << ext << ": " << r.output;
    }
    const Result ipuz = run_command("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                                    "print('|'.join(d[k] for k in "
                                    "('title','author','copyright','date','notes','charset')))\" " +
                                    q(dir + "/ZIMA.ipuz"));
    EXPECT_EQ(ipuz.output, "Зимний <кроссворд>|Анна Петрова|© Газета «Вечер» & Ко|12/24/2026|"
                           "Для всей семьи|АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ\n");
    const Result svg = run_command("python3 -c \"import sys, xml.etree.ElementTree as E; "
                                   "r=E.parse(sys.argv[1]).getroot(); "
                                   "print(r.find('{http://www.w3.org/2000/svg}title').text)\" " +
                                   q(dir + "/ZIMA.svg"));
    EXPECT_EQ(svg.output, "Зимний <кроссворд>\n");
    for (const char* ext : {"xd", "jpz"}) {
        const Result back =
            run_command("node " + q(WEB + "read_back.mjs") + " " + q(dir + "/ZIMA." + ext));
        ASSERT_EQ(back.status, 0) << back.output;
        // JPZ has no field for the date: it goes into the description.
        EXPECT_EQ(lines_of(back.output).at(0),
                  std::string("Зимний <кроссворд>\tАнна Петрова\t© Газета «Вечер» & Ко\t") +
                      (std::string(ext) == "xd" ? "2026-12-24" : ""))
            << ext;
    }
    const std::string html = file_text(dir + "/ZIMA.html");
    EXPECT_NE(html.find("<title>Зимний &lt;кроссворд&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("Анна Петрова · 24.12.2026 · © Газета «Вечер» &amp; Ко"),
              std::string::npos);
    const Result info = run_command("pdfinfo " + q(dir + "/ZIMA.pdf"));
    EXPECT_NE(info.output.find("Title:           Зимний <кроссворд>"), std::string::npos)
        << info.output;

    // Without options: the file's name and today.
    ASSERT_EQ(tool("ipuz " + crs).status, 0);
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%m/%d/%Y", std::localtime(&now));
    const Result plain =
        run_command("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                    "print(d['title'], d['date'], 'author' in d)\" " +
                    q(dir + "/ZIMA.ipuz"));
    EXPECT_EQ(plain.output, std::string("ZIMA ") + today + " False\n");
}

TEST(PublishExchange, XdAndJpzReadBackByAThirdPartyParser) {
    const std::string dir = ragged_folder("exchange", FILLED);
    for (const char* ext : {"xd", "jpz"}) {
        SCOPED_TRACE(ext);
        const Result r = tool(std::string(ext) + " " + q(dir + "/ZIMA.CRS"));
        ASSERT_EQ(r.status, 0) << r.output;
        const Result back =
            run_command("node " + q(WEB + "read_back.mjs") + " " + q(dir + "/ZIMA." + ext));
        ASSERT_EQ(back.status, 0) << back.output;
        std::vector<std::string> lines = lines_of(back.output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().substr(0, 5), "ZIMA\t");
        lines.erase(lines.begin());
        EXPECT_EQ(lines, RAGGED_CLUES);
    }
}

TEST(PublishHtml, SolvedInARealBrowserWithCyrillicAndLatinKeys) {
    const std::string dir = ragged_folder("html", FILLED);
    const Result r = tool("html " + q(dir + "/ZIMA.CRS"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string page = file_text(dir + "/ZIMA.html");
    // One file: nothing is fetched from a server or a disk.
    for (const char* link : {"src=\"http", "href=\"http", "url(http", "<link"})
        EXPECT_EQ(page.find(link), std::string::npos) << link;
    EXPECT_NE(page.find("font/ttf;base64,"), std::string::npos) << "the font is not inline";
    const Result run =
        run_command("node " + q(WEB + "solve_page.mjs") + " " + q(dir + "/ZIMA.html"));
    if (run.status == NO_BROWSER) GTEST_SKIP() << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "solved\n");
}

TEST(PublishSvg, SolutionNumbersNeverRunIntoTheirLetters) {
    // Numbers up to 60, most of them two digits, each over a letter.
    const std::string dir = long_folder("svg_overlap");
    ASSERT_EQ(tool("svg --solution " + q(dir + "/LONG.CRS")).status, 0);
    const Result run =
        run_command("node " + q(WEB + "svg_overlap.mjs") + " " + q(dir + "/LONG.svg"));
    if (run.status == NO_BROWSER) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.substr(0, 10), "overlap 0 ") << run.output;
}

TEST(PublishNumbers, OnlyWhereAWordStartsWithANoteWhenTheProgramDiffers) {
    // The grid marks the У of ЛУЖА numbered too: the program counts it as 2,
    // so its lists say 3 down and 4 across for ЖУК and СУКНО.
    const std::string dir = make_test_folder("numbers");
    Crossword c = ragged_crossword(FILLED);
    c.grid.cells[cell_index(1, 0)] = CELL_NUMBERED;
    ASSERT_TRUE(write_crossword_file(dir + "/ZIMA.CRS", c));
    write_ragged_dictionary(dir + "/WORDS");
    const Result r = tool("ipuz " + q(dir + "/ZIMA.CRS"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("note:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("3 across (4 in the program), 2 down (3 in the program)"),
              std::string::npos)
        << r.output;
    const Result check = run_command("python3 " + q(CHECKER) + " " + q(dir + "/ZIMA.ipuz"));
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(lines_of(check.output), RAGGED_CLUES);
    ASSERT_EQ(tool("svg " + q(dir + "/ZIMA.CRS")).status, 0);
    EXPECT_NE(file_text(dir + "/ZIMA.svg").find(">3</text>"), std::string::npos);
    EXPECT_EQ(file_text(dir + "/ZIMA.svg").find(">4</text>"), std::string::npos);

    // A grid numbered as the program numbers says nothing.
    const std::string plain = ragged_folder("numbers_plain", FILLED);
    const Result quiet = tool("svg " + q(plain + "/ZIMA.CRS"));
    EXPECT_EQ(quiet.output, "");
}

TEST(PublishSvg, EveryCellARectNumbersAndLettersAsText) {
    const std::string dir = ragged_folder("svg", FILLED);
    const std::string crs = q(dir + "/ZIMA.CRS");
    ASSERT_EQ(tool("svg " + crs).status, 0);
    ASSERT_EQ(tool("svg --solution " + crs + " -o " + q(dir + "/solution.svg")).status, 0);
    const std::string count = "python3 -c \"import sys, xml.etree.ElementTree as E; "
                              "n='{http://www.w3.org/2000/svg}'; r=E.parse(sys.argv[1]).getroot(); "
                              "print(len(list(r.iter(n+'rect'))), "
                              "len([t for t in r.iter(n+'rect') if 'block' in t.get('class')]), "
                              "' '.join(t.text for t in r.iter(n+'text')))\" ";
    // 12 cells, one of them a block; the numbers and letters in reading order.
    EXPECT_EQ(run_command(count + q(dir + "/ZIMA.svg")).output, "12 1 1 2 3\n");
    EXPECT_EQ(run_command(count + q(dir + "/solution.svg")).output,
              "12 1 1 Л У 2 Ж А Е У 3 С У К Н О\n");
}

TEST(PublishErrors, RefusedWithStatusTwoAndNothingOverwritten) {
    const std::string dir = ragged_folder("errors", FILLED);
    const std::string crs = dir + "/ZIMA.CRS";
    // Files that are no crossword, and a dictionary without texts.
    { std::ofstream(dir + "/SHORT.CRS", std::ios::binary) << file_text(crs).substr(0, 700); }
    { std::ofstream(dir + "/TEXT.CRS", std::ios::binary) << "Crosswords are fun\n"; }
    fs::create_directory(dir + "/notexts");
    write_ragged_dictionary(dir + "/notexts/WORDS");
    fs::remove(dir + "/notexts/WORDS.DSC");
    fs::create_directory(dir + "/partial");
    fixture::Sections partial;
    partial[0] = {{"KTC", "Hjof"}};
    partial[1] = {{"KE:F", "Djlf"}};
    partial[2] = {{"CERYJ", "Nrfym"}};
    ASSERT_TRUE(fixture::write_dictionary(dir + "/partial/WORDS", partial));
    fs::copy_file(crs, dir + "/partial/ZIMA.CRS");
    fs::create_directory(dir + "/empty");
    fs::copy_file(crs, dir + "/empty/ZIMA.CRS");
    fs::copy_file(crs, dir + "/notexts/ZIMA.CRS");
    const std::string crs_before = file_text(crs), dsc_before = file_text(dir + "/words.dsc"),
                      wrd_before = file_text(dir + "/words.wrd");
    // Written back unchanged, the catalogue would still leave its time.
    const auto wrd_time = fs::last_write_time(dir + "/words.wrd");
    ASSERT_FALSE(crs_before.empty());

    struct Case {
        const char* args; // $ stands for the folder
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"ipuz $/NONE.CRS", 2, "no such crossword file"},
        {"pdf $/SHORT.CRS", 2, "is damaged"},
        {"svg $/TEXT.CRS", 2, "is no crossword file"},
        {"ipuz $/empty/ZIMA.CRS", 2, "no dictionary $/empty/WORDS"},
        {"pdf $/ZIMA.CRS --dictionary $/nowhere", 2, "no dictionary $/nowhere"},
        {"ipuz $/notexts/ZIMA.CRS", 2, "has no texts"},
        {"ipuz $/ZIMA.CRS -o $/missing/folder/out.ipuz", 2, "cannot write $/missing/folder"},
        {"pdf $/ZIMA.CRS -o $", 2, "it is a folder"},
        {"ipuz $/ZIMA.CRS -o $/ZIMA.CRS", 2, "will not write over"},
        {"svg $/ZIMA.CRS -o $/zima.crs", 2, "will not write over"},
        {"pdf $/ZIMA.CRS -o $/WORDS.DSC", 2, "will not write over"},
        {"ipuz $/ZIMA.CRS --sideways", 2, "unknown option '--sideways'"},
        {"xd $/ZIMA.CRS --date 2023-02-29", 2, "--date needs a date as YYYY-MM-DD"},
        {"html $/ZIMA.CRS --date 24.12.2026", 2, "--date needs a date"},
        {"jpz $/ZIMA.CRS --title", 2, "--title needs a text"},
        {"pdf $/ZIMA.CRS --paper b5", 2, "--paper needs a4, a5 or letter"},
        {"pdf $/ZIMA.CRS --answers all", 2, "--answers needs page, key or none"},
        {"pdf $/ZIMA.CRS --columns 0", 2, "--columns needs 1, 2, 3 or 4"},
        {"pdf $/ZIMA.CRS --cell-size 2mm", 2, "--cell-size needs millimetres"},
        {"ipuz $/ZIMA.CRS --columns 2", 2, "unknown option '--columns'"},
        {"html $/ZIMA.CRS -o $/words.wrd", 2, "will not write over"},
        {"xd $/ZIMA.CRS -o $/ZIMA.CRS", 2, "will not write over"},
        {"ipuz", 2, "which crossword?"},
        {"svg $/ZIMA.CRS $/ZIMA.CRS", 2, "one crossword at a time"},
        {"fold $/ZIMA.CRS", 2, "unknown command 'fold'"},
        // What works, with the dictionary and without it, and the help.
        {"pdf $/ZIMA.CRS -o $/out.pdf", 0, ""},
        {"ipuz $/partial/ZIMA.CRS", 0, "warning: 2 down (ЖУК) is not in the dictionary"},
        {"ipuz $/empty/ZIMA.CRS --no-clues", 0, ""},
        {"pdf $/notexts/ZIMA.CRS --no-clues", 0, ""},
        {"svg $/empty/ZIMA.CRS", 0, ""},
        {"pdf --help", 0, "--allow-incomplete"},
        {"--help", 0, "html NAME.CRS"},
    };
    auto expand = [&](std::string s) {
        for (size_t at; (at = s.find('$')) != std::string::npos;) s.replace(at, 1, dir);
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = tool(expand(c.args));
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(expand(c.message)), std::string::npos) << r.output;
    }
    // While the composer has the dictionary open (it holds it locked), the
    // export says so instead of failing with the lock's error number.
    {
        const int held = ::open((dir + "/words.wrd").c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        const Result r = tool(expand("pdf $/ZIMA.CRS -o $/busy.pdf"));
        ::close(held);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("is in use by another program"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--no-clues"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir + "/busy.pdf"));
    }
    EXPECT_EQ(file_text(crs), crs_before);
    EXPECT_EQ(file_text(dir + "/words.dsc"), dsc_before);
    EXPECT_EQ(file_text(dir + "/words.wrd"), wrd_before);
    EXPECT_EQ(fs::last_write_time(dir + "/words.wrd"), wrd_time);
    // No half-written file is left behind by a refused export.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".ipuz."), std::string::npos);
}
