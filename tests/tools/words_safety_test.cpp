// The word-list tool never damages a dictionary: a re-layout killed at any
// step leaves the old pair or the new one, reading needs no write access,
// damaged catalogues and dictionary files as outputs are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status; // exit status; -1 when killed
    std::string output;
};

// The tool with these arguments; crash_at sets VELDORANKIS_CRASH_AT, and
// as_nobody runs a copy of it as an unprivileged user.
Result tool(const std::vector<std::string>& args, const std::string& crash_at = "",
            bool as_nobody = false) {
    std::string program = VK_WORDS_TOOL;
    if (as_nobody) {
        program = make_public_test_folder("tool") + "/veldorankis-words";
        fs::copy_file(VK_WORDS_TOOL, program, fs::copy_options::overwrite_existing);
        chmod(program.c_str(), 0755);
        chmod(fs::path(program).parent_path().c_str(), 0755);
    }
    const std::string out_folder = make_public_test_folder("out");
    chmod(out_folder.c_str(), 0777);
    const std::string out = out_folder + "/output.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (!crash_at.empty()) setenv("VELDORANKIS_CRASH_AT", crash_at.c_str(), 1);
        if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(121);
        if (!freopen(out.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(122);
        std::vector<char*> argv = {program.data()};
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file_text(out)};
}

std::string export_of(const std::string& base) {
    return tool({"export", base}).output;
}

bool leftovers(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find('~') != std::string::npos) return true;
    return false;
}

// Words of three letters from a counter, each with its own clue.
std::string numbered_list(int from, int n) {
    static const char* const letters[] = {"а", "б", "в", "г", "д", "е", "ж", "з",
                                          "и", "к", "л", "м", "н", "о", "п", "р"};
    std::string out;
    for (int k = from; k < from + n; ++k) {
        out += std::string(letters[k / 256 % 16]) + letters[k / 16 % 16] + letters[k % 16];
        out += "\tСлово " + std::to_string(k) + "\n";
    }
    return out;
}

TEST(WordsToolSafety, ARelayoutKilledAtAnyStepLeavesOnePair) {
    struct Case {
        const char* crash_at;
        bool new_pair; // what the next opening shows
    };
    const Case cases[] = {
        {"text-file-made", false},       {"relayout-built", false},       {"relayout-marked", true},
        {"relayout-text-renamed", true}, {"relayout-word-renamed", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crash_at);
        const std::string folder = make_test_folder(std::to_string(n++)), base = folder + "/D";
        write_file_text(folder + "/a.txt", numbered_list(0, 200));
        write_file_text(folder + "/b.txt", numbered_list(200, 400));
        ASSERT_EQ(tool({"import", folder + "/a.txt", base}).status, 0);
        ASSERT_TRUE(export_of(base) == numbered_list(0, 200));
        // 400 more words do not fit the room left: the dictionary is laid out anew.
        EXPECT_EQ(tool({"import", folder + "/b.txt", base}, c.crash_at).status, -1);
        // The program finishes or drops an interrupted re-layout as the tool does.
        if (n % 2 == 0) {
            const HeadlessRun r =
                run_headless_bare(folder, std::string(STARTUP_KEYS) + "wait 1 Esc\n", {"D"});
            EXPECT_TRUE(r.trace_has("30 16 15 own \"1& Ckjdfhm  \"")); // its main menu
            EXPECT_FALSE(fs::exists(base + ".WRD~swap"));
        }
        // Every word with its own clue, in the old pair or the new one.
        EXPECT_TRUE(export_of(base) == numbered_list(0, c.new_pair ? 600 : 200));
        EXPECT_FALSE(leftovers(folder));
        EXPECT_FALSE(fs::exists(base + ".WRD~swap"));
    }
}

TEST(WordsToolSafety, ExportAndStatsOnlyRead) {
    const std::string folder = make_public_test_folder("readonly"), base = folder + "/D";
    TestDictionary d;
    d.words[0] = {"RJN"};
    d.clues[0] = {"Vehksrf"};
    write_test_dictionary(folder, d, "D");
    chmod((base + ".WRD").c_str(), 0444);
    chmod((base + ".DSC").c_str(), 0444);
    chmod(folder.c_str(), 0555);
    struct stat before {};
    stat((base + ".WRD").c_str(), &before);
    const Result exported = tool({"export", base}, "", true);
    EXPECT_EQ(exported.status, 0) << exported.output;
    EXPECT_EQ(exported.output, "кот\tМурлыка\n");
    const Result stats = tool({"stats", base}, "", true);
    EXPECT_EQ(stats.status, 0) << stats.output;
    EXPECT_NE(stats.output.find(" total      1"), std::string::npos) << stats.output;
    chmod(folder.c_str(), 0755);
    // Not even the catalogue was written back.
    struct stat after {};
    stat((base + ".WRD").c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(read_file_text(base + ".WRD"), test_wrd_bytes(d));
}

// A crash's journal beside a dictionary in a folder nobody may write: export
// and stats read it as the journal leaves it, and write nothing.
TEST(WordsToolSafety, ReadersOfAReadOnlyFolderSeeAJournalsChange) {
    const std::string folder = make_public_test_folder("readonly-journal"), base = folder + "/D";
    write_file_text(folder + "/a.txt", numbered_list(0, 5));
    ASSERT_EQ(tool({"import", folder + "/a.txt", base}).status, 0);
    // Sorting the section reverses it: killed with the journal in place.
    const pid_t pid = fork();
    if (pid == 0) {
        if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) _exit(4);
        DictionaryChange change;
        std::vector<std::string> words, clues;
        for (int32_t i = 0; i < 5; ++i) words.push_back(read_word(0, i));
        for (int32_t i = 0; i < 5; ++i) clues.push_back(read_clue(0, i));
        for (int32_t i = 0; i < 5; ++i) {
            change.set_word(0, i, words[static_cast<size_t>(4 - i)].c_str());
            change.set_clue(0, i, clues[static_cast<size_t>(4 - i)].c_str());
        }
        setenv("VELDORANKIS_CRASH_AT", "journal-in-place", 1);
        commit_change(change);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(base + ".JNL"));
    for (const char* f : {"/D.WRD", "/D.DSC", "/D.JNL"}) chmod((folder + f).c_str(), 0444);
    chmod(folder.c_str(), 0555);
    const std::string wrd = read_file_text(base + ".WRD");
    const Result exported = tool({"export", base}, "", true);
    EXPECT_EQ(exported.status, 0) << exported.output;
    std::string reversed;
    for (int k = 4; k >= 0; --k) reversed += numbered_list(k, 1);
    EXPECT_EQ(exported.output, reversed);
    EXPECT_EQ(tool({"stats", base}, "", true).status, 0);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(read_file_text(base + ".WRD"), wrd);
    EXPECT_TRUE(fs::exists(base + ".JNL"));
}

// A new dictionary killed with its words and clues written leaves no text
// file under the name: it takes its name only once its clues are on the
// disk, right before the word file's.
TEST(WordsToolSafety, ANewTextFileIsNamedOnlyWithItsClues) {
    const std::string folder = make_test_folder("named"), base = folder + "/D";
    write_file_text(folder + "/a.txt", numbered_list(0, 50));
    EXPECT_EQ(tool({"import", folder + "/a.txt", base}, "words-appended").status, -1);
    EXPECT_FALSE(fs::exists(base + ".WRD"));
    EXPECT_FALSE(fs::exists(base + ".DSC"));
    EXPECT_EQ(tool({"import", folder + "/a.txt", base}).status, 0);
    EXPECT_EQ(export_of(base), numbered_list(0, 50));
    EXPECT_FALSE(leftovers(folder));
}

TEST(WordsToolSafety, DamagedCataloguesAreRefused) {
    struct Case {
        const char* what;
        int count; // stored count of section 0 (one block: room for 170)
    };
    const Case cases[] = {{"negative", 0xFFFF}, {"above the room", 171}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder(std::to_string(n++)), base = folder + "/D";
        TestDictionary d;
        d.count[0] = c.count;
        write_test_dictionary(folder, d, "D");
        const std::string wrd = read_file_text(base + ".WRD");
        write_file_text(folder + "/l.txt", numbered_list(0, 50));
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"import", folder + "/l.txt", base},
              std::vector<std::string>{"export", base}}) {
            const Result r = tool(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.output.find("catalogue is damaged"), std::string::npos) << r.output;
        }
        EXPECT_EQ(read_file_text(base + ".WRD"), wrd);
    }
}

TEST(WordsToolSafety, OutputsNeverGoOverADictionary) {
    const std::string folder = make_test_folder("outputs"), base = folder + "/WORDS";
    TestDictionary d;
    d.words[0] = {"RJN"};
    d.clues[0] = {"Vehksrf"};
    write_test_dictionary(folder, d);
    write_test_dictionary(folder, d, "OTHER", false);
    const std::string wrd = read_file_text(base + ".WRD"), dsc = read_file_text(base + ".DSC"),
                      other = read_file_text(folder + "/OTHER.WRD");
    for (const char* target : {"WORDS.DSC", "WORDS.WRD", "OTHER.WRD"}) {
        SCOPED_TRACE(target);
        const Result r = tool({"export", base, folder + "/" + target});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("is a dictionary file"), std::string::npos) << r.output;
    }
    EXPECT_EQ(read_file_text(base + ".WRD"), wrd);
    EXPECT_EQ(read_file_text(base + ".DSC"), dsc);
    EXPECT_EQ(read_file_text(folder + "/OTHER.WRD"), other);

    // A dictionary stored in small letters: a new WORDS.DSC beside words.dsc
    // would be read as its text file from then on.
    const std::string small = make_test_folder("outputs_small");
    write_test_dictionary(small, d);
    fs::rename(small + "/WORDS.WRD", small + "/words.wrd");
    fs::rename(small + "/WORDS.DSC", small + "/words.dsc");
    for (const char* target : {"WORDS.DSC", "Words.Wrd"}) {
        SCOPED_TRACE(target);
        const Result r = tool({"export", small + "/WORDS", small + "/" + target});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("is a dictionary file"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(small + "/" + target));
    }
    EXPECT_EQ(tool({"export", small + "/WORDS", small + "/WORDS.TXT"}).status, 0);
    EXPECT_NE(export_of(small + "/WORDS").find("кот\tМурлыка"), std::string::npos);
}

TEST(WordsToolSafety, ADottedNameNeverTakesAnotherDictionarysTextFile) {
    const std::string folder = make_test_folder("dotted");
    TestDictionary d;
    d.words[0] = {"RJN"};
    d.clues[0] = {"Vehksrf"};
    write_test_dictionary(folder, d);
    const std::string dsc = read_file_text(folder + "/WORDS.DSC");
    write_file_text(folder + "/l.txt", "дом\tЖилище\n");
    const Result r = tool({"import", folder + "/l.txt", folder + "/WORDS.NEW"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("another dictionary's text file"), std::string::npos) << r.output;
    EXPECT_EQ(read_file_text(folder + "/WORDS.DSC"), dsc);
    EXPECT_FALSE(fs::exists(folder + "/WORDS.NEW.WRD"));
    EXPECT_FALSE(leftovers(folder));
}

} // namespace
