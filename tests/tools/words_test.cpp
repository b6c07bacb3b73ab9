// The word-list tool, run as a user runs it; the files it writes are read
// back byte by byte by a reader of this test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

using Result = CommandResult;

Result run_tool(const std::string& args) {
    return run_command(std::string(VK_WORDS_TOOL) + " " + args);
}

// A file that cannot be opened gives an empty vector, not an error; decode() relies on this when
// there is no .DSC.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Low byte first: 0x54 0x01 is 340. at() throws when the file is too short, so a truncated file
// fails the test instead of being read past its end.
unsigned le16(const std::vector<uint8_t>& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}

// What a .WRD/.DSC pair holds, decoded from the bytes alone.
struct Decoded {
    struct Section {
        // Block numbers of 512 bytes, both inclusive; count is the words in use, capacity the
        // words those blocks could hold.
        unsigned first = 0, last = 0, count = 0;
        std::string change, sort; // YYYY-MM-DD
        unsigned capacity = 0;
        std::vector<std::string> words, clues;
    } sections[11];
    // Tells a missing .DSC from one whose clues are blank: without the file the clues vectors stay
    // empty, with it they have one entry per word.
    bool has_texts = false;
    size_t word_file_size = 0, text_file_size = 0;
};

// The day is stored before the month, so the two are swapped for printing: EA 07 0F 01 is year
// 0x07EA, day 15, month 1, and gives "2026-01-15".
std::string date_at(const std::vector<uint8_t>& b, size_t at) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", le16(b, at), b.at(at + 3), b.at(at + 2));
    return buf;
}

// Block 0 is the catalogue: the five letters "Words", then 11 entries of 14 bytes, one per word
// length from 3 to 13. Each entry has first block, last block and count, two bytes each, then two
// dates of four bytes. The words follow from block 1 on.
Decoded decode(const std::string& base) {
    Decoded d;
    const std::vector<uint8_t> w = file_bytes(base + ".WRD");
    d.word_file_size = w.size();
    // An ASSERT cannot be used in a function that returns a value, so the check is repeated as a
    // plain return and the caller gets an empty result.
    EXPECT_GE(w.size(), 512u);
    if (w.size() < 512) return d;
    EXPECT_EQ(std::string(w.begin(), w.begin() + 5), "Words");
    const std::vector<uint8_t> t = file_bytes(base + ".DSC");
    d.has_texts = fs::exists(base + ".DSC");
    d.text_file_size = t.size();
    size_t records_before = 0;
    for (int s = 0; s < 11; ++s) {
        auto& sec = d.sections[s];
        const size_t at = 5 + 14 * static_cast<size_t>(s);
        sec.first = le16(w, at);
        sec.last = le16(w, at + 2);
        sec.count = le16(w, at + 4);
        sec.change = date_at(w, at + 6);
        sec.sort = date_at(w, at + 10);
        // A word never crosses a block edge, so the remainder of each block is unused: 512 / 3
        // gives 170 words and leaves 2 bytes over.
        const unsigned len = static_cast<unsigned>(s) + 3, per_block = 512 / len;
        sec.capacity = (sec.last - sec.first + 1) * per_block;
        for (unsigned i = 0; i < sec.count; ++i) {
            // For three-letter words starting at block 1, word 170 is the first of the next block:
            // (1 + 1) * 512 + 0 = 1024, not 512 + 510.
            const size_t pos = (sec.first + i / per_block) * 512 + (i % per_block) * len;
            sec.words.emplace_back(w.begin() + static_cast<long>(pos),
                                   w.begin() + static_cast<long>(pos + len));
            if (d.has_texts) {
                // Clue records are 64 bytes and are numbered across all sections by room, not by
                // words in use. If the first section has room for 340, the first four-letter word
                // has record 340, at byte 21760, however few three-letter words there are.
                const size_t rec = 64 * (records_before + i);
                std::string clue;
                // A clue ends at its first zero byte or after 63 characters. The check against
                // t.size() lets a short text file give short or empty clues.
                for (size_t k = rec; k < rec + 63 && k < t.size() && t[k]; ++k)
                    clue += static_cast<char>(t[k]);
                sec.clues.push_back(clue);
            }
        }
        // Adding the count here instead of the room would shift the clues of every later section.
        records_before += sec.capacity;
    }
    return d;
}

// Returns the path so that a call can stand inside the command line being built.
std::string list_file(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    write_file_text(path, text);
    return path;
}

// Six words over four lengths: upper and lower case, Ё, no clue, clue
// punctuation, a clue typed with a small first letter.
const char* const SMALL_LIST = "кот\tМурлыка\n"
                               "ёлка\tНовогоднее дерево\n"
                               "самолёт\n"
                               "перпендикуляр\tЛиния, (под углом)?\n"
                               "дом\tжилище\n"
                               "ОКНО\tПроём в стене\r\n";

} // namespace

TEST(WordsTool, ImportWritesBothFilesByTheFormat) {
    const std::string dir = make_test_folder("files");
    const std::string list = list_file(dir, "list.txt", SMALL_LIST);
    // The fixed date makes the two dates of each section predictable below.
    const Result r = run_tool("--date 2026-01-15 import " + list + " " + dir + "/D");
    ASSERT_EQ(r.status, 0) << r.output;

    const Decoded d = decode(dir + "/D");
    ASSERT_TRUE(d.has_texts);
    // Letters are stored as the Latin characters on the same keys of a Russian keyboard: кот is R,
    // J, N. Words are in capitals, in list order within their length.
    EXPECT_EQ(d.sections[0].words, (std::vector<std::string>{"RJN", "LJV"}));
    // The list has "жилище" with a small letter; the stored clue starts with a capital Ж, which is
    // ":" on that keyboard.
    EXPECT_EQ(d.sections[0].clues, (std::vector<std::string>{"Vehksrf", ":bkbot"}));
    // TKRF is ёлка with its Ё folded to Е; a kept Ё would be stored as "?".
    EXPECT_EQ(d.sections[1].words, (std::vector<std::string>{"TKRF", "JRYJ"}));
    EXPECT_EQ(d.sections[1].clues,
              (std::vector<std::string>{"Yjdjujlytt lthtdj", "Ghjtv d cntyt"}));
    EXPECT_EQ(d.sections[4].words, (std::vector<std::string>{"CFVJKTN"}));
    EXPECT_EQ(d.sections[4].clues, (std::vector<std::string>{""}));
    EXPECT_EQ(d.sections[10].words, (std::vector<std::string>{"GTHGTYLBREKZH"}));
    // Punctuation has codes of its own: the comma becomes "^", the brackets "~" and "`", and the
    // question mark "(".
    EXPECT_EQ(d.sections[10].clues, (std::vector<std::string>{"Kbybz^ ~gjl eukjv`("}));

    // Sections lie one after another; each has its words, a quarter more and
    // at least one block of room, and not a block more than that.
    unsigned next = 1, total = 0;
    for (int s = 0; s < 11; ++s) {
        const auto& sec = d.sections[s];
        EXPECT_EQ(sec.first, next) << s;
        next = sec.last + 1;
        const unsigned per_block = 512 / (s + 3u);
        // With 2 three-letter words a quarter rounds up to 1, so the block of 170 decides: 172
        // wanted, which takes two blocks, 340. With 1 word of 13 letters it is 1 + 39 = 40, again
        // two blocks, 78.
        const unsigned wanted = sec.count + std::max((sec.count + 3) / 4, per_block);
        EXPECT_GE(sec.capacity, wanted) << s;
        EXPECT_LT(sec.capacity, wanted + per_block) << s;
        EXPECT_EQ(sec.change, "2026-01-15");
        EXPECT_EQ(sec.sort, "2026-01-15");
        total += sec.capacity;
    }
    // After the loop next is one past the last block, which is also the number of blocks in the
    // file, catalogue included.
    EXPECT_EQ(d.word_file_size, 512u * next);
    // Every place has a clue record, used or not, so later words can be added without moving the
    // clues.
    EXPECT_EQ(d.text_file_size, 64u * total);
}

TEST(WordsTool, ExportGivesTheImportedListBack) {
    const std::string dir = make_test_folder("roundtrip");
    const std::string list = list_file(dir, "list.txt", SMALL_LIST);
    ASSERT_EQ(run_tool("import " + list + " " + dir + "/D").status, 0);
    const Result r = run_tool("export " + dir + "/D");
    ASSERT_EQ(r.status, 0) << r.output;
    // Section and index order; Ё folded; every clue starts with a capital.
    EXPECT_EQ(r.output, "кот\tМурлыка\n"
                        "дом\tЖилище\n"
                        "елка\tНовогоднее дерево\n"
                        "окно\tПроем в стене\n"
                        "самолет\n"
                        "перпендикуляр\tЛиния, (под углом)?\n");

    // What comes out goes in again unchanged.
    ASSERT_EQ(run_tool("export " + dir + "/D " + dir + "/out.txt").status, 0);
    // Folding Ё and raising the first letter change a list only once, so a second import and
    // export must give the same text.
    ASSERT_EQ(run_tool("import " + dir + "/out.txt " + dir + "/E").status, 0);
    EXPECT_EQ(run_tool("export " + dir + "/E").output, r.output);
}

TEST(WordsTool, KeepYoKeepsTheLetter) {
    const std::string dir = make_test_folder("yo");
    const std::string list = list_file(dir, "list.txt", "ёлка\tЗелёная\nелка\tОпечатка\n");
    const Result r = run_tool("import --keep-yo " + list + " " + dir + "/D");
    ASSERT_EQ(r.status, 0) << r.output;
    const Decoded d = decode(dir + "/D");
    // With Ё kept the two are different words; folded, the second line would be refused as a
    // repeat.
    EXPECT_EQ(d.sections[1].words, (std::vector<std::string>{"?KRF", "TKRF"}));
    // Inside a clue ё is stored as "/", not as the "?" used in words.
    EXPECT_EQ(d.sections[1].clues[0], "Ptk/yfz");
    EXPECT_EQ(run_tool("export " + dir + "/D").output, "ёлка\tЗелёная\nелка\tОпечатка\n");
}

TEST(WordsTool, LinesItCannotTakeAreReportedByReason) {
    const std::string dir = make_test_folder("reasons");
    // A record has 64 bytes and a clue may fill 63 of them, so these two lengths lie on either
    // side of the limit. The dash is allowed in a clue, though not in a word.
    const std::string clue63(63, '-'), clue64(64, '-');
    const std::string list = list_file(dir, "list.txt",
                                       "кот\tМурлыка\n"                 // 1
                                       "кот-пёс\tГибрид\n"              // 2 not a letter
                                       "ёж\tКолючий\n"                  // 3 too short
                                       "достопримечательность\tМесто\n" // 4 too long
                                       "house\tДом\n"                   // 5 not a letter
                                       "дом\t" +
                                           clue64 +
                                           "\n"             // 6 clue too long
                                           "лес\tForest\n"  // 7 clue character
                                           "КОТ\tЕщё раз\n" // 8 repeated
                                           "ёлка\tЕль\n"    // 9
                                           "елка\tДерево\n" // 10 repeated after folding
                                           "\n"             // 11 blank
                                           "мир\t" +
                                           clue63 + "\n"); // 12 longest clue
    const Result r = run_tool("import " + list + " " + dir + "/D");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* line : {
             "lines not taken: 8",
             "2: a character that is no Russian letter in the word (lines 2, 5)",
             "2: a word outside 3..13 letters (lines 3, 4)",
             "1: a clue character the Russian keyboard has no key for (line 7)",
             "1: a clue over 63 characters (line 6)",
             "2: a word given twice in the list (lines 8, 10)",
         })
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    // мир comes before елка although it was listed later, because export goes by word length
    // first.
    EXPECT_EQ(run_tool("export " + dir + "/D").output,
              "кот\tМурлыка\nмир\t" + clue63 + "\nелка\tЕль\n");
}

TEST(WordsTool, ReasonsShowTheFirstFewLines) {
    const std::string dir = make_test_folder("many");
    std::string text;
    // The lines are also repeats of each other, but each is counted once, under its length. All 8
    // are counted while only the first five line numbers are shown.
    for (int k = 0; k < 8; ++k) text += "да\n";
    const Result r = run_tool("import " + list_file(dir, "l.txt", text) + " " + dir + "/D");
    EXPECT_NE(r.output.find("8: a word outside 3..13 letters (lines 1, 2, 3, 4, 5, ...)"),
              std::string::npos)
        << r.output;
}

TEST(WordsTool, WithoutCluesThereIsNoTextFile) {
    const std::string dir = make_test_folder("noclues");
    // Three ways to have no clue: no tab, nothing after the tab, and only spaces after it.
    const std::string list = list_file(dir, "list.txt", "кот\nдом\t\nмир\t  \n");
    ASSERT_EQ(run_tool("import " + list + " " + dir + "/D").status, 0);
    EXPECT_TRUE(fs::exists(dir + "/D.WRD"));
    EXPECT_FALSE(fs::exists(dir + "/D.DSC"));
    EXPECT_EQ(decode(dir + "/D").sections[0].words,
              (std::vector<std::string>{"RJN", "LJV", "VBH"}));
    EXPECT_EQ(run_tool("export " + dir + "/D").output, "кот\nдом\nмир\n");
}

namespace {

// n distinct words of each length, from a counter written in 32 letters.
std::string generated_list(int per_length) {
    // Ё is left out, so folding cannot turn two generated words into the same one.
    static const char* const letters[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "й", "к",
                                          "л", "м", "н", "о", "п", "р", "с", "т", "у", "ф", "х",
                                          "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};
    std::string out;
    // Lengths go up from 3, so the first per_length lines are the three-letter words;
    // AppendBeyondTheRoomLaysTheDictionaryOutAnew depends on this order.
    for (int len = 3; len <= 13; ++len)
        for (int k = 0; k < per_length; ++k) {
            // The counter is written in base 32, lowest digit first, and padded with "а": for
            // three letters 33 gives "бба". The words stay distinct up to 32 * 32 * 32 = 32768 per
            // length.
            int v = k;
            for (int i = 0; i < len; ++i) {
                out += letters[v % 32];
                v /= 32;
            }
            out += '\n';
        }
    return out;
}

} // namespace

TEST(WordsTool, AListTooBigIsRefusedAndNothingWritten) {
    const std::string dir = make_test_folder("toobig");
    const Result r =
        run_tool("import " + list_file(dir, "big.txt", generated_list(6000)) + " " + dir + "/D");
    // 6000 words for each of 11 lengths make 66000, over the limit of 65,500 even with no spare
    // room at all.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("66000 words"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("at most 65,500"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir + "/D.WRD"));
    EXPECT_FALSE(fs::exists(dir + "/D.DSC"));
}

// A huge list or one endless line ends with an error, read only so far.
TEST(WordsTool, HugeListsAndLinesAreRefused) {
    const std::string dir = make_test_folder("huge");
    struct Case {
        const char* what;
        std::string list;
        const char* message;
    };
    // Grows the list until it is just past 16777216 bytes. Every line repeats the same word, so
    // only the size can be the reason for the refusal.
    std::string many;
    while (many.size() <= (size_t{16} << 20)) many += "кот\n";
    const Case cases[] = {
        {"over 16 MiB", many, "over 16777216 bytes"},
        {"a line over 64 KiB", "кот\n" + std::string(70000, 'x') + "\n", "line 2 is over 65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run_tool("import " + list_file(dir, "l.txt", c.list) + " " + dir + "/D");
        EXPECT_EQ(r.status, 1);
        // The output is cut to 300 characters to keep a failure report readable.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 300);
        EXPECT_NE(r.output.find("Nothing was written"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir + "/D.WRD"));
    }
    // Nor is an endless stream read for ever.
    const Result endless = run_tool("import /dev/zero " + dir + "/D");
    // The device never sends a line end, so the line limit is reached at 65536 bytes, long before
    // the limit on the whole list.
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.output.find("line 1 is over"), std::string::npos) << endless.output;
}

TEST(WordsTool, ANearlyFullListGetsLessRoomButFits) {
    const std::string dir = make_test_folder("tight");
    // 5900 * 11 = 64900 words fit under 65,500, but the usual quarter of spare room would ask for
    // 7375 * 11 = 81125 places. Rounding each section up to whole blocks already takes 65333,
    // which leaves hardly any room to give away.
    ASSERT_EQ(run_tool("import " + list_file(dir, "l.txt", generated_list(5900)) + " " + dir + "/D")
                  .status,
              0);
    const Decoded d = decode(dir + "/D");
    unsigned total = 0;
    for (const auto& sec : d.sections) {
        EXPECT_EQ(sec.count, 5900u);
        total += sec.capacity;
    }
    // The limit holds for the places laid out, not just for the words in them.
    EXPECT_LE(total, 65500u);
}

TEST(WordsTool, ImportAppendsToAnExistingDictionary) {
    const std::string dir = make_test_folder("append");
    ASSERT_EQ(run_tool("--date 2026-01-10 import " +
                       list_file(dir, "a.txt", "кот\tМурлыка\nдом\tЖилище\nокно\tПроём\n") + " " +
                       dir + "/D")
                  .status,
              0);
    // The second list mixes new words with one the dictionary already has; that line is reported
    // and the rest are still added.
    const Result r =
        run_tool("--date 2026-02-20 import " +
                 list_file(dir, "b.txt", "мир\tПокой\nкот\tЕщё\nлес\n") + " " + dir + "/D");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("1: a word already in the dictionary (line 2)"), std::string::npos)
        << r.output;
    const Decoded d = decode(dir + "/D");
    EXPECT_EQ(d.sections[0].words, (std::vector<std::string>{"RJN", "LJV", "VBH", "KTC"}));
    // кот keeps its first clue: a repeated word does not replace the stored one. лес was given
    // without a clue and gets an empty record.
    EXPECT_EQ(d.sections[0].clues, (std::vector<std::string>{"Vehksrf", ":bkbot", "Gjrjq", ""}));
    EXPECT_EQ(d.sections[0].change, "2026-02-20");
    // New words go to the end of the section unsorted, so only the change date moves. The
    // four-letter section got no words and keeps both of its dates.
    EXPECT_EQ(d.sections[0].sort, "2026-01-10");
    EXPECT_EQ(d.sections[1].change, "2026-01-10");
    EXPECT_EQ(d.sections[1].words, (std::vector<std::string>{"JRYJ"}));
}

TEST(WordsTool, AppendBeyondTheRoomLaysTheDictionaryOutAnew) {
    const std::string dir = make_test_folder("grow");
    // The first dictionary has no clues; the second list brings them.
    ASSERT_EQ(run_tool("--date 2026-01-10 import " + list_file(dir, "a.txt", "кот\nокно\n") + " " +
                       dir + "/D")
                  .status,
              0);
    ASSERT_FALSE(fs::exists(dir + "/D.DSC"));
    // One word asks for 1 + 170 places, so the room is two blocks, 340. Read from the file, the
    // number keeps the test right if the spare room changes.
    const unsigned room = decode(dir + "/D").sections[0].capacity;
    std::string more;
    const std::string big = generated_list(static_cast<int>(room) + 10);
    // Only the three-letter words of the generated list.
    std::istringstream in(big);
    std::string w;
    // Takes the first room + 10 lines, all of three letters, and gives each a clue. None of them
    // is кот: with so few words the third letter is always "а".
    for (unsigned k = 0; k < room + 10 && std::getline(in, w); ++k) more += w + "\tСлово\n";
    const Result r =
        run_tool("--date 2026-02-20 import " + list_file(dir, "b.txt", more) + " " + dir + "/D");
    ASSERT_EQ(r.status, 0) << r.output;
    const Decoded d = decode(dir + "/D");
    ASSERT_TRUE(d.has_texts);
    // The room + 10 new words and the кот already there. They exceed the old room by 11, so the
    // section cannot stay in its old blocks.
    ASSERT_EQ(d.sections[0].count, room + 11);
    EXPECT_EQ(d.sections[0].words[0], "RJN");
    // A word from before the text file existed gets an empty clue, and the new clues must begin
    // one record later.
    EXPECT_EQ(d.sections[0].clues[0], "");
    EXPECT_EQ(d.sections[0].clues[1], "Ckjdj");
    EXPECT_GE(d.sections[0].capacity, d.sections[0].count);
    // Laying out anew moves the four-letter section to other blocks, yet its words and its change
    // date must stay as they were.
    EXPECT_EQ(d.sections[1].words, (std::vector<std::string>{"JRYJ"}));
    EXPECT_EQ(d.sections[1].change, "2026-01-10");
    EXPECT_EQ(d.sections[0].change, "2026-02-20");
    EXPECT_EQ(d.sections[0].sort, "2026-01-10");
    // No working file may be left under this name once the import has succeeded.
    EXPECT_FALSE(fs::exists(dir + "/D~import.WRD"));
}

TEST(WordsTool, StatsCountWordsPerLength) {
    const std::string dir = make_test_folder("stats");
    ASSERT_EQ(run_tool("--date 2026-01-15 import " + list_file(dir, "l.txt", SMALL_LIST) + " " +
                       dir + "/D")
                  .status,
              0);
    const Result r = run_tool("stats " + dir + "/D");
    ASSERT_EQ(r.status, 0);
    // The columns are length, words, room, and the dates of change and sorting; the spaces are
    // part of the check. The room is the 340 worked out in ImportWritesBothFilesByTheFormat.
    EXPECT_NE(r.output.find("     3      2       340  2026-01-15  2026-01-15"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("    13      1        78"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" total      6"), std::string::npos) << r.output;
    // самолёт is the one word of the list without a clue.
    EXPECT_NE(r.output.find("clues: 5 of 6 words"), std::string::npos) << r.output;
}

TEST(WordsTool, RefusesWhatIsNoDictionary) {
    const std::string dir = make_test_folder("notdict");
    write_file_text(dir + "/X.WRD", "Hello, this is no dictionary at all");
    const Result r = run_tool("import " + list_file(dir, "l.txt", "кот\n") + " " + dir + "/X");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("no dictionary"), std::string::npos) << r.output;
    // The refusal must come before any write: a file that is no dictionary keeps its contents byte
    // for byte.
    EXPECT_EQ(read_file_text(dir + "/X.WRD"), "Hello, this is no dictionary at all");
    EXPECT_NE(run_tool("export " + dir + "/missing").status, 0);
}
