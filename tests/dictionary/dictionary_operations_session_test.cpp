// Scripted sessions of the dictionary menu's operations over dictionaries
// built by the tests' own encoder: deleting, merging, text search,
// statistics, listing and sorting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "dictionary/decoded_dictionary.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// The main menu's first entry, then one of the dictionary menu's.
std::string entry(char hot_key) {
    return std::string("\"") + hot_key + "\" wait 1\n";
}
const std::string MENU = entry('1');

HeadlessRun run(const std::string& folder, const std::string& keys) {
    return run_headless_bare(folder, STARTUP_KEYS + MENU + keys);
}

// Words drawn as list lines (x 10, colour 14) between trace lines from and to.
std::vector<std::string> listed(const HeadlessRun& r, int from, int to = -1) {
    std::vector<std::string> out;
    if (to < 0) to = static_cast<int>(r.trace.size());
    for (int i = std::max(from, 0); i < to; ++i) {
        std::istringstream in(r.trace[static_cast<size_t>(i)]);
        int x = 0, y = 0, colour = 0;
        std::string font, rest;
        if (!(in >> x >> y >> colour >> font) || x != 10 || colour != 14 || font != "own") continue;
        std::getline(in, rest);
        out.push_back(rest.substr(2, rest.size() - 3));
    }
    return out;
}

// The collation of the tests, written out independently: the program's letter order.
const std::string ORDER = "F<DULT?:PBQRKVYJGHCNEA{WXIO}SM\">Z";
bool collates_before(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return ORDER.find(a[i]) < ORDER.find(b[i]);
    return a.size() < b.size();
}

// n distinct words of a length, "word" texts behind them.
std::vector<std::string> distinct_words(int n, int length, char first) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string w(static_cast<size_t>(length), 'A');
        w[0] = first;
        int v = i;
        for (int c = length - 1; c > 0 && v; --c, v /= 26)
            w[static_cast<size_t>(c)] = static_cast<char>('A' + v % 26);
        out.push_back(w);
    }
    return out;
}

void give_texts(TestDictionary& d, int s, const std::string& prefix) {
    d.clues[s].clear();
    for (const auto& w : d.words[s]) d.clues[s].push_back(prefix + w);
}

bool is_today(const DecodedSection& s) {
    return s.change_year == 2026 && s.change_month == 1 && s.change_day == 15;
}
bool sorted_today(const DecodedSection& s) {
    return s.sort_year == 2026 && s.sort_month == 1 && s.sort_day == 15;
}

} // namespace

TEST(DictionaryOperations, DeletingMovesTheLastWordWithItsText) {
    const std::string folder = make_test_folder("delete");
    TestDictionary d;
    d.words[0] = {"AAA", "BBB", "CCC", "BBB", "DDD", "EEE"};
    d.clues[0] = {"a", "first b", "c", "second b", "lower d", "e"};
    d.words[1] = {"KEEP"};
    d.clues[1] = {"kept"};
    write_test_dictionary(folder, d);
    // The last word; a word stored twice; a middle word; one not there.
    HeadlessRun r = run(folder, entry('4') + "\"eee\" Enter \"bbb\" Enter \"aaa\" Enter \"zzz\" "
                                             "Enter Space \"ab\" Enter \"0\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.trace_has(status_text("Ckjdj ZZZ yt yfqltyj&")));

    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    const DecodedSection& s0 = after.sections[0];
    EXPECT_EQ(s0.count, 3);
    // EEE went by the count alone; the second BBB gave way to DDD, and AAA to
    // DDD again: each moved word took its own text along (its first letter
    // read as a capital on the way).
    EXPECT_EQ(s0.words, (std::vector<std::string>{"DDD", "BBB", "CCC"}));
    EXPECT_EQ(s0.texts, (std::vector<std::string>{"Lower d", "first b", "c"}));
    EXPECT_TRUE(is_today(s0));
    EXPECT_EQ(after.sections[1].words, (std::vector<std::string>{"KEEP"}));
    EXPECT_FALSE(is_today(after.sections[1]));
}

TEST(DictionaryOperations, DeletingTakesYeAndYoAsOneLetter) {
    const std::string folder = make_test_folder("delete-yo");
    TestDictionary d;
    d.words[1] = {"?:BR", "CTYJ", "KTYF"}; // ЁЖИК, СЕНО, ЛЕНА
    d.clues[1] = {"hedgehog", "hay", "river"};
    d.words[2] = {"FRNTH"}; // АКТЕР
    d.clues[2] = {"actor"};
    write_test_dictionary(folder, d);
    // АКТЁР and СЁНО typed with Ё, ЕЖИК without.
    HeadlessRun r = run(folder, entry('4') + "\"frn?h\" Enter \"t;br\" Enter \"c?yj\" Enter "
                                             "Space \"ab\" Enter \"0\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.trace_find("yt yfqltyj"), -1);
    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    // What is stored stays as it was typed when stored.
    EXPECT_EQ(after.sections[1].words, (std::vector<std::string>{"KTYF"}));
    EXPECT_EQ(after.sections[1].texts, (std::vector<std::string>{"River"}));
    EXPECT_EQ(after.sections[2].count, 0);
}

TEST(DictionaryOperations, MergingAppendsUntilASectionIsFull) {
    const std::string folder = make_test_folder("merge");
    TestDictionary d;
    d.words[0] = distinct_words(168, 3, 'A'); // room for 2 more of 170
    give_texts(d, 0, "own ");
    write_test_dictionary(folder, d);
    TestDictionary src;
    src.words[0] = {"ZAA", "ZAB", "ZAC", "ZAD", "ZAE"};
    src.words[1] = {"ZAAA", "ZAAB"};
    give_texts(src, 0, "src ");
    give_texts(src, 1, "src ");
    write_test_dictionary(folder, src, "SRC");
    TestDictionary words_only;
    words_only.words[1] = {"NOTX"};
    write_test_dictionary(folder, words_only, "BARE", false);

    // A missing name; the source with room for 2 of 5 ("0" answers the one
    // key wait, so the menu stays); a source without texts taken with L;
    // the first source again.
    HeadlessRun r =
        run(folder, entry('8') + "\"nothere\" Enter Space \"src\" Enter \"0\"\n" + entry('8') +
                        "\"bare\" Enter \"L\"\n" + entry('8') + "\"src\" Enter \"0\"\n\"0\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.trace_has(status_text(NO_SUCH_DICTIONARY)));
    EXPECT_TRUE(r.trace_has(status_text(TEXT_FILE_MISSING_QUESTION)));
    int overflow = 0;
    for (const auto& l : r.trace)
        overflow +=
            l.find("10 336 ") == 0 && l.find("\"Gthtgjkytybt hfpltkf 3&\"") != std::string::npos;
    EXPECT_EQ(overflow, 2);

    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    const DecodedSection& s0 = after.sections[0];
    ASSERT_EQ(s0.count, 170);
    EXPECT_EQ(s0.words[168], "ZAA");
    EXPECT_EQ(s0.words[169], "ZAB");
    EXPECT_EQ(s0.texts[169], "src ZAB"); // copied as stored
    EXPECT_EQ(s0.texts[0], "own " + d.words[0][0]);
    const DecodedSection& s1 = after.sections[1];
    EXPECT_EQ(s1.words, (std::vector<std::string>{"ZAAA", "ZAAB", "NOTX", "ZAAA", "ZAAB"}));
    EXPECT_EQ(s1.texts,
              (std::vector<std::string>{"src ZAAA", "src ZAAB", "", "src ZAAA", "src ZAAB"}));
    for (const auto& s : after.sections) {
        EXPECT_TRUE(is_today(s));
        EXPECT_EQ(s.sort_year, 2025);
    }
}

// Deleting leaves the text in the slot it empties; a word merged into that
// slot from a source without texts must not show it.
TEST(DictionaryOperations, AWordMergedWithoutATextNeverShowsADeletedOne) {
    const std::string folder = make_test_folder("merge-stale");
    TestDictionary d;
    d.words[1] = {"OLDX"};
    d.clues[1] = {"stale"};
    write_test_dictionary(folder, d);
    TestDictionary words_only;
    words_only.words[1] = {"NOTX"};
    write_test_dictionary(folder, words_only, "BARE", false);
    HeadlessRun r = run(folder, entry('4') + "\"oldx\" Enter Enter\n" + entry('8') +
                                    "\"bare\" Enter \"L\"\n\"0\"\n");
    ASSERT_EQ(r.status, 0);
    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(after.sections[1].words, (std::vector<std::string>{"NOTX"}));
    EXPECT_EQ(after.sections[1].texts, (std::vector<std::string>{""}));
}

// A source that another program has open (and may be changing) is not read.
TEST(DictionaryOperations, MergingASourceInUseIsRefused) {
    const std::string folder = make_test_folder("merge-busy");
    write_test_dictionary(folder, TestDictionary{});
    TestDictionary src;
    src.words[0] = {"ZAA"};
    give_texts(src, 0, "src ");
    write_test_dictionary(folder, src, "SRC");
    const int held = open((folder + "/SRC.WRD").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    HeadlessRun r = run(folder, entry('8') + "\"src\" Enter Space Esc\n\"0\"\n");
    close(held);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.trace_has(status_text(DICTIONARY_IN_USE)));
    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    EXPECT_TRUE(after.sections[0].words.empty());
}

// Damaged sources: a word file shorter than its catalogue's words is refused
// with the source-read message and nothing appended; a short or empty text
// file gives empty texts without a message; a text file that fails to read
// costs one message, not one per word.
TEST(DictionaryOperations, DamagedMergeSources) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> damage;
        size_t merged;   // words appended
        int messages;    // of the text-read message
        bool read_error; // the source-read message shown
    };
    const Case cases[] = {
        {"word file cut short",
         [](const std::string& f) { fs::resize_file(f + "/SRC.WRD", 4 * 512 + 10); }, 0, 0, true},
        {"empty text file", [](const std::string& f) { fs::resize_file(f + "/SRC.DSC", 0); }, 3, 0,
         false},
        {"text file cut in a record",
         [](const std::string& f) { fs::resize_file(f + "/SRC.DSC", 40); }, 3, 0, false},
        {"text file that cannot be read",
         [](const std::string& f) {
             fs::remove(f + "/SRC.DSC");
             fs::create_directory(f + "/SRC.DSC");
         },
         3, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder("merge-damaged" + std::to_string(n++));
        write_test_dictionary(folder, TestDictionary{});
        TestDictionary src;
        src.words[3] = {"ZAAAAA", "ZBBBBB", "ZCCCCC"}; // section 3 lies in block 4
        give_texts(src, 3, "src ");
        write_test_dictionary(folder, src, "SRC");
        c.damage(folder);
        HeadlessRun r = run(folder, entry('8') + "\"src\" Enter Space Space Space Esc\n\"0\"\n");
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.trace_has(status_text(WORD_READ_FAILED)), c.read_error);
        const std::string text_message = status_text(CLUE_READ_FAILED);
        EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), text_message), c.messages);
        const DecodedDictionary after = decode_folder(folder);
        ASSERT_TRUE(after.ok);
        const DecodedSection& sec = after.sections[3];
        ASSERT_EQ(sec.words.size(), c.merged);
        for (size_t i = 0; i < c.merged; ++i) {
            EXPECT_EQ(sec.words[i], src.words[3][i]);
            EXPECT_EQ(sec.texts[i], "");
        }
    }
}

// The orderly exit in the middle of a merge (the script ends at a message)
// keeps the words merged so far, each with the text it got.
TEST(DictionaryOperations, TheOrderlyExitDuringAMergeKeepsWhatWasMerged) {
    const std::string folder = make_test_folder("merge-exit");
    write_test_dictionary(folder, TestDictionary{});
    TestDictionary src;
    src.words[0] = {"ZAA", "ZBB", "ZCC"};
    give_texts(src, 0, "src ");
    write_test_dictionary(folder, src, "SRC");
    fs::remove(folder + "/SRC.DSC");
    fs::create_directory(folder + "/SRC.DSC"); // the first text read fails: a message waits
    HeadlessRun r = run(folder, entry('8') + "\"src\" Enter\n");
    ASSERT_EQ(r.status, 0);
    ASSERT_TRUE(r.trace_has(status_text(CLUE_READ_FAILED)));
    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    const DecodedSection& sec = after.sections[0];
    ASSERT_GE(sec.words.size(), 1u);
    for (size_t i = 0; i < sec.words.size(); ++i) EXPECT_EQ(sec.words[i], src.words[0][i]);
}

// Naming the open dictionary as the source would double each section, and
// read the very file the merge writes.
TEST(DictionaryOperations, MergingTheOpenDictionaryIntoItselfIsRefused) {
    const std::string folder = make_test_folder("merge-self");
    TestDictionary d;
    d.words[0] = {"AAA", "BBB"};
    d.clues[0] = {"one", "two"};
    write_test_dictionary(folder, d);
    const std::string before = read_file_text(folder + "/WORDS.WRD");
    HeadlessRun r = run(folder, entry('8') + "\"words\" Enter Space Esc\n\"0\"\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.trace_has(status_text(SAME_DICTIONARY)));
    EXPECT_EQ(r.trace_find("Gthtgjkytybt"), -1);
    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(after.sections[0].words, d.words[0]);
    EXPECT_EQ(read_file_text(folder + "/WORDS.WRD"), before);
}

TEST(DictionaryOperations, TextSearchTermsAndEscape) {
    const std::string folder = make_test_folder("text-search");
    TestDictionary d;
    d.words[0] = {"AAA", "BBB", "CCC", "DDD"};
    d.clues[0] = {"big cat", "Big dog", "small cat", "CAT big"};
    d.words[2] = distinct_words(100, 5, 'F');
    give_texts(d, 2, "filler ");
    write_test_dictionary(folder, d);
    HeadlessRun r = run(folder, entry('3') +
                                    // a plain and a minus term, case-blind
                                    "\"cat -big\" Enter wait 500 Space\n"
                                    // seven terms: the last two are not used
                                    "\"big -x -y -z -cat -dog -q\" Enter wait 500 Space\n"
                                    "\"qqq\" Enter wait 500 Space\n"
                                    // Esc while the records are read
                                    "\"filler\" Enter wait 5 Esc\n"
                                    "Esc \"0\"\n");
    ASSERT_EQ(r.status, 0);
    std::vector<int> prompts;
    for (int i = 0; i < static_cast<int>(r.trace.size()); ++i)
        if (r.trace[static_cast<size_t>(i)] == status_text(QUERY_PROMPT)) prompts.push_back(i);
    ASSERT_EQ(prompts.size(), 5u);
    EXPECT_EQ(listed(r, prompts[0], prompts[1]), (std::vector<std::string>{"CCC"}));
    EXPECT_EQ(listed(r, prompts[1], prompts[2]), (std::vector<std::string>{"BBB"}));
    EXPECT_EQ(r.trace_find(quoted(NO_SUCH_WORDS), prompts[2]), r.trace_find(quoted(NO_SUCH_WORDS)));
    EXPECT_LT(r.trace_find(quoted(NO_SUCH_WORDS), prompts[2]), prompts[3]);
    // Straight back to the question, with no message and no key wait.
    const auto partial = listed(r, prompts[3], prompts[4]);
    EXPECT_LT(partial.size(), 100u);
    EXPECT_EQ(r.trace_find(quoted(NO_SUCH_WORDS), prompts[3]), -1);
}

TEST(DictionaryOperations, StatisticsRowsAndLatestDates) {
    const std::string folder = make_test_folder("statistics");
    TestDictionary d;
    d.words[0] = {"AAA"};                     // 1 of 170
    d.words[1] = distinct_words(128, 4, 'B'); // full
    std::string wrd = test_wrd_bytes(d);
    auto set_date = [&wrd](int s, int offset, uint16_t year, uint8_t day, uint8_t month) {
        const size_t at = 5 + 14 * static_cast<size_t>(s) + static_cast<size_t>(offset);
        wrd[at] = static_cast<char>(year & 0xFF);
        wrd[at + 1] = static_cast<char>(year >> 8);
        wrd[at + 2] = static_cast<char>(day);
        wrd[at + 3] = static_cast<char>(month);
    };
    for (int s = 0; s < 11; ++s) set_date(s, 6, 1985, 1, 6);
    set_date(3, 6, 1989, 31, 12);
    set_date(4, 6, 1990, 1, 1);
    set_date(5, 10, 2025, 4, 9);
    write_file_text(folder + "/WORDS.WRD", wrd);
    write_file_text(folder + "/WORDS.DSC", test_dsc_bytes(d));
    HeadlessRun r = run(folder, entry('5') + "snap table Space \"0\"\n");
    ASSERT_EQ(r.status, 0);
    auto row = [](int y, const char* text) {
        return std::to_string(10) + " " + std::to_string(y) + " 15 own " + quoted(text);
    };
    struct Case {
        int s;
        const char* text;
    } cases[] = {
        {0, "   3       170        1       0&58 )       01&06&1985          03&09&2025"},
        {1, "   4       128      128     100&00 )       01&06&1985          03&09&2025"},
        {2, "   5       102        0       0&00 )       01&06&1985          03&09&2025"},
        {3, "   6        85        0       0&00 )       31&12&1989          03&09&2025"},
        {4, "   7        73        0       0&00 )       01&01&1990          03&09&2025"},
    };
    for (const Case& c : cases) EXPECT_TRUE(r.trace_has(row(30 + 25 * c.s, c.text))) << c.text;
    EXPECT_TRUE(r.trace_has(
        row(305, "BNJUJ%     856      129      15&07 )       01&01&1990          04&09&2025")));
    const auto pic = r.picture("table");
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pixel_at(pic, 6, 6), 1);   // the header bar
    EXPECT_EQ(pixel_at(pic, 6, 316), 1); // the total bar
}

TEST(DictionaryOperations, ListingBySectionAndStartWord) {
    const std::string folder = make_test_folder("listing");
    TestDictionary d;
    d.words[0] = distinct_words(10, 3, 'A');
    d.words[2] = distinct_words(12, 5, 'L');
    d.words[5] = distinct_words(8, 8, 'W');
    for (int s : {0, 2, 5}) give_texts(d, s, "t ");
    write_test_dictionary(folder, d);
    std::vector<std::string> whole = d.words[0];
    whole.insert(whole.end(), d.words[2].begin(), d.words[2].end());
    whole.insert(whole.end(), d.words[5].begin(), d.words[5].end());
    const std::vector<std::string> from_tenth(d.words[2].begin() + 9, d.words[2].end());
    struct Case {
        const char* what;
        std::string keys; // after the answer
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"5", "\"5\" Enter Space", d.words[2]},
        {"5 10", "\"5 10\" Enter Space", from_tenth},
        {"5 0", "\"5 0\" Enter Space", d.words[2]},
        {"14", "\"14\" Enter Space Space", whole},
        {"an empty answer", "Enter Space Space", whole},
        // Esc at the page end: the first page only, and no key wait after
        // it (the "0" goes to the menu).
        {"Esc at a page end", "Enter Esc",
         std::vector<std::string>(whole.begin(), whole.begin() + 21)},
        // An empty section says so; the message takes the key "x".
        {"an empty section", "\"7\" Enter \"x\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRun r = run(folder, entry('6') + c.keys + "\n\"0\"\n");
        ASSERT_EQ(r.status, 0);
        const int prompt = r.trace_find(quoted(LISTING_PROMPT));
        EXPECT_EQ(listed(r, prompt), c.expect);
        EXPECT_EQ(r.trace_has(status_text("Hfpltk 7 gecnjq&")), c.expect.empty());
        // Back in the main menu at the end: the dictionary menu was left with its "0".
        EXPECT_GT(r.trace_find("\"0& Ds[jl           \"", prompt), prompt);
    }
}

TEST(DictionaryOperations, SortingAllSectionsShowsAndRemovesDuplicates) {
    const std::string folder = make_test_folder("sort-all");
    TestDictionary d;
    d.words[0] = {"RJN", "AAD", "BBB", "AAF", "BBB", "CCC", "BBB"};
    give_texts(d, 0, "Text of ");
    d.words[1] = {"RJNF", "DDDD", "DDDD"};
    give_texts(d, 1, "T ");
    d.words[2] = {"CKJDJ"};
    give_texts(d, 2, "Single ");
    write_test_dictionary(folder, d);
    HeadlessRun r = run(folder, entry('9') + "Enter wait 500 snap sorted Space \"0\"\n");
    ASSERT_EQ(r.status, 0);

    const DecodedDictionary after = decode_folder(folder);
    ASSERT_TRUE(after.ok);
    // By the letter order (B R C A), and AAF before AAD although F comes after D in bytes.
    EXPECT_EQ(after.sections[0].words,
              (std::vector<std::string>{"BBB", "RJN", "CCC", "AAF", "AAD"}));
    EXPECT_EQ(after.sections[1].words, (std::vector<std::string>{"DDDD", "RJNF"}));
    for (int s = 0; s < 3; ++s) {
        const DecodedSection& sec = after.sections[s];
        for (size_t i = 0; i < sec.words.size(); ++i)
            EXPECT_NE(sec.texts[i].find(sec.words[i]), std::string::npos) << sec.texts[i];
        EXPECT_TRUE(sorted_today(sec));
        EXPECT_FALSE(is_today(sec));
    }
    // The header counts, and the pairs going on down the screen from one section to the next.
    EXPECT_TRUE(r.trace_has("15 15 15 own \" @XBCNRF@  HFPLTKF  3%                   Ckjd -    5   "
                            "         Le,ktq -  2 \""));
    EXPECT_TRUE(r.trace_has("15 15 15 own \" @XBCNRF@  HFPLTKF  4%                   Ckjd -    2   "
                            "         Le,ktq -  1 \""));
    const char* pairs[] = {
        "10 50 14 own \"BBB\"",   "10 65 12 own \"BBB\"",        "114 65 12 own \" - Text of BBB\"",
        "10 80 14 own \"BBB\"",   "10 95 12 own \"BBB\"",        "10 110 14 own \"DDDD\"",
        "10 125 12 own \"DDDD\"", "114 125 12 own \" - T DDDD\""};
    for (const char* p : pairs) EXPECT_TRUE(r.trace_has(p)) << p;
    // The one-word section last: its panel without a bar.
    const auto pic = r.picture("sorted");
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pixel_at(pic, 20, 28), 1);
}

TEST(DictionaryOperations, SortingOneSectionDrawsTheBar) {
    const std::string folder = make_test_folder("sort-one");
    TestDictionary d;
    d.words[0] = {"CCC", "BBB", "AAA", "FFF", "DDD", "EEE", "GGG", "HHH"};
    write_test_dictionary(folder, d, "WORDS", false);
    HeadlessRun r =
        run_headless_bare(folder, STARTUP_KEYS + std::string("\"L\" ") + MENU + entry('9') +
                                      "\"3\" Enter wait 500 snap bar Space \"0\"\n");
    ASSERT_EQ(r.status, 0);
    const DecodedDictionary after = decode_dictionary(read_file_text(folder + "/WORDS.WRD"), "");
    std::vector<std::string> expect = d.words[0];
    std::sort(expect.begin(), expect.end(), collates_before);
    EXPECT_EQ(after.sections[0].words, expect);
    const auto pic = r.picture("bar");
    ASSERT_FALSE(pic.empty());
    // Three passes of 203 pixels from x 14.
    EXPECT_EQ(pixel_at(pic, 14, 28), 15);
    EXPECT_EQ(pixel_at(pic, 622, 28), 15);
    EXPECT_EQ(pixel_at(pic, 626, 28), 1);
}

TEST(DictionaryOperations, StoppedSortsKeepEveryWord) {
    TestDictionary d;
    std::vector<std::string> words = distinct_words(400, 6, 'K');
    for (int i = 0; i < 100; ++i) words.push_back(words[static_cast<size_t>(i * 3)]);
    std::reverse(words.begin(), words.end());
    d.blocks[3] = 7;
    d.words[3] = words;
    give_texts(d, 3, "Text ");
    struct Case {
        const char* what;
        std::string keys;
    } cases[] = {
        {"Esc", "wait 60 ahead Esc Space \"0\"\n"},
        // The window is closed in the middle: the program's orderly exit.
        {"the orderly exit", "wait 60 close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_test_folder(c.what);
        write_test_dictionary(folder, d);
        HeadlessRun r = run(folder, entry('9') + "\"6\" Enter " + c.keys);
        ASSERT_EQ(r.status, 0);
        const DecodedDictionary after = decode_folder(folder);
        ASSERT_TRUE(after.ok);
        const DecodedSection& s = after.sections[3];
        EXPECT_LT(s.count, 500); // some duplicates went
        EXPECT_GE(s.count, 400);
        EXPECT_EQ(std::set<std::string>(s.words.begin(), s.words.end()),
                  std::set<std::string>(words.begin(), words.end()));
        EXPECT_FALSE(std::is_sorted(s.words.begin(), s.words.end(), collates_before));
        for (size_t i = 0; i < s.words.size(); ++i) EXPECT_EQ(s.texts[i], "Text " + s.words[i]);
        EXPECT_FALSE(sorted_today(s));
    }
}

// A script that runs out, or keys meant for the screen after the sort, leave
// the sort to finish: work in progress takes no script key.
TEST(DictionaryOperations, ScriptKeysWaitForTheScreenAfterTheSort) {
    TestDictionary d;
    std::vector<std::string> words = distinct_words(400, 6, 'K');
    std::reverse(words.begin(), words.end());
    d.blocks[3] = 7;
    d.words[3] = words;
    give_texts(d, 3, "Text ");
    for (const char* keys : {"", "Esc Space \"0\"\n"}) {
        SCOPED_TRACE(keys);
        const std::string folder = make_test_folder(std::string("sort-finishes") + keys[0]);
        write_test_dictionary(folder, d);
        HeadlessRun r = run(folder, entry('9') + "\"6\" Enter " + keys);
        ASSERT_EQ(r.status, 0);
        const DecodedDictionary after = decode_folder(folder);
        ASSERT_TRUE(after.ok);
        const DecodedSection& s = after.sections[3];
        EXPECT_EQ(s.count, 400);
        EXPECT_TRUE(std::is_sorted(s.words.begin(), s.words.end(), collates_before));
        EXPECT_TRUE(sorted_today(s));
    }
}

TEST(DictionaryOperations, WithoutTextsTheTextSearchIsRefused) {
    const std::string folder = make_test_folder("no-texts");
    TestDictionary d;
    d.words[0] = {"AAA"};
    write_test_dictionary(folder, d, "WORDS", false);
    HeadlessRun r = run_headless_bare(folder, STARTUP_KEYS + std::string("\"L\" ") + MENU +
                                                  entry('3') + "Space \"0\"\n");
    ASSERT_EQ(r.status, 0);
    const int message = r.trace_find(quoted(NO_TEXTS_HERE));
    ASSERT_GE(message, 0);
    EXPECT_EQ(r.trace_find(quoted(QUERY_PROMPT)), -1);
}
