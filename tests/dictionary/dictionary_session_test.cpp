// Scripted sessions of the real program: opening and creating dictionaries,
// the dictionary menu, adding words and the mask search.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "data/dictionary_texts.h"
#include "devices/screen.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// How the program is started, beyond what run_headless offers.
struct Launch {
    std::vector<std::string> args;
    rlim_t file_size_limit = 0; // 0: none
    bool unprivileged = false;  // as nobody, so that file permissions hold even for root
    // Sent kill_signal once this file (in the run's folder) exists.
    std::string kill_when;
    int kill_signal = SIGKILL;
};

// Runs the program with its current folder work and its script, trace and
// snaps in io (created, writable for everybody).
HeadlessRun launch(const std::string& work, const std::string& io, const std::string& script,
                   const Launch& how = {}) {
    HeadlessRun r;
    r.folder = io;
    fs::remove_all(io);
    fs::create_directories(io);
    fs::create_directories(work);
    const std::string keys = io + "/keys.txt";
    write_file_text(keys, script);
    if (how.unprivileged) {
        chmod(io.c_str(), 0777);
        chmod(keys.c_str(), 0666);
    }
    std::vector<std::string> args = headless_args(io, how.args);
    if (how.unprivileged) args[0] = public_program();
    pid_t pid = fork();
    if (pid == 0) {
        if (how.file_size_limit) {
            // Writes beyond the limit fail instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{how.file_size_limit, how.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (how.unprivileged && geteuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
        }
        exec_program(work, io + "/stderr.txt", args);
    }
    int status = 0;
    if (!how.kill_when.empty()) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!fs::exists(io + "/" + how.kill_when) &&
               std::chrono::steady_clock::now() < give_up) {
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, how.kill_signal);
    }
    waitpid(pid, &status, 0);
    collect_run(r, status, io);
    return r;
}

// Folders are used as they are: several sessions start without a dictionary.
HeadlessRun run_in(const std::string& folder, const std::string& script,
                   const std::vector<std::string>& args = {}) {
    return run_headless_bare(folder, script, args);
}

// Texts in the ROM font reach the trace only once the font tables are drawn.
bool rom_font_present() {
    GlyphTable t;
    return find_rom_font(8, 0, &t) != 0;
}

int count_lines(const HeadlessRun& r, const std::string& line) {
    int n = 0;
    for (const auto& l : r.trace) n += l == line;
    return n;
}

// Words drawn as list or echo lines (x 10, colour 14) from trace line from on,
// up to the next status-line prompt of the given text (or the end).
std::vector<std::string> listed_words(const HeadlessRun& r, int from, const std::string& until) {
    std::vector<std::string> out;
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < r.trace.size(); ++i) {
        const std::string& l = r.trace[i];
        if (l == status_text(until)) break;
        std::istringstream in(l);
        int x = 0, y = 0, colour = 0;
        std::string font;
        if (!(in >> x >> y >> colour >> font) || x != 10 || colour != 14 || font != "own") continue;
        std::string rest;
        std::getline(in, rest);
        out.push_back(rest.substr(2, rest.size() - 3));
    }
    return out;
}

int le16(const std::string& f, size_t at) {
    return static_cast<uint8_t>(f[at]) | (static_cast<uint8_t>(f[at + 1]) << 8);
}
int stored_count(const std::string& wrd, int s) {
    return le16(wrd, 5 + 14 * s + 4);
}

std::string answers(std::initializer_list<const char*> list) {
    std::string k;
    for (const char* a : list) k += std::string(quoted(a)) + " Enter ";
    return k + "\n";
}
const std::string ONE_EACH = answers({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
// Main menu to the dictionary menu, and an entry of it.
const std::string DICTIONARY_MENU = "\"1\" wait 1\n";
std::string entry(char hot_key) {
    return std::string("\"") + hot_key + "\" wait 1\n";
}

// Keys that reach the dictionary dialogue at start.
const std::string START = STARTUP_KEYS;
const std::string MAIN_MENU_LINE = "30 16 15 own \"1& Ckjdfhm  \"";

TEST(DictionarySession, StartUpLooksForTheNamedFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string present;   // base name of the word file in the folder
        std::string text_file; // name of the text file there, if any
        const char* expect;    // the first status-line text, or nullptr for the main menu
    };
    const Case cases[] = {
        {"no argument opens WORDS", {}, "WORDS", "WORDS.DSC", nullptr},
        {"no argument wants WORDS only", {}, "ABC", "ABC.DSC", CREATE_DICTIONARY_QUESTION},
        {"a name opens that dictionary", {"ABC"}, "ABC", "ABC.DSC", nullptr},
        {"its text file has the same base",
         {"ABC"},
         "ABC",
         "WORDS.DSC",
         TEXT_FILE_MISSING_QUESTION},
        {"A.B takes A.DSC", {"A.B"}, "A.B", "A.DSC", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder(std::to_string(n++));
        write_test_dictionary(folder, {}, c.present, false);
        write_file_text(folder + "/" + c.text_file, test_dsc_bytes({}));
        HeadlessRun r = run_in(folder, START, c.args);
        EXPECT_EQ(r.status, 0);
        const bool menu = r.trace_has(MAIN_MENU_LINE);
        if (!c.expect) {
            EXPECT_TRUE(menu);
            EXPECT_EQ(r.trace_find(" 336 15 own \""), r.trace_find("- drk&"));
        } else {
            EXPECT_FALSE(menu);
            EXPECT_TRUE(r.trace_has(status_text(c.expect)));
        }
        EXPECT_EQ(fs::exists(folder + "/WORDS.WRD"), c.present == "WORDS"); // nothing created
    }
}

TEST(DictionarySession, DecliningCreationAndEscapeEndTheProgram) {
    const std::string folder = make_test_folder("decline");
    HeadlessRun r = run_in(folder, START + "\"n\" \"abc\" Enter Enter Esc\n");
    EXPECT_EQ(r.status, 0);
    const int q1 = r.trace_find(quoted(CREATE_DICTIONARY_QUESTION));
    const int prompt = r.trace_find(quoted(DICTIONARY_NAME_PROMPT), q1);
    ASSERT_GE(q1, 0);
    ASSERT_GT(prompt, q1);
    // The typed name is shown in the ROM font and looked for in turn.
    if (rom_font_present()) {
        EXPECT_GT(r.trace_find("336 15 rom8 \"ABC\"", prompt), prompt);
    }
    const int q2 = r.trace_find(quoted(CREATE_DICTIONARY_QUESTION), prompt);
    EXPECT_GT(q2, prompt);
    EXPECT_GT(r.trace_find(quoted(DICTIONARY_NAME_PROMPT), q2), q2);
    EXPECT_FALSE(r.trace_has(MAIN_MENU_LINE));
    EXPECT_FALSE(fs::exists(folder + "/WORDS.WRD"));
    EXPECT_FALSE(fs::exists(folder + "/ABC.WRD"));
}

TEST(DictionarySession, CreateAddAndFindByMask) {
    const std::string folder = make_test_folder("create");
    std::string keys = START;
    keys += "\"L\"\n";
    // Escape, nothing, zero, a negative and a non-number are asked again.
    keys += "Esc Enter \"0\" Enter \"-3\" Enter \"x\" Enter \"200\" Enter\n";
    keys += answers({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
    keys += DICTIONARY_MENU + entry('1');
    const char* words[][2] = {
        {"rjn", "cat"},      {"]jn", "hard sign"}, {"mjn", "soft sign"}, {"sjn", "yery"},
        {"qjn", "short i"},  {"fjn", "a word"},    {",jn", "another"},   {"'jn", "e"},
        {"ckjdj", "a word"}, {"rjnf", "her cat"},
    };
    for (const auto& w : words) {
        keys += quoted(w[0]) + " Enter ";
        // Escape at the text question does not abandon the word.
        if (std::string(w[0]) == "rjnf") keys += "\"abc\" Esc ";
        keys += quoted(w[1]) + " Enter\n";
    }
    keys += "\"ab\" Enter\n"; // too short: adding ends
    keys += entry('2') + "\"=jn\" Enter wait 1 \"x\" Esc\n";
    HeadlessRun r = run_in(folder, keys);
    ASSERT_EQ(r.status, 0);

    // The length-3 question was asked six times, each further one once.
    EXPECT_EQ(count_lines(r, status_text("Vfrcbvfkmyjt rjkbxtcndj 3-,erdtyys[ ckjd (")), 6);
    EXPECT_EQ(count_lines(r, status_text("Vfrcbvfkmyjt rjkbxtcndj 13-,erdtyys[ ckjd (")), 1);
    EXPECT_EQ(count_lines(r, status_text(CLUE_PROMPT)), 11);

    // Echo list: each word at the next row, its text behind it.
    const int add = r.trace_find(quoted(WORD_PROMPT));
    const std::vector<std::string> echoed = listed_words(r, add, MASK_PROMPT);
    const std::vector<std::string> stored = {"RJN", "}JN", "MJN",    "SJN",   "QJN",
                                             "FJN", "<JN", "\\\"JN", "CKJDJ", "RJNF"};
    EXPECT_EQ(echoed, stored);
    EXPECT_TRUE(r.trace_has("10 10 14 own \"RJN\""));
    EXPECT_TRUE(r.trace_has("114 10 14 own \" - cat\""));
    EXPECT_TRUE(r.trace_has("10 145 14 own \"RJNF\""));
    EXPECT_TRUE(r.trace_has("114 145 14 own \" - her cat\""));

    // "=" passes every letter but } M S Q.
    const int search = r.trace_find(quoted(MASK_PROMPT));
    EXPECT_EQ(listed_words(r, search, "never"),
              (std::vector<std::string>{"RJN", "FJN", "<JN", "\\\"JN"}));
    EXPECT_TRUE(r.trace_has("114 10 14 own \" - Cat\"")); // read back with a capital

    // The files, read independently.
    const std::string wrd = read_file_text(folder + "/WORDS.WRD"),
                      dsc = read_file_text(folder + "/WORDS.DSC");
    const int blocks[11] = {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
              counts[11] = {8, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(wrd.size(), 13u * 512);
    EXPECT_EQ(wrd.substr(0, 159), test_catalogue(blocks, counts, 2026, 15, 1));
    EXPECT_EQ(wrd.substr(512, 24), "RJN}JNMJNSJNQJNFJN<JN\"JN");
    EXPECT_EQ(wrd.substr(3 * 512, 4), "RJNF");
    EXPECT_EQ(wrd.substr(4 * 512, 5), "CKJDJ");
    ASSERT_EQ(dsc.size(),
              static_cast<size_t>(340 + 128 + 102 + 85 + 73 + 64 + 56 + 51 + 46 + 42 + 39) * 64);
    EXPECT_EQ(dsc.substr(0, 4), std::string("cat\0", 4));
    EXPECT_EQ(dsc.substr(340 * 64, 8), std::string("her cat\0", 8));
    EXPECT_EQ(dsc.substr((340 + 128) * 64, 7), std::string("a word\0", 7));
}

// 21 matches fill one page; the page end waits, and so does the end of the list.
TEST(DictionarySession, PagedListOfMatches) {
    struct Case {
        const char* what;
        int matches;
        const char* page_end_key;
        bool listed_after_page; // a 22nd match starts a fresh page
        bool final_wait;
    };
    const Case cases[] = {
        {"one full page", 21, "Space", false, true},
        {"a second page", 22, "Space", true, true},
        {"escape at the page end", 22, "Esc", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder(std::to_string(n++));
        TestDictionary d;
        for (int i = 0; i < c.matches; ++i) {
            d.words[1].push_back(std::string("A") + static_cast<char>('A' + i) + "BC");
            d.clues[1].push_back("text " + std::to_string(i));
            d.words[1].push_back("ZZZZ"); // never matches
            d.clues[1].push_back("none");
        }
        write_test_dictionary(folder, d);
        // After the list, "x" is either eaten by the final wait or typed into the next mask.
        HeadlessRun r = run_in(folder, START + DICTIONARY_MENU + entry('2') + "\"a-bc\" Enter " +
                                           c.page_end_key + " \"x\" Esc\n");
        ASSERT_EQ(r.status, 0);
        const int search = r.trace_find(quoted(MASK_PROMPT));
        const std::vector<std::string> listed = listed_words(r, search + 1, MASK_PROMPT);
        ASSERT_EQ(listed.size(), c.listed_after_page ? 22u : 21u);
        EXPECT_EQ(listed[0], "AABC");
        EXPECT_EQ(listed[20], "AUBC");
        EXPECT_TRUE(r.trace_has("10 310 14 own \"AUBC\""));
        EXPECT_TRUE(r.trace_has("114 310 14 own \" - Text 20\""));
        const std::string hint = "42 336 15 own " + quoted(PAGE_END_HINT);
        const int page_end = r.trace_find(hint, search);
        ASSERT_GT(page_end, r.trace_find("114 310 14 own \" - Text 20\""));
        EXPECT_EQ(count_lines(r, hint), 1);
        if (rom_font_present()) {
            EXPECT_EQ(r.trace[static_cast<size_t>(page_end - 1)], "10 336 15 rom8 \"ESC \"");
        }
        if (c.listed_after_page) {
            EXPECT_TRUE(r.trace_has("10 10 14 own \"AVBC\""));
        }
        EXPECT_EQ(r.trace_has("80 336 15 own \"X\""), !c.final_wait);
    }
}

TEST(DictionarySession, NoMatchAndShortMasks) {
    const std::string folder = make_test_folder("nomatch");
    TestDictionary d;
    d.words[0] = {"ABC"};
    write_test_dictionary(folder, d);
    HeadlessRun r = run_in(folder, START + DICTIONARY_MENU + entry('2') +
                                       "\"b--\" Enter Space \"----\" Enter Space \"--\" Enter " +
                                       entry('0') + "\"0\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(count_lines(r, status_text(NO_SUCH_WORDS)), 2); // no match; an empty section
    // A two-letter mask leaves the search; the menus follow.
    EXPECT_GT(r.trace_find("76 147 8 own \"0& Ds[jl           \""),
              r.trace_find("80 336 15 own \"--\""));
}

TEST(DictionarySession, FullSectionRefusesTheWord) {
    const std::string folder = make_test_folder("full");
    TestDictionary d;
    d.count[10] = 38; // one slot left in the one block of length 13
    write_test_dictionary(folder, d, "WORDS", false);
    const std::string word = "\"abcdefghijklm\" Enter\n";
    HeadlessRun r = run_in(folder, START + "\"L\"\n" + DICTIONARY_MENU + entry('1') + word + word +
                                       "wait 1 Esc\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.trace_has(status_text("Ytn vtcnf d hfpltkt 13-,ertyys[ ckjd&")));
    EXPECT_FALSE(r.trace_has(status_text(CLUE_PROMPT))); // no text file, no text question
    const std::string wrd = read_file_text(folder + "/WORDS.WRD");
    EXPECT_EQ(stored_count(wrd, 10), 39);
    EXPECT_EQ(wrd.substr(11 * 512 + 38 * 13, 13), "ABCDEFGHIJKLM");
}

// Counts reach the file when adding returns to the menu, so killing the
// program there loses nothing.
TEST(DictionarySession, KilledAfterAddingLosesNoWord) {
    const std::string folder = make_test_folder("kill"), io = folder + "-io";
    write_test_dictionary(folder);
    std::string keys = START + DICTIONARY_MENU + entry('1');
    keys += "\"rjn\" Enter \"one\" Enter \"ckjdj\" Enter \"two\" Enter \"rjn\" Enter \"three\" "
            "Enter Esc\n";
    keys += "wait 1 snap menu\n";
    for (int i = 0; i < 20; ++i) keys += "wait 36000000\n";
    Launch how;
    how.kill_when = "menu.png";
    HeadlessRun r = launch(folder, io, keys, how);
    EXPECT_EQ(r.status, -1); // it was killed, not ended
    const std::string wrd = read_file_text(folder + "/WORDS.WRD");
    EXPECT_EQ(stored_count(wrd, 0), 2);
    EXPECT_EQ(stored_count(wrd, 2), 1);
    EXPECT_EQ(wrd.substr(512, 6), "RJNRJN");

    HeadlessRun again =
        run_in(folder, START + DICTIONARY_MENU + entry('2') + "\"---\" Enter Esc\n");
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(listed_words(again, again.trace_find(quoted(MASK_PROMPT)), "never"),
              (std::vector<std::string>{"RJN", "RJN"}));
    EXPECT_TRUE(again.trace_has("114 25 14 own \" - Three\""));
}

// A signal ends the program through its orderly exit: a word counted while
// its text is still being typed reaches the catalogue.
TEST(DictionarySession, SignalWritesTheCatalogue) {
    const std::string folder = make_test_folder("term"), io = folder + "-io";
    write_test_dictionary(folder);
    std::string keys = START + DICTIONARY_MENU + entry('1') + "\"rjn\" Enter \"half\" snap text\n";
    for (int i = 0; i < 20; ++i) keys += "wait 36000000\n";
    Launch how;
    how.kill_when = "text.png";
    how.kill_signal = SIGTERM;
    HeadlessRun r = launch(folder, io, keys, how);
    EXPECT_EQ(r.status, 0);
    const std::string wrd = read_file_text(folder + "/WORDS.WRD");
    EXPECT_EQ(stored_count(wrd, 0), 1);
    EXPECT_EQ(wrd.substr(512, 3), "RJN");
}

// Files that are not dictionaries, or cannot be used: the message, then the
// name prompt (Escape there ends the program), and no file changed.
TEST(DictionarySession, BadFilesAreReportedAndLeftAlone) {
    const std::string good = test_wrd_bytes({});
    TestDictionary damaged;
    damaged.count[2] = 103; // one block of five-letter words holds 102
    const std::string over_full = test_wrd_bytes(damaged);
    struct Case {
        const char* what;
        std::string wrd; // empty: none
        bool dsc_read_only;
        const char* keys;
        const char* expect;
        bool reaches_menu;
    };
    const Case cases[] = {
        {"too short", "Wo", false, "Esc", NOT_A_DICTIONARY, false},
        {"wrong signature", "WORDS" + good.substr(5), false, "Esc", NOT_A_DICTIONARY, false},
        {"catalogue cut short", good.substr(0, 120), false, "Esc", CATALOGUE_READ_FAILED, false},
        {"a count above its room", over_full, false, "Esc", CATALOGUE_READ_FAILED, false},
        {"read-only text file declined", good, true, "\"n\" Esc", TEXT_FILE_MISSING_QUESTION,
         false},
        {"read-only text file accepted", good, true, "\"l\"", TEXT_FILE_MISSING_QUESTION, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_public_test_folder(std::to_string(n++)),
                          io = folder + "-io";
        write_file_text(folder + "/WORDS.WRD", c.wrd);
        write_file_text(folder + "/WORDS.DSC", test_dsc_bytes({}));
        chmod((folder + "/WORDS.WRD").c_str(), 0666);
        chmod((folder + "/WORDS.DSC").c_str(), c.dsc_read_only ? 0444 : 0666);
        Launch how;
        how.unprivileged = true;
        HeadlessRun r = launch(folder, io, START + "wait 1 " + c.keys + "\n", how);
        EXPECT_EQ(r.status, 0);
        const int message = r.trace_find(quoted(c.expect));
        ASSERT_GE(message, 0);
        EXPECT_EQ(r.trace_has(MAIN_MENU_LINE), c.reaches_menu);
        if (!c.reaches_menu) {
            EXPECT_GT(r.trace_find(quoted(DICTIONARY_NAME_PROMPT), message), message);
        }
        EXPECT_EQ(read_file_text(folder + "/WORDS.WRD"), c.wrd);
        EXPECT_EQ(read_file_text(folder + "/WORDS.DSC"), test_dsc_bytes({}));
    }
}

TEST(DictionarySession, NamesThatCannotBeUsed) {
    struct Case {
        const char* what;
        std::string name;
        const char* keys;
        const char* expect;
    };
    const Case cases[] = {
        {"too long for the name buffer", std::string(200, 'N'), "Esc", DICTIONARY_OPEN_FAILED},
        {"a folder that is not there", "NOWHERE/WORDS", "\"L\" wait 1 Esc",
         DICTIONARY_CREATE_FAILED},
        {"a folder in place of the file", "DIR", "Esc", DICTIONARY_OPEN_FAILED},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder(std::to_string(n++));
        fs::create_directory(folder + "/DIR.WRD");
        HeadlessRun r = run_in(folder, START + c.keys + "\n", {c.name});
        EXPECT_EQ(r.status, 0);
        const int message = r.trace_find(quoted(c.expect));
        ASSERT_GE(message, 0);
        EXPECT_GT(r.trace_find(quoted(DICTIONARY_NAME_PROMPT), message), message);
        EXPECT_FALSE(r.trace_has(MAIN_MENU_LINE));
    }
}

// Creation that cannot be completed leaves no word file behind.
TEST(DictionarySession, CreationFailures) {
    struct Case {
        const char* what;
        std::string keys;
        rlim_t file_size_limit;
        bool read_only_folder;
        const char* expect; // nullptr: not checked (the trace cannot grow under the limit)
        bool wrd_left, dsc_left;
    };
    const std::string add_two = DICTIONARY_MENU + entry('1') + "\"rjn\" Enter \"rjnf\" Enter Esc\n";
    const Case cases[] = {
        {"folder without write permission", "\"L\" wait 1 Esc", 0, true, DICTIONARY_CREATE_FAILED,
         false, false},
        {"no room for the text file, declined", "\"L\" " + ONE_EACH + "\"n\" Esc", 8192, false,
         nullptr, false, false},
        {"no room for the text file, accepted", "\"L\" " + ONE_EACH + "\"L\" " + add_two, 8192,
         false, nullptr, true, false},
        {"no room for the word file", "\"L\" " + ONE_EACH + "Esc", 4096, false, nullptr, false,
         false},
        {"ended at a size question", "\"L\" " + answers({"1", "1"}), 0, false, nullptr, false,
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = c.read_only_folder ? make_public_test_folder(std::to_string(n++))
                                                      : make_test_folder(std::to_string(n++)),
                          io = folder + "-io";
        Launch how;
        how.file_size_limit = c.file_size_limit;
        how.unprivileged = c.read_only_folder;
        if (c.read_only_folder) chmod(folder.c_str(), 0555);
        HeadlessRun r = launch(folder, io, START + c.keys + "\n", how);
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(r.status, 0);
        if (c.expect) {
            const int message = r.trace_find(quoted(c.expect));
            ASSERT_GE(message, 0);
            EXPECT_GT(r.trace_find(quoted(DICTIONARY_NAME_PROMPT), message), message);
        }
        EXPECT_EQ(fs::exists(folder + "/WORDS.WRD"), c.wrd_left);
        EXPECT_EQ(fs::exists(folder + "/WORDS.DSC"), c.dsc_left);
        if (c.wrd_left) {
            // Without texts both typed words are words; with texts the second would have been a
            // text.
            const std::string wrd = read_file_text(folder + "/WORDS.WRD");
            EXPECT_EQ(wrd.size(), 12u * 512);
            EXPECT_EQ(stored_count(wrd, 0), 1);
            EXPECT_EQ(stored_count(wrd, 1), 1);
        }
    }
}

// A new dictionary whose text file cannot be made must not take over the
// text file of the dictionary open before it.
TEST(DictionarySession, NewDictionaryWithoutTextsDropsTheOldTexts) {
    const std::string folder = make_test_folder("drop-old-texts");
    TestDictionary d;
    d.words[0] = {"ABC"};
    d.clues[0] = {"Old"};
    write_test_dictionary(folder, d);
    const std::string old_dsc = read_file_text(folder + "/WORDS.DSC");
    fs::create_directories(folder + "/NEW.DSC"); // no file can be made there
    HeadlessRun r =
        run_in(folder, START + DICTIONARY_MENU + entry('7') + "\"new\" Enter \"L\" " + ONE_EACH +
                           "\"L\" wait 1 " + entry('1') + "\"rjn\" Enter Esc\n");
    ASSERT_EQ(r.status, 0);
    const int question = r.trace_find(status_text(NO_ROOM_FOR_TEXTS_QUESTION));
    ASSERT_GE(question, 0);
    EXPECT_GE(r.trace_find(quoted(WORD_PROMPT), question), 0);
    EXPECT_EQ(r.trace_find(quoted(CLUE_PROMPT), question), -1);
    EXPECT_EQ(read_file_text(folder + "/WORDS.DSC"), old_dsc);
    EXPECT_EQ(stored_count(read_file_text(folder + "/NEW.WRD"), 0), 1);
}

TEST(DictionarySession, TotalIsRefusedAtTheSectionThatExceedsIt) {
    const std::string folder = make_test_folder("total");
    HeadlessRun r =
        run_in(folder, START + "\"L\" " + answers({"30000", "30000", "10000"}) + "Esc\n");
    ASSERT_EQ(r.status, 0);
    const int message = r.trace_find(status_text(TOTAL_TOO_LARGE));
    ASSERT_GE(message, 0);
    EXPECT_LT(r.trace_find("Vfrcbvfkmyjt rjkbxtcndj 5-,erdtyys[ ckjd ("), message);
    EXPECT_EQ(r.trace_find("Vfrcbvfkmyjt rjkbxtcndj 6-,erdtyys[ ckjd ("), -1);
    EXPECT_GT(r.trace_find(quoted(DICTIONARY_NAME_PROMPT), message), message);
    EXPECT_FALSE(fs::exists(folder + "/WORDS.WRD"));
}

// The seventh entry asks for another dictionary.
TEST(DictionarySession, ChangingTheDictionary) {
    struct Case {
        const char* what;
        const char* keys;
        bool menu_again;
    };
    const Case cases[] = {
        {"escape keeps the open one", "Esc", true},
        {"empty name keeps the open one", "Enter", true},
        {"another one", "\"other\" Enter", true},
        {"a failed name leaves none: the program ends", "\"bad\" Enter wait 1 Space Esc", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder(std::to_string(n++));
        TestDictionary d;
        d.words[0] = {"ABC"};
        write_test_dictionary(folder, d);
        TestDictionary other;
        other.words[0] = {"XYZ"};
        write_test_dictionary(folder, other, "OTHER");
        write_file_text(folder + "/BAD.WRD", "nothing");
        HeadlessRun r = run_in(folder, START + DICTIONARY_MENU + entry('1') +
                                           "\"rjn\" Enter \"t\" Enter Esc " + entry('7') + c.keys +
                                           " wait 1 " + entry('2') + "\"---\" Enter Esc\n");
        ASSERT_EQ(r.status, 0);
        const int prompt = r.trace_find(quoted(DICTIONARY_NAME_PROMPT));
        ASSERT_GE(prompt, 0);
        EXPECT_EQ(r.trace_find("76 30 15 own \"1& Ddjl yjds[ ckjd \"", prompt) >= 0, c.menu_again);
        // The word added before the change is counted in the file either way.
        EXPECT_EQ(stored_count(read_file_text(folder + "/WORDS.WRD"), 0), 2);
        if (c.menu_again) {
            const std::vector<std::string> expect = std::string(c.what) == "another one"
                                                        ? std::vector<std::string>{"XYZ"}
                                                        : std::vector<std::string>{"ABC", "RJN"};
            EXPECT_EQ(listed_words(r, r.trace_find(quoted(MASK_PROMPT)), "never"), expect);
        }
    }
}

} // namespace
