// Crashes in the middle of sorting, merging and deleting: at each step of a
// change's commit, and by SIGKILL at random moments of real program runs.
// After the next opening the files, read back independently, hold every
// word with its own text and counts that match the words stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "dictionary/decoded_dictionary.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Makes n distinct words by writing the index in base 26 with A as zero: with length 5, index 27
// becomes AAABB. They are distinct only while n is at most 26 to the power of length. The fixed
// seed gives the same order on every run.
std::vector<std::string> shuffled_words(int n, int length, unsigned seed, int repeats = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string w(static_cast<size_t>(length), 'A');
        for (int c = length - 1, v = i; c >= 0 && v; --c, v /= 26)
            w[static_cast<size_t>(c)] = static_cast<char>('A' + v % 26);
        out.push_back(w);
    }
    // Copies words 0, 7, 14 and so on before the shuffle, so the duplicates end up scattered. The
    // result has n + repeats words.
    for (int i = 0; i < repeats; ++i) out.push_back(out[static_cast<size_t>(i * 7 % n)]);
    std::mt19937 rng(seed);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// The text is derived from the word itself, so a stored pair can be checked without knowing where
// the word used to be. Call it after the words are set, as it makes one text for each of them.
void give_texts(TestDictionary& d, int s) {
    d.clues[s].clear();
    for (const auto& w : d.words[s]) d.clues[s].push_back("Text " + w);
}

// Every stored word carries the text made for it.
::testing::AssertionResult texts_match(const DecodedSection& s) {
    if (s.texts.size() != s.words.size()) return ::testing::AssertionFailure() << "texts missing";
    for (size_t i = 0; i < s.words.size(); ++i)
        if (s.texts[i] != "Text " + s.words[i])
            return ::testing::AssertionFailure()
                   << "word " << i << " " << s.words[i] << " has text " << s.texts[i];
    return ::testing::AssertionSuccess();
}

// ---- Crash points of one commit, in a forked child ----

[[noreturn]] void die_on_failure(DictionaryFailure) {
    // Ends the child at once, without running the test framework's exit code in the forked copy.
    // The codes 3 and 4, like a normal 0, differ from death by SIGKILL, which is what the parent
    // expects.
    _exit(3);
}

struct StepCase {
    const char* step;
    bool changed; // the change is there after the next opening
};

TEST(DictionaryCrash, EveryStepOfACommitEndsBeforeOrAfterIt) {
    // The journal being in place is the dividing line: a crash before it loses the change as a
    // whole, and a crash at that step or later leaves a change that the next opening completes.
    const StepCase cases[] = {
        {"journal-written", false}, {"journal-in-place", true}, {"words-half", true},
        {"texts-half", true},       {"applied", true},
    };
    TestDictionary d;
    // Section 2 holds five letter words, 102 to a block, so six blocks have room for 612.
    d.blocks[2] = 6;
    d.words[2] = shuffled_words(600, 5, 1);
    give_texts(d, 2);
    int n = 0;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string folder = make_test_folder("step" + std::to_string(n++));
        write_test_dictionary(folder, d);
        const std::string base = folder + "/WORDS";
        pid_t pid = fork();
        // The commit runs in a child because the crash kills the whole process; the parent lives
        // on to inspect the files.
        if (pid == 0) {
            set_dictionary_failure_handler(die_on_failure);
            if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) _exit(4);
            // The section backwards, its last 100 words dropped.
            DictionaryChange change;
            // Slot i receives old word 599 - i: slot 0 gets word 599 and slot 499 gets word 100.
            // Each clue moves with its word, so a half-applied change would show up as a word with
            // a foreign text.
            for (int32_t i = 0; i < 500; ++i) {
                change.set_word(2, i, d.words[2][static_cast<size_t>(599 - i)].c_str());
                change.set_clue(2, i, d.clues[2][static_cast<size_t>(599 - i)].c_str());
            }
            // Lowering the count is what drops the other 100 words; their slots are not written
            // here.
            change.sections[2].word_count = 500;
            // Set after the opening and only in the child, so the parent's own opening below runs
            // without a crash point.
            setenv("VELDORANKIS_CRASH_AT", c.step, 1);
            commit_change(change);
            // Reached only if the crash point did not fire; the parent then fails on the missing
            // signal.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        // Opening finishes the journal and removes its temporary.
        ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
        // Before the journal is in place there is nothing to finish, so the outcome is NONE
        // although a temporary may have been left behind.
        EXPECT_EQ(last_journal_outcome(),
                  c.changed ? JournalOutcome::FINISHED : JournalOutcome::NONE);
        close_dictionary_files();
        // Searching for .JNL anywhere in the name also catches a temporary with a longer ending.
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".JNL"), std::string::npos) << e.path();
        const DecodedDictionary after = decode_folder(folder);
        ASSERT_TRUE(after.ok);
        const DecodedSection& s = after.sections[2];
        EXPECT_TRUE(texts_match(s));
        if (c.changed) {
            ASSERT_EQ(s.count, 500);
            EXPECT_EQ(s.words.front(), d.words[2][599]);
            EXPECT_EQ(s.words.back(), d.words[2][100]);
        } else {
            // Compares order as well as content, so even a harmless looking rearrangement fails.
            EXPECT_EQ(s.words, d.words[2]);
        }
    }
}

TEST(DictionaryCrash, AnIncompleteJournalIsDroppedUnused) {
    TestDictionary d;
    d.words[0] = {"AAA", "BBB"};
    give_texts(d, 0);
    const std::string folder = make_test_folder("torn");
    write_test_dictionary(folder, d);
    const std::string base = folder + "/WORDS";
    pid_t pid = fork();
    if (pid == 0) {
        set_dictionary_failure_handler(die_on_failure);
        if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) _exit(4);
        DictionaryChange change;
        change.set_word(0, 0, "BBB");
        change.set_clue(0, 0, "Text BBB");
        change.sections[0].word_count = 1;
        // At this step the journal is complete while the dictionary still holds AAA and BBB. A
        // journal that is dropped must therefore leave exactly these two words.
        setenv("VELDORANKIS_CRASH_AT", "journal-in-place", 1);
        commit_change(change);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string journal = read_file_text(base + ".JNL");
    // Makes sure that byte 20 exists, as it is the one altered below.
    ASSERT_GT(journal.size(), 20u);
    // Cut short, or one byte changed: neither is applied.
    for (const std::string& damaged :
         {journal.substr(0, journal.size() - 1),
          journal.substr(0, 20) + static_cast<char>(journal[20] ^ 1) + journal.substr(21)}) {
        // The journal is written anew in each pass, because dropping it deletes the file. The
        // function is called directly here, without opening the dictionary, so that its outcome
        // can be checked by itself.
        write_file_text(base + ".JNL", damaged);
        EXPECT_EQ(finish_dictionary_journal((base + ".WRD").c_str()), JournalOutcome::DROPPED);
        EXPECT_FALSE(fs::exists(base + ".JNL"));
        const DecodedDictionary after = decode_folder(folder);
        EXPECT_EQ(after.sections[0].words, d.words[0]);
        EXPECT_TRUE(texts_match(after.sections[0]));
    }
}

// The files on the disk in lower case, the name typed in upper case: the
// journal a crash leaves is still the one the next opening finishes.
TEST(DictionaryCrash, AJournalIsFoundWhateverTheCaseOfTheFileNames) {
    TestDictionary d;
    d.words[0] = {"AAA", "BBB"};
    give_texts(d, 0);
    const std::string folder = make_test_folder("lower");
    write_test_dictionary(folder, d);
    // The child below therefore opens the files by a name whose case differs from the one on the
    // disk, and so does the parent afterwards.
    fs::rename(folder + "/WORDS.WRD", folder + "/words.wrd");
    fs::rename(folder + "/WORDS.DSC", folder + "/words.dsc");
    const std::string base = folder + "/WORDS";
    pid_t pid = fork();
    if (pid == 0) {
        set_dictionary_failure_handler(die_on_failure);
        if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) _exit(4);
        DictionaryChange change;
        change.set_word(0, 0, "BBB");
        change.set_clue(0, 0, "Text BBB");
        change.sections[0].word_count = 1;
        setenv("VELDORANKIS_CRASH_AT", "journal-in-place", 1);
        commit_change(change);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    close_dictionary_files();
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".JNL") << e.path();
    // decode_folder would look for WORDS.WRD in upper case, so the two renamed files are read by
    // their exact names.
    const DecodedDictionary after = decode_dictionary(read_file_text(folder + "/words.wrd"),
                                                      read_file_text(folder + "/words.dsc"));
    ASSERT_TRUE(after.ok);
    // Before the change there were two words, so a single BBB proves that the journal was found
    // and applied.
    EXPECT_EQ(after.sections[0].words, std::vector<std::string>{"BBB"});
}

// ---- SIGKILL at random moments of the program ----

const std::string START = "ahead F2\n" + std::string(STARTUP_KEYS) + "\"1\" wait 1\n";

// One program action to interrupt. The same check judges the unkilled run and every killed one, so
// it has to accept both the finished result and any state that a kill may leave.
struct KillCase {
    const char* what;
    std::string keys; // from the dictionary menu on
    // Checks the files after the next opening against the ones before.
    std::function<void(const DecodedDictionary& before, const DecodedDictionary& after)> check;
};

// Runs the program in folder; with a delay, kills it with SIGKILL then.
// Returns the run's wall time.
double run_program(const std::string& folder, const std::string& script, double kill_after = -1) {
    write_file_text(folder + "/keys.txt", script);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) exec_program(folder, folder + "/stderr.txt", headless_args(folder));
    // The delay counts from the fork, so it includes the start of the program, just like the time
    // returned by an undisturbed run.
    if (kill_after >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kill_after));
        // The child has not been waited for yet, so pid still belongs to it even if it has already
        // ended; the signal then has no effect.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the action once undisturbed to learn how long it takes, then repeats it 12 times on fresh
// files and kills it at a random point within that time. After each kill a second run opens the
// dictionary, and only then are the files judged.
void kill_at_random_moments(const TestDictionary& d, const TestDictionary* source,
                            const KillCase& c) {
    SCOPED_TRACE(c.what);
    const std::string folder = make_test_folder(c.what);
    auto prepare = [&] {
        // Empties the folder first, so that a journal left by one trial cannot reach the next.
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        write_test_dictionary(folder, d);
        if (source) write_test_dictionary(folder, *source, "SRC");
    };
    prepare();
    const DecodedDictionary before = decode_folder(folder);
    const double whole = run_program(folder, START + c.keys);
    c.check(before, decode_folder(folder)); // the run itself, unkilled
    // The fixed seed repeats the same fractions of the run, but the actual moments still vary with
    // the measured time.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> moment(0.0, whole);
    constexpr int TRIALS = 12;
    for (int t = 0; t < TRIALS; ++t) {
        prepare();
        const double at = moment(rng);
        SCOPED_TRACE("killed after " + std::to_string(at) + " s");
        run_program(folder, START + c.keys, at);
        // Opening is what finishes or drops a journal. Without this run the files could be read
        // halfway through a change.
        run_program(folder, START); // opens the dictionary, and ends
        const DecodedDictionary after = decode_folder(folder);
        ASSERT_TRUE(after.ok);
        c.check(before, after);
    }
}

TEST(DictionaryCrash, KilledWhileSortingLosesNoWordAndNoText) {
    TestDictionary d;
    d.blocks[2] = 200;
    // 16000 different words and 300 copies make 16300, within the 200 * 102 = 20400 slots of the
    // section.
    d.words[2] = shuffled_words(16000, 5, 2, 300);
    give_texts(d, 2);
    d.words[0] = {"KEEP"};
    const std::set<std::string> distinct(d.words[2].begin(), d.words[2].end());
    kill_at_random_moments(d, nullptr,
                           {"sort", "\"9\" wait 1 \"5\" Enter wait 400000 \"0\"\n",
                            [&](const DecodedDictionary& before, const DecodedDictionary& after) {
                                const DecodedSection& s = after.sections[2];
                                EXPECT_TRUE(texts_match(s));
                                // A set ignores order and duplicates, so this holds before, during
                                // and after the sort. How many copies remain is left to the two
                                // count checks, which allow 16000 to 16300.
                                EXPECT_EQ(std::set<std::string>(s.words.begin(), s.words.end()),
                                          distinct);
                                // Untouched, or sorted as far as the run got, duplicates removed so
                                // far.
                                EXPECT_GE(static_cast<size_t>(s.count), distinct.size());
                                EXPECT_LE(s.count, before.sections[2].count);
                                EXPECT_EQ(after.sections[0].count, 1);
                            }});
}

TEST(DictionaryCrash, KilledWhileMergingAppendsAllOrNothing) {
    TestDictionary d;
    d.blocks[2] = 120;
    d.words[2] = shuffled_words(1000, 5, 3);
    give_texts(d, 2);
    TestDictionary src;
    src.blocks[2] = 100;
    // Both lists count up from index 0, so the 1000 words of the target occur in the source again.
    // The merge is expected to append them all the same, giving 11000 words, which fit into 120 *
    // 102 = 12240 slots.
    src.words[2] = shuffled_words(10000, 5, 4);
    give_texts(src, 2);
    kill_at_random_moments(d, &src,
                           {"merge", "\"8\" wait 1 \"src\" Enter \"0\"\n",
                            [&](const DecodedDictionary& before, const DecodedDictionary& after) {
                                const DecodedSection& s = after.sections[2];
                                EXPECT_TRUE(texts_match(s));
                                std::vector<std::string> all = before.sections[2].words;
                                // Any count other than 1000 is taken as a finished merge, so a
                                // partly appended source fails the comparison that follows.
                                if (s.count != 1000)
                                    all.insert(all.end(), src.words[2].begin(), src.words[2].end());
                                EXPECT_EQ(s.words, all);
                            }});
}

TEST(DictionaryCrash, KilledWhileDeletingLosesOnlyTheDeletedWords) {
    TestDictionary d;
    d.blocks[0] = 2;
    d.words[0] = shuffled_words(300, 3, 5);
    give_texts(d, 0);
    // The first 60 words in stored order, typed in that same order, so the number of missing words
    // tells which ones they must be.
    std::vector<std::string> doomed(d.words[0].begin(), d.words[0].begin() + 60);
    std::string keys = "\"4\" wait 1 ";
    for (const auto& w : doomed) keys += "\"" + w + "\" Enter ";
    keys += "Enter \"0\"\n";
    kill_at_random_moments(
        d, nullptr,
        {"delete", keys, [&](const DecodedDictionary& before, const DecodedDictionary& after) {
             const DecodedSection& s = after.sections[0];
             EXPECT_TRUE(texts_match(s));
             // The words deleted so far are the first ones typed.
             const size_t gone = before.sections[0].words.size() - static_cast<size_t>(s.count);
             // Must come before the loop, which uses gone as an index limit. It also catches a
             // count that grew, since the unsigned subtraction would then wrap to a huge number.
             ASSERT_LE(gone, doomed.size());
             std::multiset<std::string> expect(before.sections[0].words.begin(),
                                               before.sections[0].words.end());
             // Erasing through the iterator removes one entry; erasing by value would remove every
             // equal word. The final comparison ignores the order of the words that remain.
             for (size_t k = 0; k < gone; ++k) expect.erase(expect.find(doomed[k]));
             EXPECT_EQ(std::multiset<std::string>(s.words.begin(), s.words.end()), expect);
         }});
}

} // namespace
