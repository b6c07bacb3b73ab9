// The publishing commands of veldorankis-crossword, run as a user runs them
// on crossword files made through the library: the ipuz is read back by a
// strict reader of the test's own (ipuz_check.py), the PDF by poppler's
// tools, the SVG by python's XML parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "composition/eager_machine.h"
#include "composition/fill_driver.h"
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
        const Result low = run_command("python3 -c \"import sys; print(sys.argv[1].lower(), end='')\" " +
                               q(l.substr(sp + 1, tab - sp - 1)));
        const auto it = clue_of.find(low.output);
        ASSERT_NE(it, clue_of.end()) << "no such dictionary word";
        const Result cap = run_command("python3 -c \"import sys; t=sys.argv[1].strip(); "
                               "print(t[:1].upper() + t[1:], end='')\" " +
                               q(it->second));
        EXPECT_EQ(l.substr(tab + 1), cap.output);
    }
}

TEST(PublishPdf, A4WithHeadingsEveryClueAndAnAnswerPage) {
    const std::string dir = ragged_folder("pdf", FILLED);
    const Result r = tool("pdf " + q(dir + "/ZIMA.CRS"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string pdf = q(dir + "/ZIMA.pdf");
    const Result info = run_command("pdfinfo " + pdf);
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("(A4)"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;

    const std::string first = flattened(run_command("pdftotext -f 1 -l 1 " + pdf + " -").output);
    for (const char* heading : {"По горизонтали", "По вертикали"})
        EXPECT_NE(first.find(heading), std::string::npos) << first;
    for (const char* clue : {"1. Вода на дороге, после дождя.", "3. Плотная ткань (шерсть).",
                             "1. Много деревьев; роща.", "2. Насекомое №1?"})
        EXPECT_NE(first.find(clue), std::string::npos) << clue << " in " << first;
    EXPECT_EQ(first.find("Лужа"), std::string::npos) << "answers on the puzzle page";

    const std::string second = flattened(run_command("pdftotext -f 2 -l 2 " + pdf + " -").output);
    for (const char* text :
         {"Ответы", "По горизонтали: 1. Лужа. 3. Сукно.", "По вертикали: 1. Лес. 2. Жук."})
        EXPECT_NE(second.find(text), std::string::npos) << text << " in " << second;

    // The grid is drawn on both pages: rendered at 36 dpi, the block alone
    // is 20 x 20 black pixels.
    for (const char* page : {"1", "2"}) {
        SCOPED_TRACE(page);
        const Result pgm = run_command(std::string("pdftoppm -r 36 -gray -singlefile -f ") + page + " -l " +
                               page + " " + pdf + " " + q(dir + "/page"));
        ASSERT_EQ(pgm.status, 0) << pgm.output;
        std::istringstream in(file_text(dir + "/page.pgm"));
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        ASSERT_EQ(magic, "P5");
        std::string pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        long black = 0;
        for (const char px : pixels) black += static_cast<unsigned char>(px) < 40;
        EXPECT_GE(black, 400);
    }
}

TEST(PublishPdf, LongClueListsRunOnToAFurtherPageWithNothingLost) {
    // The largest grid: 12 rows of five 4-letter slots, each word with a
    // clue of its own.
    const std::string dir = make_test_folder("pdf_long");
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
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    ASSERT_EQ(slot_table.slot_count, 60);
    fixture::Sections words;
    fixture::generate_words(words, {0, 60}, 5);
    ASSERT_EQ(words[1].size(), 60u);
    for (int16_t s = 0; s < 60; ++s) {
        auto& e = words[1][static_cast<size_t>(s)];
        for (int16_t k = 0; k < 4; ++k)
            slot_table.pattern[k][s] = static_cast<uint8_t>(e.word[static_cast<size_t>(k)]);
        e.clue = "gjlcrfprf yjvth " + std::to_string(s + 1) + " lkz ghjdthrb gthtyjcf cnhjr&";
    }
    reset_fill_state();
    grid.grid_source = GRID_FROM_LIBRARY;
    ASSERT_TRUE(write_crossword_file(dir + "/LONG.CRS", current_crossword()));
    ASSERT_TRUE(fixture::write_dictionary(dir + "/WORDS", words));

    const Result r = tool("pdf " + q(dir + "/LONG.CRS"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string pdf = q(dir + "/LONG.pdf");
    EXPECT_NE(run_command("pdfinfo " + pdf).output.find("Pages:           3"), std::string::npos);
    const std::string clues = flattened(run_command("pdftotext -f 1 -l 2 " + pdf + " -").output);
    EXPECT_NE(run_command("pdftotext -f 2 -l 2 " + pdf + " -").output.find("Подсказка"), std::string::npos)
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
    EXPECT_EQ(run_command(count + q(dir + "/solution.svg")).output, "12 1 1 Л У 2 Ж А Е У 3 С У К Н О\n");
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
        {"--help", 0, "ipuz NAME.CRS"},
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
    EXPECT_EQ(file_text(crs), crs_before);
    EXPECT_EQ(file_text(dir + "/words.dsc"), dsc_before);
    EXPECT_EQ(file_text(dir + "/words.wrd"), wrd_before);
    EXPECT_EQ(fs::last_write_time(dir + "/words.wrd"), wrd_time);
    // No half-written file is left behind by a refused export.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".ipuz."), std::string::npos);
}
