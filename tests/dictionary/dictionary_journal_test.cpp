// A journal is applied only to the files it was written for, stays inside
// what the catalogue addresses, is read in memory by readers, and its
// temporaries never follow a link; locks hold where flock does not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>

#include "data/dictionary_texts.h"
#include "dictionary/decoded_dictionary.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "platform/file_lock.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void die_on_failure(DictionaryFailure) {
    _exit(3);
}

TestDictionary three_words() {
    TestDictionary d;
    d.words[0] = {"AAA", "BBB", "CCC"};
    d.clues[0] = {"Text AAA", "Text BBB", "Text CCC"};
    return d;
}

// A child deletes AAA (CCC moves into its slot, with its text) and is killed
// with the journal in place, before any of it reached the files.
void leave_journal(const std::string& base) {
    const pid_t pid = fork();
    if (pid == 0) {
        set_dictionary_failure_handler(die_on_failure);
        if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) _exit(4);
        DictionaryChange change;
        change.set_word(0, 0, "CCC");
        change.set_clue(0, 0, "Text CCC");
        change.sections[0].word_count = 2;
        setenv("VELDORANKIS_CRASH_AT", "journal-in-place", 1);
        commit_change(change);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(fs::exists(base + ".JNL"));
}

// Both files: closing leaves the text file attached otherwise.
void close_all() {
    close_dictionary_files();
    detach_text_file();
}

std::vector<std::string> words_read(int s) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) out.push_back(read_word(s, i));
    return out;
}

// A backup put back beside a crash's journal keeps its words: the journal
// is set aside by an opening for update and ignored by a reader.
TEST(DictionaryJournal, AJournalOfOtherFilesIsNeverApplied) {
    TestDictionary backup;
    backup.words[0] = {"XYZ", "UVW", "RST", "OPQ"};
    backup.clues[0] = {"One", "Two", "Three", "Four"};
    struct Case {
        const char* what;
        TestDictionary put_back;
        size_t text_size; // the text file cut to this, if not 0
    };
    const Case cases[] = {{"another catalogue", backup, 0},
                          {"the same catalogue, a shorter text file", three_words(), 128}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder("other" + std::to_string(n++));
        const std::string base = folder + "/WORDS";
        write_test_dictionary(folder, three_words());
        leave_journal(base);
        write_test_dictionary(folder, c.put_back);
        if (c.text_size) fs::resize_file(base + ".DSC", c.text_size);
        const std::string wrd = read_file_text(base + ".WRD"), dsc = read_file_text(base + ".DSC");

        ASSERT_EQ(open_dictionary_files(base.c_str(), OpenMode::READ_ONLY), DictionaryStatus::OK);
        EXPECT_EQ(last_journal_outcome(), JournalOutcome::NOT_MATCHING);
        EXPECT_EQ(words_read(0), c.put_back.words[0]);
        close_all();
        EXPECT_TRUE(fs::exists(base + ".JNL"));

        ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
        EXPECT_EQ(last_journal_outcome(), JournalOutcome::SET_ASIDE);
        EXPECT_EQ(journal_set_aside_name(), base + ".JNL.unmatched");
        EXPECT_EQ(words_read(0), c.put_back.words[0]);
        close_all();
        EXPECT_FALSE(fs::exists(base + ".JNL"));
        EXPECT_TRUE(fs::exists(base + ".JNL.unmatched"));
        EXPECT_EQ(read_file_text(base + ".WRD"), wrd);
        EXPECT_EQ(read_file_text(base + ".DSC"), dsc);
    }
}

// The program says that it set a journal aside, and opens the backup.
TEST(DictionaryJournal, TheProgramSaysItSetAJournalAside) {
    const std::string folder = make_test_folder("program");
    write_test_dictionary(folder, three_words());
    leave_journal(folder + "/WORDS");
    TestDictionary backup;
    backup.words[0] = {"XYZ"};
    write_test_dictionary(folder, backup);
    const HeadlessRun r =
        run_headless_bare(folder, std::string(STARTUP_KEYS) + "wait 1 Space wait 1 Esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.trace_has(status_text(JOURNAL_SET_ASIDE)));
    EXPECT_TRUE(r.trace_has("30 16 15 own \"1& Ckjdfhm  \"")); // its main menu
    EXPECT_TRUE(fs::exists(folder + "/WORDS.JNL.unmatched"));
    EXPECT_EQ(decode_folder(folder).sections[0].words, backup.words[0]);
}

// A reader sees the change a crash left unfinished, in memory: the files
// and the journal stay exactly as they are until an opening for update.
TEST(DictionaryJournal, AReaderSeesTheJournalsChangeWithoutWriting) {
    const std::string folder = make_test_folder("reader");
    const std::string base = folder + "/WORDS";
    write_test_dictionary(folder, three_words());
    leave_journal(base);
    const std::string wrd = read_file_text(base + ".WRD"), dsc = read_file_text(base + ".DSC"),
                      jnl = read_file_text(base + ".JNL");
    ASSERT_EQ(open_dictionary_files(base.c_str(), OpenMode::READ_ONLY), DictionaryStatus::OK);
    EXPECT_EQ(last_journal_outcome(), JournalOutcome::IN_MEMORY);
    EXPECT_EQ(words_read(0), (std::vector<std::string>{"CCC", "BBB"}));
    EXPECT_STREQ(read_clue(0, 0), "Text CCC");
    EXPECT_STREQ(read_clue(0, 1), "Text BBB");
    close_all();
    EXPECT_EQ(read_file_text(base + ".WRD"), wrd);
    EXPECT_EQ(read_file_text(base + ".DSC"), dsc);
    EXPECT_EQ(read_file_text(base + ".JNL"), jnl);

    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    EXPECT_EQ(last_journal_outcome(), JournalOutcome::FINISHED);
    close_all();
    const DecodedDictionary after = decode_folder(folder);
    EXPECT_EQ(after.sections[0].words, (std::vector<std::string>{"CCC", "BBB"}));
    EXPECT_EQ(after.sections[0].texts, (std::vector<std::string>{"Text CCC", "Text BBB"}));
}

uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The journal with its first record rewritten, checksum made right again.
std::string with_first_record(const std::string& journal, uint8_t file, uint32_t offset) {
    constexpr size_t FIRST = 4 + 4 + 4 + 159 + 4;
    std::string body = journal.substr(0, journal.size() - 8);
    body[FIRST] = static_cast<char>(file);
    for (int k = 0; k < 4; ++k) body[FIRST + 1 + k] = static_cast<char>(offset >> (8 * k));
    const uint32_t sum = fnv1a(body);
    for (int k = 0; k < 4; ++k) body += static_cast<char>(sum >> (8 * k));
    return body + "Done";
}

// A whole journal whose writes fall outside the dictionary is invalid: set
// aside, and no file grows by a byte.
TEST(DictionaryJournal, RecordsOutsideTheCatalogueMakeAJournalInvalid) {
    struct Case {
        const char* what;
        uint8_t file;
        uint32_t offset;
    };
    const Case cases[] = {
        {"beyond 65,536 blocks", 0, 65536u * 512u},
        {"beyond the word file's blocks", 0, 12u * 512u},
        {"beyond the text file's records", 1, 12000u * 64u},
        {"far beyond everything", 0, 0xFFFFFF00u},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder("bounds" + std::to_string(n++));
        const std::string base = folder + "/WORDS";
        write_test_dictionary(folder, three_words());
        leave_journal(base);
        write_file_text(base + ".JNL",
                        with_first_record(read_file_text(base + ".JNL"), c.file, c.offset));
        const auto wrd_size = fs::file_size(base + ".WRD"), dsc_size = fs::file_size(base + ".DSC");
        ASSERT_EQ(open_dictionary_files(base.c_str(), OpenMode::READ_ONLY), DictionaryStatus::OK);
        EXPECT_EQ(last_journal_outcome(), JournalOutcome::NOT_MATCHING);
        close_all();
        ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
        EXPECT_EQ(last_journal_outcome(), JournalOutcome::SET_ASIDE);
        EXPECT_EQ(words_read(0), three_words().words[0]);
        close_all();
        EXPECT_EQ(fs::file_size(base + ".WRD"), wrd_size);
        EXPECT_EQ(fs::file_size(base + ".DSC"), dsc_size);
    }
}

// Mutated journals, most with a checksum made right again so that every
// check behind it is reached: an opening ends with a status, a reader writes
// nothing, and no file ever grows past what its catalogue addresses.
TEST(DictionaryJournal, MutatedJournalsNeverGrowOrBreakTheFiles) {
    const std::string folder = make_test_folder("fuzz");
    const std::string base = folder + "/WORDS";
    write_test_dictionary(folder, three_words());
    const std::string wrd = read_file_text(base + ".WRD"), dsc = read_file_text(base + ".DSC");
    leave_journal(base);
    const std::string journal = read_file_text(base + ".JNL");
    std::mt19937 rng(20261225);
    int applied = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        std::string body = journal.substr(0, journal.size() - 8);
        for (int ops = 1 + static_cast<int>(rng() % 3); ops > 0; --ops) {
            const size_t at = rng() % body.size();
            switch (rng() % 4) {
            case 0: body[at] = static_cast<char>(rng()); break;
            case 1: body[at] = static_cast<char>(body[at] ^ (1 << (rng() % 8))); break;
            case 2: body.erase(at, rng() % 16); break;
            default: body.insert(at, std::string(rng() % 16, static_cast<char>(rng()))); break;
            }
        }
        std::string mutated = body;
        if (rng() % 8 != 0) {
            const uint32_t sum = fnv1a(body);
            for (int k = 0; k < 4; ++k) mutated += static_cast<char>(sum >> (8 * k));
            mutated += "Done";
        }
        write_file_text(base + ".WRD", wrd);
        write_file_text(base + ".DSC", dsc);
        fs::remove(base + ".JNL.unmatched");
        write_file_text(base + ".JNL", mutated);

        const DictionaryStatus read = open_dictionary_files(base.c_str(), OpenMode::READ_ONLY);
        EXPECT_TRUE(read == DictionaryStatus::OK || read == DictionaryStatus::CATALOGUE_DAMAGED)
            << static_cast<int>(read);
        close_all();
        ASSERT_EQ(read_file_text(base + ".WRD"), wrd);
        ASSERT_EQ(read_file_text(base + ".DSC"), dsc);

        const DictionaryStatus st = open_dictionary_files(base.c_str());
        EXPECT_NE(st, DictionaryStatus::OPEN_FAILED);
        applied += last_journal_outcome() == JournalOutcome::FINISHED;
        close_all();
        EXPECT_FALSE(fs::exists(base + ".JNL"));
        EXPECT_EQ(fs::file_size(base + ".WRD"), wrd.size());
        EXPECT_EQ(fs::file_size(base + ".DSC"), dsc.size());
    }
    EXPECT_GT(applied, 0); // some mutations only touch letters, and apply
}

// Names a journal was written under before: a planted link there is never
// followed, and stale temporaries of a killed run go at the next opening
// unless a living process holds them.
TEST(DictionaryJournal, TemporariesNeverFollowLinksAndStaleOnesGo) {
    const std::string folder = make_test_folder("temps");
    const std::string base = folder + "/WORDS";
    write_test_dictionary(folder, three_words());
    write_file_text(folder + "/victim", "precious");
    fs::create_symlink(folder + "/victim", base + ".JNL~");
    write_file_text(base + ".JNL~a1B2c3", "left by a kill");
    write_file_text(base + ".JNL~held01", "being written");
    write_file_text(base + ".JNL~notours", "someone else's");
    const int held = open((base + ".JNL~held01").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    set_dictionary_failure_handler(die_on_failure);
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    DictionaryChange change;
    change.set_word(0, 0, "CCC");
    change.set_clue(0, 0, "Text CCC");
    change.sections[0].word_count = 2;
    EXPECT_TRUE(commit_change(change));
    close_all();
    close(held);

    EXPECT_EQ(read_file_text(folder + "/victim"), "precious");
    EXPECT_FALSE(fs::exists(fs::symlink_status(base + ".JNL~")));
    EXPECT_FALSE(fs::exists(base + ".JNL~a1B2c3"));
    EXPECT_TRUE(fs::exists(base + ".JNL~held01"));
    EXPECT_TRUE(fs::exists(base + ".JNL~notours"));
    EXPECT_EQ(decode_folder(folder).sections[0].words, (std::vector<std::string>{"CCC", "BBB"}));
}

// A merge source with a crash's journal is read as the journal leaves it:
// the journal is finished first, as opening the source would.
TEST(DictionaryJournal, AMergeSourceFinishesItsJournalFirst) {
    const std::string folder = make_test_folder("merge-source");
    write_test_dictionary(folder, TestDictionary{});
    write_test_dictionary(folder, three_words(), "SRC");
    leave_journal(folder + "/SRC");
    const HeadlessRun r = run_headless_bare(
        folder, std::string(STARTUP_KEYS) + "\"1\" wait 1\n\"8\" wait 1\n\"src\" Enter\n\"0\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_FALSE(fs::exists(folder + "/SRC.JNL"));
    const DecodedDictionary after = decode_folder(folder);
    EXPECT_EQ(after.sections[0].words, (std::vector<std::string>{"CCC", "BBB"}));
    EXPECT_EQ(after.sections[0].texts, (std::vector<std::string>{"Text CCC", "Text BBB"}));
}

// Every step of a commit killed, then a backup put back: the backup opens
// as it is, whatever the journal says.
TEST(DictionaryJournal, ABackupPutBackAfterAnyCrashKeepsItsWords) {
    TestDictionary backup;
    backup.words[0] = {"XYZ", "UVW", "RST", "OPQ"};
    backup.clues[0] = {"One", "Two", "Three", "Four"};
    int n = 0;
    for (const char* step :
         {"journal-written", "journal-in-place", "words-half", "texts-half", "applied"}) {
        SCOPED_TRACE(step);
        const std::string folder = make_test_folder("backup" + std::to_string(n++));
        const std::string base = folder + "/WORDS";
        write_test_dictionary(folder, three_words());
        const pid_t pid = fork();
        if (pid == 0) {
            set_dictionary_failure_handler(die_on_failure);
            if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) _exit(4);
            DictionaryChange change;
            change.set_word(0, 0, "CCC");
            change.set_clue(0, 0, "Text CCC");
            change.sections[0].word_count = 2;
            setenv("VELDORANKIS_CRASH_AT", step, 1);
            commit_change(change);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        write_test_dictionary(folder, backup);
        ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
        close_all();
        const DecodedDictionary after = decode_folder(folder);
        EXPECT_EQ(after.sections[0].words, backup.words[0]);
        EXPECT_EQ(after.sections[0].texts, backup.clues[0]);
        EXPECT_FALSE(fs::exists(base + ".JNL"));
    }
}

// Runs f in a child as the unprivileged user; its exit status.
template <typename F> int as_nobody(F f) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
        _exit(f());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder that cannot be written, with files that can: a change says the
// folder is the trouble and leaves everything as it was.
TEST(DictionaryJournal, AChangeInAFolderThatCannotBeWrittenChangesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = make_public_test_folder("locked-folder");
    const std::string base = folder + "/WORDS";
    write_test_dictionary(folder, three_words());
    chmod((base + ".WRD").c_str(), 0666);
    chmod((base + ".DSC").c_str(), 0666);
    chmod(folder.c_str(), 0555);
    const std::string wrd = read_file_text(base + ".WRD");
    EXPECT_EQ(as_nobody([&] {
                  set_dictionary_failure_handler(die_on_failure);
                  if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) return 4;
                  DictionaryChange change;
                  change.set_word(0, 0, "CCC");
                  change.sections[0].word_count = 2;
                  if (commit_change(change)) return 5;
                  if (!change_failed_on_folder()) return 6;
                  if (dictionary.sections[0].word_count != 3) return 7;
                  close_all();
                  return 0;
              }),
              0);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(read_file_text(base + ".WRD"), wrd);
}

class NoFlock : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { setenv("VELDORANKIS_LOCK_ERROR", GetParam(), 1); }
    void TearDown() override { unsetenv("VELDORANKIS_LOCK_ERROR"); }
};

// Without flock a lock file keeps a second program off while the first
// lives; once it is gone (killed), the next opening takes it over.
TEST_P(NoFlock, ALockFileStandsInForTheLock) {
    const std::string folder = make_test_folder(std::string("nolock-") + GetParam());
    const std::string base = folder + "/WORDS";
    write_test_dictionary(folder, three_words());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const char ok = open_dictionary_files(base.c_str()) == DictionaryStatus::OK ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const std::string lock = base + ".WRD" + LOCK_FILE_SUFFIX;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(read_file_text(lock), std::string(host) + " " + std::to_string(holder) + "\n");
    EXPECT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::IN_USE);
    EXPECT_EQ(open_dictionary_files(base.c_str(), OpenMode::READ_ONLY), DictionaryStatus::IN_USE);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(fs::exists(lock)); // a kill leaves it
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    EXPECT_EQ(read_file_text(lock), std::string(host) + " " + std::to_string(getpid()) + "\n");
    close_all();
    EXPECT_FALSE(fs::exists(lock));
}

// A folder without flock where no lock file can be made: refused for a
// change, still read by a reader.
TEST_P(NoFlock, NoLockFileNoChange) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = make_public_test_folder(std::string("nolockfile-") + GetParam());
    const std::string base = folder + "/WORDS";
    write_test_dictionary(folder, three_words());
    chmod((base + ".WRD").c_str(), 0666);
    chmod((base + ".DSC").c_str(), 0666);
    chmod(folder.c_str(), 0555);
    EXPECT_EQ(as_nobody([&] {
                  if (open_dictionary_files(base.c_str()) != DictionaryStatus::LOCK_FAILED)
                      return 4;
                  if (open_dictionary_files(base.c_str(), OpenMode::READ_ONLY) !=
                      DictionaryStatus::OK)
                      return 5;
                  return dictionary.sections[0].word_count == 3 ? 0 : 6;
              }),
              0);
    chmod(folder.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Errors, NoFlock, ::testing::Values("ENOLCK", "EOPNOTSUPP"));

} // namespace
