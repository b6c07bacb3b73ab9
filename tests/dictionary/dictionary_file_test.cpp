// The word and text files read and written at the file level, checked
// against bytes built independently in the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "shell/program_state.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace {

// Kept at namespace scope because record_failure is installed as a plain function and has no test
// object to store into. SetUp empties it, so a test sees only its own failures.
std::vector<DictionaryFailure> failures;
void record_failure(DictionaryFailure f) {
    failures.push_back(f);
}

class DictionaryFile : public ::testing::Test {
  protected:
    // The dictionary and today are shared program state, so each test starts with a fixed date and
    // its own handler. The fixed date is what lets catalogue bytes be compared exactly; DateStamp
    // takes year, day, month, so this is 15 January 2026.
    void SetUp() override {
        failures.clear();
        set_dictionary_failure_handler(record_failure);
        today = DateStamp{2026, 15, 1};
        folder = make_test_folder("files");
        base = folder + "/WORDS";
    }
    // Closing alone leaves the text file attached, so it is detached separately. The handler goes
    // back last, which means failures raised while closing still land in the recorder.
    void TearDown() override {
        close_dictionary_files();
        detach_text_file();
        set_dictionary_failure_handler(report_dictionary_failure);
    }
    // Reads the file from disk on each call, so a test compares what has really been written and
    // not the program's copy in memory.
    std::string wrd() const { return read_file_text(base + ".WRD"); }
    std::string dsc() const { return read_file_text(base + ".DSC"); }

    // base is the path without an extension; the dictionary functions and these tests add .WRD or
    // .DSC to it.
    std::string folder, base;
};

// Blocks are counted from the start of the file, where block 0 holds the catalogue, so the first
// section's words begin in block 1.
std::string word_at(const std::string& file, size_t block, size_t byte, size_t len) {
    return file.substr(block * 512 + byte, len);
}

TEST_F(DictionaryFile, OneWordPerLengthGivesOneBlockPerSection) {
    const int64_t one[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(create_dictionary_files(base.c_str(), one), DictionaryStatus::OK);
    EXPECT_TRUE(dictionary.dictionary_open);
    EXPECT_TRUE(dictionary.has_clues);
    // Section s holds words of s + 3 letters, and a word never crosses a block boundary, so one
    // block holds 512 / (s + 3) words rounded down: 512 / 3 gives 170 and 512 / 13 gives 39.
    const int expect_capacity[11] = {170, 128, 102, 85, 73, 64, 56, 51, 46, 42, 39};
    for (int s = 0; s < 11; ++s) EXPECT_EQ(section_capacity(s), expect_capacity[s]) << s;
    const std::string f = wrd();
    // One catalogue block and eleven section blocks make 12. The text file has a 64-byte record
    // for every word slot, used or not, and the eleven capacities add up to 856.
    ASSERT_EQ(f.size(), 12u * 512);
    ASSERT_EQ(dsc().size(), 856u * 64);
    const int blocks[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, zero[11] = {};
    // The catalogue takes 159 bytes: a 5-byte signature and eleven entries of 14 bytes. Everything
    // behind it, the rest of block 0 and all word slots, must be zero.
    EXPECT_EQ(f.substr(0, 159), test_catalogue(blocks, zero, 2026, 15, 1));
    EXPECT_EQ(f.substr(159), std::string(f.size() - 159, '\0'));
}

// Section sizes asked of a new dictionary, and the layout they give.
TEST_F(DictionaryFile, SectionLayoutAndTheTotalLimit) {
    struct Case {
        const char* what;
        int64_t requested[11];
        int refused_at; // -1: accepted
        int blocks0, blocks9, blocks10;
    };
    // A section gets requested / capacity + 1 blocks, so a request that exactly fills a block
    // still gets another. In the third case 294 / 42 + 1 = 8 blocks and 64350 / 39 + 1 = 1651;
    // with the 775 slots of sections 0 to 8 that gives 775 + 336 + 64389 = 65500. Asking for 64389
    // adds a block and reaches 65539.
    const Case cases[] = {
        {"169 threes fit one block", {169, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, -1, 1, 1, 1},
        {"170 threes need two", {170, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, -1, 2, 1, 1},
        {"exactly 65500", {1, 1, 1, 1, 1, 1, 1, 1, 1, 294, 64350}, -1, 1, 8, 1651},
        {"one block more", {1, 1, 1, 1, 1, 1, 1, 1, 1, 294, 64389}, 10, 0, 0, 0},
        {"too many at once", {65500, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0, 0, 0},
        {"exceeded in the middle", {30000, 30000, 10000, 1, 1, 1, 1, 1, 1, 1, 1}, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySection secs[11];
        int refused = -1;
        // Sections are laid out in ascending order because each begins right behind the one
        // before. The returned total counts the slots of whole blocks, not the words asked for:
        // 30000, 30000 and 10000 become 30090 + 30080 + 10098 = 70268, over the limit at section
        // 2.
        for (int s = 0; s < 11 && refused < 0; ++s)
            if (lay_out_section(secs, s, c.requested[s], today) > MAX_TOTAL_CAPACITY) refused = s;
        EXPECT_EQ(refused, c.refused_at);
        if (refused < 0) {
            EXPECT_EQ(secs[0].first_block, 1);
            // Neighbouring sections leave no gap and share no block; block 0 stays with the
            // catalogue.
            for (int s = 1; s < 11; ++s) EXPECT_EQ(secs[s].first_block, secs[s - 1].last_block + 1);
            EXPECT_EQ(secs[0].last_block - secs[0].first_block + 1, c.blocks0);
            EXPECT_EQ(secs[9].last_block - secs[9].first_block + 1, c.blocks9);
            EXPECT_EQ(secs[10].last_block - secs[10].first_block + 1, c.blocks10);
        }
        // Refused or not, creating leaves files only when accepted.
        const DictionaryStatus st = create_dictionary_files(base.c_str(), c.requested);
        EXPECT_EQ(st, refused < 0 ? DictionaryStatus::OK : DictionaryStatus::TOO_MANY_WORDS);
        EXPECT_EQ(std::filesystem::exists(base + ".WRD"), refused < 0);
        EXPECT_EQ(std::filesystem::exists(base + ".DSC"), refused < 0);
        // Both files must be gone before the next case, since creation refuses to replace an
        // existing word file.
        close_dictionary_files();
        std::filesystem::remove(base + ".WRD");
        std::filesystem::remove(base + ".DSC");
    }
}

TEST_F(DictionaryFile, WordsAndTextsAreFoundWhereTheFormatPutsThem) {
    TestDictionary d;
    d.blocks[0] = 2;
    // 171 words are one more than a block holds, so the last falls into the section's second
    // block. The two varying letters keep them all different: index 169 gives NGZ and index 170
    // gives OGZ.
    for (int i = 0; i < 171; ++i) {
        const char w[4] = {static_cast<char>('A' + i % 26), static_cast<char>('A' + i / 26), 'Z',
                           0};
        d.words[0].push_back(w);
    }
    for (int i = 0; i < 39; ++i)
        d.words[10].push_back(std::string(12, 'B') + static_cast<char>('A' + i % 26));
    d.clues[0] = {"first text", "", "lower case"};
    // Texts go by the same index as words, so the list is stretched with empty texts to put one at
    // word 170, in the second block.
    d.clues[0].resize(171);
    d.clues[0][170] = ",second block";
    d.clues[1] = {" \t;word after blanks", "-dash"};
    write_test_dictionary(folder, d);

    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    ASSERT_TRUE(dictionary.has_clues);
    EXPECT_EQ(dictionary.sections[0].word_count, 171);
    // Capacity follows the two blocks, 2 * 170, and not the 171 words present.
    EXPECT_EQ(section_capacity(0), 340);

    EXPECT_STREQ(read_word(0, 0), "AAZ");
    EXPECT_STREQ(read_word(0, 169), d.words[0][169].c_str());
    // Word 170 opens the second block; word 38 of length 13 ends the first at byte 494.
    const std::string f = wrd();
    // The bytes are checked in the file as well as through read_word, so that a wrong position
    // could not go unnoticed by being wrong in the same way on both sides.
    EXPECT_EQ(word_at(f, 2, 0, 3), d.words[0][170]);
    EXPECT_STREQ(read_word(0, 170), d.words[0][170].c_str());
    EXPECT_EQ(word_at(f, dictionary.sections[10].first_block, 494, 13), d.words[10][38]);
    EXPECT_STREQ(read_word(10, 38), d.words[10][38].c_str());

    EXPECT_EQ(text_position(0, 0), 0);
    // A record's position counts the capacities of all earlier sections, not their words: section
    // 1 starts behind 340 records, at 340 * 64 = 21760.
    EXPECT_EQ(text_position(1, 0), 21760);
    EXPECT_EQ(text_position(2, 5), 64 * (340 + 128 + 5));

    // The first letter reads as a capital; leading blanks stay; the file keeps what it had.
    EXPECT_STREQ(read_clue(0, 0), "First text");
    EXPECT_STREQ(read_clue(0, 1), "");
    EXPECT_STREQ(read_clue(0, 2), "Lower case");
    // Capitalising affects more than letters: a leading comma reads as < and a semicolon as :,
    // while a dash stays as it is. Blanks are skipped to find the character to change.
    EXPECT_STREQ(read_clue(0, 170), "<second block");
    EXPECT_STREQ(read_clue(1, 0), " \t:word after blanks");
    EXPECT_STREQ(read_clue(1, 1), "-dash");
    // The capital exists only in what read_clue returns; the stored record keeps its small letter.
    EXPECT_EQ(dsc().substr(2 * 64, 10), "lower case");
    EXPECT_TRUE(failures.empty());
}

TEST_F(DictionaryFile, WritesReachTheFileAtOnceAndReadsFollowThem) {
    TestDictionary d;
    d.words[0] = {"AAA", "BBB"};
    d.words[2] = {"CCCCC"};
    write_test_dictionary(folder, d);
    // Text records hold old bytes behind their NUL.
    std::string old_dsc = test_dsc_bytes(d);
    // Filling every record with a non-zero byte makes visible exactly which bytes a later write
    // touches. The size stays that of a complete text file.
    std::fill(old_dsc.begin(), old_dsc.end(), '\xAA');
    write_file_text(base + ".DSC", old_dsc);
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);

    EXPECT_STREQ(read_word(0, 1), "BBB"); // the block is now in memory
    write_word("XYZ", 0, 1);
    write_word("QRSTUVW", 0, 2); // only the first three letters belong to the word
    write_word("DDDDD", 2, 1);
    // Read while the dictionary is still open, so the words must have reached the file without
    // waiting for a close.
    const std::string f = wrd();
    EXPECT_EQ(word_at(f, 1, 0, 9), std::string("AAAXYZQRS"));
    // Section 2 has block 3 here, with one block each for sections 0 and 1 before it. Its word 1
    // starts at byte 5, one five-letter word in.
    EXPECT_EQ(word_at(f, 3, 5, 5), "DDDDD");
    EXPECT_STREQ(read_word(0, 1), "XYZ");
    EXPECT_STREQ(read_word(0, 2), "QRS");
    EXPECT_STREQ(read_word(2, 1), "DDDDD");

    write_clue("short", 1, 3);
    const std::string long_text(70, 'n');
    write_clue(long_text.c_str(), 0, 0);
    const std::string t = dsc();
    const size_t at = static_cast<size_t>(170 + 3) * 64;
    // The length is given because the expected bytes contain a NUL. Five letters and the NUL are
    // written, and the seventh byte keeps its old value.
    EXPECT_EQ(t.substr(at, 7),
              std::string("short\0\xAA", 7)); // the rest of the record is not written
    // A text longer than its record is cut to 63 characters plus the NUL. The 70 characters must
    // not run on into record 1, whose first byte is checked next.
    EXPECT_EQ(t.substr(0, 64), std::string(63, 'n') + '\0');
    EXPECT_EQ(t[64], '\xAA');
    EXPECT_STREQ(read_clue(0, 0), ("N" + std::string(62, 'n')).c_str());
    EXPECT_TRUE(failures.empty());
}

TEST_F(DictionaryFile, CloseWritesTheCatalogueAsItIsInMemory) {
    TestDictionary d;
    d.blocks[0] = 2;
    d.words[3] = {"AAAAAA"};
    write_test_dictionary(folder, d);
    const std::string before = wrd();
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    dictionary.sections[0].word_count = 300;
    dictionary.sections[0].change_date = today;
    dictionary.sections[3].word_count = 0;
    dictionary.sections[3].sort_date = DateStamp{1989, 31, 12};
    EXPECT_TRUE(close_dictionary_files());
    EXPECT_FALSE(dictionary.dictionary_open);
    EXPECT_TRUE(dictionary.has_clues); // texts stay attached until the next open

    std::string expect = before;
    // Overwrites single bytes of the earlier file image, so the final comparison also proves that
    // nothing else in the file changed.
    auto put = [&expect](size_t at, std::initializer_list<int> bytes) {
        for (int b : bytes) expect[at++] = static_cast<char>(b);
    };
    // An entry starts at 5 + 14 * section. The count is at offset 4 with its low byte first: 300
    // is 0x012C, stored as 2C 01.
    put(5 + 4, {300 & 0xFF, 300 >> 8});
    // The change date is at offset 6 and the sort date at offset 10, each as a two-byte year, low
    // byte first, then day and month: 2026 is 0x07EA and 1989 is 0x07C5.
    put(5 + 6, {0xEA, 0x07, 15, 1});
    put(5 + 14 * 3 + 4, {0, 0});
    put(5 + 14 * 3 + 10, {0xC5, 0x07, 31, 12});
    EXPECT_EQ(wrd(), expect);
}

TEST_F(DictionaryFile, CatalogueIsSavedOnlyWhenItChanged) {
    write_test_dictionary(folder);
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    // Bytes put there behind the program's back show whether it wrote.
    std::string f = wrd();
    // The low byte of section 1's word count, at offset 23. Only the file is altered; the
    // catalogue in memory is still as it was opened, so saving has to succeed without writing.
    f[5 + 14 + 4] = 7;
    write_file_text(base + ".WRD", f);
    EXPECT_TRUE(save_catalogue_if_changed());
    EXPECT_EQ(wrd()[5 + 14 + 4], 7);
    dictionary.sections[1].word_count = 1;
    EXPECT_TRUE(save_catalogue_if_changed());
    EXPECT_EQ(wrd()[5 + 14 + 4], 1);
}

// Files that are not dictionaries are refused and left exactly as they were.
TEST_F(DictionaryFile, BadWordFilesAreRefusedUntouched) {
    const std::string good = test_wrd_bytes(TestDictionary{});
    struct Case {
        const char* what;
        std::string bytes;
        DictionaryStatus expect;
    };
    const Case cases[] = {
        {"empty", "", DictionaryStatus::NOT_A_DICTIONARY},
        {"shorter than the signature", "Wor", DictionaryStatus::NOT_A_DICTIONARY},
        {"wrong signature", "words" + good.substr(5), DictionaryStatus::NOT_A_DICTIONARY},
        {"catalogue cut short", good.substr(0, 100), DictionaryStatus::CATALOGUE_READ_FAILED},
        {"catalogue without its last byte", good.substr(0, 158),
         DictionaryStatus::CATALOGUE_READ_FAILED},
        {"catalogue only", good.substr(0, 159), DictionaryStatus::OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_text(base + ".WRD", c.bytes);
        EXPECT_EQ(open_dictionary_files(base.c_str()), c.expect);
        EXPECT_EQ(dictionary.dictionary_open, c.expect == DictionaryStatus::OK);
        if (c.expect == DictionaryStatus::OK) {
            // No block behind the catalogue: words read as nothing, without failing.
            EXPECT_STREQ(read_word(4, 0), "");
            EXPECT_TRUE(failures.empty());
            close_dictionary_files();
        }
        // Checked after closing too, so neither a refusal nor an open and close without changes
        // may alter or lengthen the file.
        EXPECT_EQ(wrd(), c.bytes);
    }

    std::filesystem::remove(base + ".WRD");
    EXPECT_EQ(open_word_file(base.c_str()), DictionaryStatus::NO_WORD_FILE);
    // Something with the right name exists but cannot be opened as a file, which must be told
    // apart from there being no word file.
    std::filesystem::create_directory(base + ".WRD");
    EXPECT_EQ(open_word_file(base.c_str()), DictionaryStatus::OPEN_FAILED);
    EXPECT_FALSE(dictionary.dictionary_open);
}

TEST_F(DictionaryFile, FileNames) {
    char w[128], t[128];
    struct Case {
        const char* base;
        const char* word_file;
        const char* text_file;
    };
    // The word file name appends its extension to the whole base, while the text file name is cut
    // at the first dot of the last path part: A.B.WRD becomes A.DSC. Dots in folder names do not
    // count.
    const Case cases[] = {
        {"WORDS", "WORDS.WRD", "WORDS.DSC"},
        {"A.B", "A.B.WRD", "A.DSC"},
        {"../dir.x/ABC", "../dir.x/ABC.WRD", "../dir.x/ABC.DSC"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(word_file_name(c.base, w));
        EXPECT_STREQ(w, c.word_file);
        text_file_name(w, t);
        EXPECT_STREQ(t, c.text_file);
    }
    const std::string fits(MAX_BASE_NAME, 'N'), too_long(MAX_BASE_NAME + 1, 'N');
    EXPECT_TRUE(word_file_name(fits.c_str(), w));
    // The longest base and the four characters of .WRD make 127, which with the NUL exactly fills
    // the 128-byte buffer.
    EXPECT_EQ(std::strlen(w), 127u);
    EXPECT_FALSE(word_file_name(too_long.c_str(), w));
    EXPECT_EQ(open_word_file(too_long.c_str()), DictionaryStatus::OPEN_FAILED);
    EXPECT_EQ(begin_new_dictionary(too_long.c_str()), DictionaryStatus::CREATE_FAILED);
}

TEST_F(DictionaryFile, NamesDifferingInCaseFindTheFiles) {
    TestDictionary d;
    d.words[0] = {"ABC"};
    d.clues[0] = {"text"};
    // The files are written in small letters while base ends in WORDS, so both the word file and
    // its text file have to be found regardless of case.
    write_test_dictionary(folder, d, "words");
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    EXPECT_TRUE(dictionary.has_clues);
    EXPECT_STREQ(read_word(0, 0), "ABC");
    EXPECT_STREQ(read_clue(0, 0), "Text");
}

// Indices are 16-bit: a section never counts more than 32767 words, and
// counts no index can reach leave the files alone.
TEST_F(DictionaryFile, SectionsBeyondSixteenBitIndices) {
    const int64_t big[11] = {32767, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(create_dictionary_files(base.c_str(), big), DictionaryStatus::OK);
    // 32767 / 170 + 1 = 193 blocks, and 193 * 170 = 32810, so the room exceeds the largest
    // permitted count. section_full must therefore stop at 32767 and not wait for the capacity.
    EXPECT_EQ(section_capacity(0), 32810); // 193 blocks
    dictionary.sections[0].word_count = 32766;
    EXPECT_FALSE(section_full(0));
    dictionary.sections[0].word_count = 32767;
    EXPECT_TRUE(section_full(0));
    // Slots behind 32767 can still be reached by index, as the format allows.
    write_word("END", 0, 32809);
    EXPECT_STREQ(read_word(0, 32809), "END");

    const std::string before_wrd = wrd(), before_dsc = dsc();
    dictionary.sections[1].word_count = -5; // as a damaged catalogue would give
    EXPECT_TRUE(section_full(1));
    EXPECT_STREQ(read_word(1, -5), "");
    write_word("NOPE", 1, -5);
    write_word("NOPE", 1, section_capacity(1)); // would be the next section's first word
    // Index -1 in section 1 would land on the last text record of section 0, and the capacity as
    // an index on the first record of section 2. Both must be ignored silently, with no failure
    // reported.
    write_clue("nope", 1, -1);
    write_clue("nope", 1, section_capacity(1));
    EXPECT_EQ(wrd(), before_wrd);
    EXPECT_EQ(dsc(), before_dsc);
    EXPECT_TRUE(failures.empty());
}

TEST_F(DictionaryFile, FullSectionTestUsesBlocks) {
    TestDictionary d;
    d.blocks[0] = 2;
    // One below the 340 slots of two blocks, so a single further word decides the result.
    d.count[0] = 339;
    write_test_dictionary(folder, d);
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    EXPECT_FALSE(section_full(0));
    dictionary.sections[0].word_count = 340;
    EXPECT_TRUE(section_full(0));
    EXPECT_FALSE(section_full(10));
}

TEST_F(DictionaryFile, AbandonedCreationLeavesNothing) {
    ASSERT_EQ(begin_new_dictionary(base.c_str()), DictionaryStatus::OK);
    // Until it is complete the new dictionary has only its temporary name.
    EXPECT_FALSE(std::filesystem::exists(base + ".WRD"));
    EXPECT_TRUE(std::filesystem::exists(base + ".WRD~new"));
    // Five of the eleven sections: enough to have begun the layout, too few for a complete
    // dictionary.
    for (int s = 0; s < 5; ++s) lay_out_section(dictionary.sections, s, 1, today);
    // Closing half way, as the exit does, deletes it instead of writing a catalogue.
    EXPECT_TRUE(close_dictionary_files());
    EXPECT_FALSE(std::filesystem::exists(base + ".WRD"));
    EXPECT_FALSE(std::filesystem::exists(base + ".WRD~new"));
    EXPECT_FALSE(dictionary.dictionary_open);
    // An existing word file is never created over.
    write_test_dictionary(folder);
    const std::string before = wrd();
    EXPECT_EQ(begin_new_dictionary(base.c_str()), DictionaryStatus::CREATE_FAILED);
    EXPECT_EQ(wrd(), before);
}

TEST_F(DictionaryFile, TextRecordsOutsideTheTextFileReadEmpty) {
    TestDictionary d;
    d.words[0] = {"ABC"};
    write_test_dictionary(folder, d);
    // Ten bytes of the first record with no NUL. The reader has to end the text where the file
    // ends.
    write_file_text(base + ".DSC", std::string(64, 'x').substr(0, 10)); // cut short
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    ASSERT_TRUE(dictionary.has_clues);
    EXPECT_STREQ(read_clue(0, 0), "Xxxxxxxxxx");
    // Its record would start at 64 * (170 + 128 + 102 + 7) = 26048, far behind the end of the
    // file; that reads as an empty text and is not reported as a failure.
    EXPECT_STREQ(read_clue(3, 7), "");
    EXPECT_TRUE(failures.empty());
}

} // namespace

namespace {

// A second opener, as another program would be: its own open file, its own lock.
int hold_lock(const std::string& path, int how) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0 && flock(fd, how | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// The word file is locked while open: exclusively for update, shared for
// reading; the text file likewise.
TEST_F(DictionaryFile, AnOpenDictionaryIsLocked) {
    write_test_dictionary(folder);
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    EXPECT_EQ(hold_lock(base + ".WRD", LOCK_SH), -1);
    EXPECT_EQ(hold_lock(base + ".DSC", LOCK_SH), -1);
    close_dictionary_files();
    // The text file stays attached after the close and holds its lock, so it must be detached
    // before the next opening.
    detach_text_file();

    ASSERT_EQ(open_dictionary_files(base.c_str(), OpenMode::READ_ONLY), DictionaryStatus::OK);
    const int reader = hold_lock(base + ".WRD", LOCK_SH);
    EXPECT_GE(reader, 0); // readers share
    close(reader);
    EXPECT_EQ(hold_lock(base + ".WRD", LOCK_EX), -1);
    close_dictionary_files();
    detach_text_file();

    struct Case {
        const char* what;
        std::string held;
        OpenMode mode;
    };
    const Case cases[] = {
        {"word file held", base + ".WRD", OpenMode::READ_ONLY},
        {"text file held", base + ".DSC", OpenMode::UPDATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int other = hold_lock(c.held, LOCK_EX);
        ASSERT_GE(other, 0);
        // When either file is held the whole opening fails. The second case also shows that a word
        // file already opened is let go again when the text file turns out to be held.
        EXPECT_EQ(open_dictionary_files(base.c_str(), c.mode), DictionaryStatus::IN_USE);
        EXPECT_FALSE(dictionary.dictionary_open);
        close(other);
    }
}

// Reading needs no write access and writes nothing, not even the catalogue.
TEST_F(DictionaryFile, ReadOnlyUseWritesNothing) {
    TestDictionary d;
    d.words[0] = {"ABC"};
    d.clues[0] = {"text"};
    write_test_dictionary(folder, d);
    const std::string before = wrd();
    ASSERT_EQ(open_dictionary_files(base.c_str(), OpenMode::READ_ONLY), DictionaryStatus::OK);
    EXPECT_STREQ(read_word(0, 0), "ABC");
    // Makes the catalogue in memory differ from the file, which in update mode would cause a write
    // on closing.
    dictionary.sections[0].word_count = 0;
    write_word("XYZ", 0, 0);
    write_clue("no", 0, 0);
    EXPECT_TRUE(close_dictionary_files());
    EXPECT_EQ(wrd(), before);
    EXPECT_TRUE(failures.empty());
}

// Temporaries of an interrupted creation or re-layout are removed when the
// name is opened; one another program still holds is its work under way.
TEST_F(DictionaryFile, LeftoverTemporariesGoAtOpening) {
    write_file_text(base + ".WRD~new", "half made");
    write_file_text(base + ".WRD~new-texts", "half made");
    // The leftovers are removed even though there is no word file to open.
    EXPECT_EQ(open_word_file(base.c_str()), DictionaryStatus::NO_WORD_FILE);
    EXPECT_FALSE(std::filesystem::exists(base + ".WRD~new"));
    EXPECT_FALSE(std::filesystem::exists(base + ".WRD~new-texts"));

    write_file_text(base + ".WRD~new", "being made");
    const int creator = hold_lock(base + ".WRD~new", LOCK_EX);
    // The held temporary decides the answer: IN_USE, although there is no word file yet. Creating
    // under the same name is refused as well, and the temporary stays.
    EXPECT_EQ(open_word_file(base.c_str()), DictionaryStatus::IN_USE);
    EXPECT_EQ(begin_new_dictionary(base.c_str()), DictionaryStatus::IN_USE);
    EXPECT_TRUE(std::filesystem::exists(base + ".WRD~new"));
    // Releases the lock, which turns the same file into a leftover that the next opening may
    // delete.
    close(creator);

    // Next to an existing dictionary, without the mark of a complete pair.
    write_test_dictionary(folder);
    ASSERT_EQ(open_word_file(base.c_str()), DictionaryStatus::OK);
    EXPECT_FALSE(std::filesystem::exists(base + ".WRD~new"));
}

// Catalogues that the files cannot be read by are refused, the file untouched.
TEST_F(DictionaryFile, DamagedCataloguesAreRefused) {
    struct Case {
        const char* what;
        int blocks[11];
        int counts[11];
    };
    const Case cases[] = {
        {"a negative count", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a count above the room",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {171, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no room at all", {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = test_catalogue(c.blocks, c.counts, 2026, 1, 1);
        // 13 blocks are more than these catalogues address, so a file that is too short cannot be
        // the reason for the refusal.
        bytes.resize(13 * 512, '\0');
        write_file_text(base + ".WRD", bytes);
        EXPECT_EQ(open_word_file(base.c_str()), DictionaryStatus::CATALOGUE_DAMAGED);
        EXPECT_FALSE(dictionary.dictionary_open);
        EXPECT_EQ(wrd(), bytes);
    }
    // Overlapping sections: section 1 starting inside section 0.
    std::string bytes = test_wrd_bytes({});
    // With one block per section this was block 2. Section 1 now runs from block 0 to 2 and so
    // covers the catalogue and section 0's block 1.
    bytes[5 + 14] = 0; // section 1's first block 0
    write_file_text(base + ".WRD", bytes);
    EXPECT_EQ(open_word_file(base.c_str()), DictionaryStatus::CATALOGUE_DAMAGED);
}

// Only the blocks the catalogue can address are read: a huge word file
// costs no more memory than a small one.
TEST_F(DictionaryFile, AHugeWordFileIsNotReadWhole) {
    TestDictionary d;
    d.words[0] = {"ABC"};
    write_test_dictionary(folder, d);
    // Extends the file to 512 MiB with a hole that reads as zeros, while the catalogue still
    // describes only its first few blocks.
    ASSERT_EQ(truncate((base + ".WRD").c_str(), 512L << 20), 0); // sparse: no disk used
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    ASSERT_EQ(open_dictionary_files(base.c_str()), DictionaryStatus::OK);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_STREQ(read_word(0, 0), "ABC");
    // ru_maxrss is the peak memory of the process, so the difference is how far opening raised it.
    // The bound of 64 MiB is an eighth of the file's size, and reading it whole would pass it.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L * 1024); // kilobytes
}
