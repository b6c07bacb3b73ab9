// What survives a crash, a kill -9 or a second program: every word whose
// echo was drawn is in the files with its own text, and a dictionary's name
// always opens or creates again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "support/command_run.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

struct Start {
    std::vector<std::string> args;
    std::string crash_at;    // VELDORANKIS_CRASH_AT for the program
    long kill_after_us = -1; // SIGKILL after this long, if not negative
    bool no_flock = false;   // flock fails as on a mount without locks
};

pid_t spawn(const std::string& work, const std::string& io, const std::string& script,
            const Start& how) {
    fs::remove_all(io);
    fs::create_directories(io);
    fs::create_directories(work);
    write_file_text(io + "/keys.txt", script);
    const std::vector<std::string> args = headless_args(io, how.args);
    pid_t pid = fork();
    if (pid == 0) {
        if (!how.crash_at.empty()) setenv("VELDORANKIS_CRASH_AT", how.crash_at.c_str(), 1);
        if (how.no_flock) setenv("VELDORANKIS_LOCK_ERROR", "ENOLCK", 1);
        exec_program(work, io + "/stderr.txt", args);
    }
    return pid;
}

HeadlessRun finish(pid_t pid, const std::string& io) {
    int status = 0;
    waitpid(pid, &status, 0);
    HeadlessRun r;
    r.folder = io;
    collect_run(r, status, io);
    return r;
}

HeadlessRun run(const std::string& work, const std::string& io, const std::string& script,
                const Start& how = {}) {
    const pid_t pid = spawn(work, io, script, how);
    if (how.kill_after_us >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(how.kill_after_us));
        kill(pid, SIGKILL);
    }
    return finish(pid, io);
}

const std::string START = std::string(STARTUP_KEYS) + "F2\n"; // sound off: a short trace
const std::string ADD = "\"1\" wait 1 \"1\" wait 1\n";        // dictionary menu, adding words
const std::string MAIN_MENU_LINE = "30 16 15 own \"1& Ckjdfhm  \"";
std::string one_each() {
    std::string k;
    for (int i = 0; i < 11; ++i) k += "\"1\" Enter ";
    return k + "\n";
}

// Three-letter words and their texts, as typed and as stored.
std::string typed_word(int i) {
    std::string w = "aaa";
    w[1] = static_cast<char>('a' + i / 26 % 26);
    w[2] = static_cast<char>('a' + i % 26);
    return w;
}
std::string stored_word(int i) {
    std::string w = typed_word(i);
    for (char& c : w) c = static_cast<char>(c - 'a' + 'A');
    return w;
}
std::string text_of(int i) {
    return "text " + std::to_string(i);
}
std::string add_keys(int n) {
    std::string k;
    for (int i = 0; i < n; ++i)
        k += quoted(typed_word(i)) + " Enter " + quoted(text_of(i)) + " Enter\n";
    return k;
}

// Section 0 of the pair BASE.WRD/.DSC in folder, read from the bytes.
struct Section {
    bool readable = false;
    std::vector<std::string> words, texts;
};
Section section_zero(const std::string& folder, const std::string& base = "WORDS") {
    Section out;
    const std::string w = read_file_text(folder + "/" + base + ".WRD");
    const std::string t = read_file_text(folder + "/" + base + ".DSC");
    if (w.size() < 159 || w.compare(0, 5, "Words") != 0) return out;
    auto le16 = [&w](size_t at) {
        return static_cast<uint8_t>(w[at]) | (static_cast<uint8_t>(w[at + 1]) << 8);
    };
    const int first = le16(5), count = le16(9);
    out.readable = true;
    for (int i = 0; i < count; ++i) {
        const size_t at =
            static_cast<size_t>(first + i / 170) * 512 + static_cast<size_t>(i % 170) * 3;
        out.words.push_back(at + 3 <= w.size() ? w.substr(at, 3) : "");
        const size_t rec = static_cast<size_t>(i) * 64;
        std::string text;
        for (size_t k = rec; k < rec + 63 && k < t.size() && t[k]; ++k) text += t[k];
        out.texts.push_back(text);
    }
    return out;
}

// The words and texts whose echo the trace shows, in order.
struct Echoes {
    std::vector<std::string> words, texts;
};
Echoes echoes(const HeadlessRun& r) {
    Echoes e;
    for (const std::string& l : r.trace) {
        std::istringstream in(l);
        int x = 0, y = 0, colour = 0;
        std::string font, rest;
        if (!(in >> x >> y >> colour >> font) || colour != 14 || font != "own") continue;
        std::getline(in, rest);
        const std::string text = rest.substr(2, rest.size() - 3);
        if (x == 10) e.words.push_back(text);
        if (x == 114 && text.size() > 3) e.texts.push_back(text.substr(3));
    }
    return e;
}

// Everything echoed is stored with its own text; what is stored beyond the
// echoes is what the script typed, its text either given or empty.
void expect_echoes_stored(const HeadlessRun& r, const Section& s) {
    const Echoes e = echoes(r);
    ASSERT_TRUE(s.readable);
    ASSERT_GE(s.words.size(), e.words.size());
    for (size_t i = 0; i < s.words.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.words[i], stored_word(static_cast<int>(i)));
        if (i < e.texts.size())
            EXPECT_EQ(s.texts[i], text_of(static_cast<int>(i)));
        else
            EXPECT_TRUE(s.texts[i].empty() || s.texts[i] == text_of(static_cast<int>(i)))
                << s.texts[i];
    }
}

bool temporaries_left(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find('~') != std::string::npos) return true;
    return false;
}

// After a crash the name opens, or, when no word file was left, creation is
// offered again; either way no temporary is left behind.
void expect_name_still_works(const std::string& folder, const Start& how = {}) {
    const HeadlessRun again =
        run(folder, folder + "-again", std::string(STARTUP_KEYS) + "wait 1 Esc\n", how);
    EXPECT_EQ(again.status, 0);
    if (fs::exists(folder + "/WORDS.WRD"))
        EXPECT_TRUE(again.trace_has(MAIN_MENU_LINE));
    else
        EXPECT_TRUE(again.trace_has(status_text(CREATE_DICTIONARY_QUESTION)));
    EXPECT_FALSE(again.trace_has(status_text(NOT_A_DICTIONARY)));
    EXPECT_FALSE(temporaries_left(folder));
}

TEST(DictionarySafety, CrashPointsLoseNothingConfirmed) {
    struct Case {
        const char* crash_at;
        bool create;         // the run creates WORDS first
        size_t words, texts; // stored afterwards
    };
    const Case cases[] = {
        {"word-echoed", false, 1, 0},           {"word-echoed#2", false, 2, 1},
        {"text-echoed", false, 1, 1},           {"text-file-made", true, 0, 0},
        {"before-word-file-named", true, 0, 0}, {"word-echoed", true, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crash_at);
        const std::string folder = make_test_folder(std::to_string(n++));
        if (!c.create) write_test_dictionary(folder);
        const std::string keys =
            START + (c.create ? "\"L\" " + one_each() : "") + ADD + add_keys(3) + "Esc\n";
        Start how;
        how.crash_at = c.crash_at;
        const HeadlessRun r = run(folder, folder + "-io", keys, how);
        EXPECT_EQ(r.status, -1); // killed
        if (c.words == 0) {
            EXPECT_FALSE(fs::exists(folder + "/WORDS.WRD"));
        } else {
            const Section s = section_zero(folder);
            ASSERT_TRUE(s.readable);
            EXPECT_EQ(s.words.size(), c.words);
            expect_echoes_stored(r, s);
            for (size_t i = 0; i < c.texts; ++i)
                EXPECT_EQ(s.texts[i], text_of(static_cast<int>(i)));
            EXPECT_EQ(s.texts.back().empty(), c.texts < c.words);
        }
        expect_name_still_works(folder);
    }
}

// kill -9 at random moments of a run that adds words with texts, and of one
// that creates the dictionary first.
TEST(DictionarySafety, KillNineAtRandomMomentsLosesNothingEchoed) {
    std::mt19937 random(20260115);
    constexpr size_t WORDS = 30;
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "creating" : "adding");
        const std::string keys = START + (create ? "\"L\" " + one_each() : "") + ADD +
                                 add_keys(static_cast<int>(WORDS)) + "Esc\n";
        // How long a whole run here takes to store its first word, watched
        // from outside.
        const std::string timing = make_test_folder(create ? "time-create" : "time-add");
        if (!create) write_test_dictionary(timing);
        const auto t0 = std::chrono::steady_clock::now();
        auto elapsed = [t0] {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - t0)
                .count();
        };
        const pid_t pid = spawn(timing, timing + "-io", keys, {});
        long first = -1;
        for (int status = 0; waitpid(pid, &status, WNOHANG) == 0;)
            if (first < 0 && !section_zero(timing).words.empty()) first = elapsed();
        ASSERT_EQ(section_zero(timing).words.size(), WORDS);
        if (first < 0) first = elapsed();
        // Each kill comes at a random moment after a random number of words
        // has reached the disk (none: a moment before the first one), so that
        // most kills fall while words are being stored, however busy the
        // machine is.
        auto exited = [](pid_t child) {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) ==
                       0 &&
                   info.si_pid != 0;
        };
        int midway = 0;
        for (int k = 0; k < 24; ++k) {
            SCOPED_TRACE(k);
            const std::string folder =
                make_test_folder((create ? "create-" : "add-") + std::to_string(k));
            if (!create) write_test_dictionary(folder);
            const size_t target = std::uniform_int_distribution<size_t>(0, WORDS - 1)(random);
            const std::string io = folder + "-io";
            const pid_t child = spawn(folder, io, keys, {});
            long pause_us = std::uniform_int_distribution<long>(0, first)(random);
            if (target > 0) {
                while (!exited(child) && section_zero(folder).words.size() < target) {
                }
                pause_us = std::uniform_int_distribution<long>(0, 2000)(random);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
            kill(child, SIGKILL);
            const HeadlessRun r = finish(child, io);
            size_t stored_words = 0;
            if (fs::exists(folder + "/WORDS.WRD")) {
                const Section stored = section_zero(folder);
                expect_echoes_stored(r, stored);
                stored_words = stored.words.size();
            } else {
                EXPECT_TRUE(echoes(r).words.empty());
            }
            expect_name_still_works(folder);
            midway += stored_words > 0 && stored_words < WORDS;
        }
        EXPECT_GE(midway, 5);
    }
}

// Without flock: while a program adds words a second one is refused; killed
// at a random moment, it leaves a lock file the next run takes over (and
// removes), and nothing echoed is lost.
TEST(DictionarySafety, WithoutFlockALockFileHoldsAndIsTakenOverAfterAKill) {
    std::mt19937 random(20261225);
    Start how;
    how.no_flock = true;
    const std::string keys = START + ADD + add_keys(20) + "Esc\n";
    // The first two trials stay open afterwards, for a second program to meet.
    std::string staying = START + ADD + add_keys(20) + "Esc wait 1\n";
    for (int i = 0; i < 50; ++i) staying += "wait 36000000\n";
    int second_refused = 0;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const std::string folder = make_test_folder("nolock-" + std::to_string(k));
        write_test_dictionary(folder);
        const std::string io = folder + "-io";
        const pid_t child = spawn(folder, io, k < 2 ? staying : keys, how);
        const size_t target = std::uniform_int_distribution<size_t>(1, 19)(random);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (section_zero(folder).words.size() < target &&
               std::chrono::steady_clock::now() < give_up) {
        }
        if (k < 2) {
            const HeadlessRun second =
                run(folder, folder + "-second", std::string(STARTUP_KEYS) + "wait 1 Esc\n", how);
            second_refused += second.trace_has(status_text(DICTIONARY_IN_USE));
            EXPECT_FALSE(second.trace_has(MAIN_MENU_LINE));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, 3000)(random)));
        kill(child, SIGKILL);
        const HeadlessRun r = finish(child, io);
        expect_echoes_stored(r, section_zero(folder));
        expect_name_still_works(folder, how);
    }
    EXPECT_EQ(second_refused, 2);
}

bool stored_count_reaches(const std::string& folder, size_t n) {
    return section_zero(folder).words.size() >= n;
}

// A second program on an open dictionary is told it is in use and asked
// for another name; the tool refuses it; nothing of the first is lost.
TEST(DictionarySafety, TwoProgramsOnOneDictionary) {
    const std::string folder = make_test_folder("two");
    write_test_dictionary(folder);
    std::string first_keys = START + ADD + add_keys(3) + "Esc wait 1\n";
    for (int i = 0; i < 50; ++i) first_keys += "wait 36000000\n";
    const pid_t first = spawn(folder, folder + "-first", first_keys, {});
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stored_count_reaches(folder, 3) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(stored_count_reaches(folder, 3));

    const HeadlessRun second =
        run(folder, folder + "-second", std::string(STARTUP_KEYS) + "wait 1 Esc\n");
    EXPECT_EQ(second.status, 0);
    const int message = second.trace_find(quoted(DICTIONARY_IN_USE));
    ASSERT_GE(message, 0);
    EXPECT_GT(second.trace_find(quoted(DICTIONARY_NAME_PROMPT), message), message);
    EXPECT_FALSE(second.trace_has(MAIN_MENU_LINE));

    write_file_text(folder + "/list.txt", "кот\tМурлыка\n");
    for (const std::string& args : {"import " + folder + "/list.txt " + folder + "/WORDS",
                                    "export " + folder + "/WORDS", "stats " + folder + "/WORDS"}) {
        SCOPED_TRACE(args);
        const CommandResult r = run_command(std::string(VK_WORDS_TOOL) + " " + args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("in use by another program"), std::string::npos) << r.output;
    }

    kill(first, SIGTERM);
    const HeadlessRun r = finish(first, folder + "-first");
    EXPECT_EQ(r.status, 0);
    const Section s = section_zero(folder);
    EXPECT_EQ(s.words, (std::vector<std::string>{"AAA", "AAB", "AAC"}));
    EXPECT_EQ(s.texts, (std::vector<std::string>{"text 0", "text 1", "text 2"}));
    // Free again once the first has ended.
    const HeadlessRun later =
        run(folder, folder + "-later", std::string(STARTUP_KEYS) + "wait 1 Esc\n");
    EXPECT_TRUE(later.trace_has(MAIN_MENU_LINE));
}

// A name with a dot shares its text file's name with the dictionary of the
// name before the dot: creating it must not take that text file.
TEST(DictionarySafety, ADottedNameNeverTakesAnotherDictionarysTextFile) {
    for (const char* name : {"WORDS.NEW", "WORDS.2"}) {
        SCOPED_TRACE(name);
        const std::string folder = make_test_folder(name);
        TestDictionary d;
        d.words[0] = {"ABC"};
        d.clues[0] = {"Old text"};
        write_test_dictionary(folder, d);
        const std::string before = read_file_text(folder + "/WORDS.DSC");
        Start how;
        how.args = {name};
        const HeadlessRun r =
            run(folder, folder + "-io", std::string(STARTUP_KEYS) + "\"L\" wait 1 Esc\n", how);
        EXPECT_EQ(r.status, 0);
        const int message = r.trace_find(quoted(DICTIONARY_CREATE_FAILED));
        ASSERT_GE(message, 0);
        EXPECT_GT(r.trace_find(quoted(DICTIONARY_NAME_PROMPT), message), message);
        EXPECT_EQ(read_file_text(folder + "/WORDS.DSC"), before);
        EXPECT_FALSE(fs::exists(folder + "/" + name + ".WRD"));
        EXPECT_FALSE(temporaries_left(folder));
    }
}

// In a folder nobody may write (its dictionary's files may be), the headless
// program starts and works: it writes nothing at start but its named outputs.
TEST(DictionarySafety, TheHeadlessProgramRunsInAReadOnlyFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = make_public_test_folder("readonly-run");
    const std::string io = make_public_test_folder("readonly-run-io");
    write_test_dictionary(folder);
    for (const char* f : {"/WORDS.WRD", "/WORDS.DSC"}) chmod((folder + f).c_str(), 0666);
    chmod(folder.c_str(), 0555);
    chmod(io.c_str(), 0777);
    // Adding words needs only the files; deleting one needs its journal, so it
    // says the folder cannot be written and changes nothing.
    write_file_text(io + "/keys.txt", START + ADD + add_keys(2) +
                                          "Esc wait 1 \"4\" wait 1 \"aaa\" Enter wait 1 Space "
                                          "wait 1 Enter wait 1 Esc\n");
    const std::vector<std::string> args = {VK_PROGRAM,       "--headless", "--keys",
                                           io + "/keys.txt", "--trace",    io + "/trace.txt"};
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
        exec_program(folder, io + "/stderr.txt", args);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file_text(io + "/stderr.txt");
    const std::vector<std::string> trace = [&] {
        std::vector<std::string> lines;
        std::istringstream in(read_file_text(io + "/trace.txt"));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }();
    EXPECT_NE(std::find(trace.begin(), trace.end(), status_text(FOLDER_NOT_WRITABLE)), trace.end());
    const Section s = section_zero(folder);
    EXPECT_EQ(s.words, (std::vector<std::string>{"AAA", "AAB"}));
    EXPECT_EQ(s.texts, (std::vector<std::string>{"text 0", "text 1"}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    EXPECT_EQ(names.size(), 2u);
}

// No output of the program goes over a dictionary's file.
TEST(DictionarySafety, OutputsNeverOverwriteADictionary) {
    const std::string folder = make_test_folder("outputs");
    TestDictionary d;
    d.words[0] = {"ABC"};
    d.clues[0] = {"Text"};
    write_test_dictionary(folder, d);
    write_test_dictionary(folder, d, "OTHER", false);
    const std::string wrd = read_file_text(folder + "/WORDS.WRD"),
                      dsc = read_file_text(folder + "/WORDS.DSC");
    for (const char* target : {"WORDS.DSC", "WORDS.WRD", "OTHER.WRD"}) {
        for (const char* option : {"--trace", "--printer"}) {
            SCOPED_TRACE(std::string(option) + " " + target);
            const std::string io = folder + "-io";
            fs::create_directories(io);
            write_file_text(io + "/keys.txt", "");
            std::vector<std::string> args = {VK_PROGRAM,       "--headless", "--keys",
                                             io + "/keys.txt", option,       target};
            const pid_t pid = fork();
            if (pid == 0) exec_program(folder, io + "/stderr.txt", args);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_EQ(WEXITSTATUS(status), 2);
            EXPECT_NE(read_file_text(io + "/stderr.txt").find("is a dictionary file"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(read_file_text(folder + "/WORDS.WRD"), wrd);
    EXPECT_EQ(read_file_text(folder + "/WORDS.DSC"), dsc);
}

} // namespace
