// The default dictionary built from the Debian packages, read from its bytes:
// enough nouns of every length, and clues a crossword can print.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/cyrillic.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

const std::string SHARE = std::string(VK_BINARY_DIR) + "/share";

// A file that cannot be opened gives an empty string, which the check of the signature then turns
// into a failure.
std::string file_bytes(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// Reads two bytes, low one first: 0x34 0x12 gives 0x1234. The casts to uint8_t matter where char
// is signed, since a byte above 0x7F would otherwise turn negative and spoil the high bits.
unsigned le16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<unsigned>(static_cast<uint8_t>(b[at + 1]))
                                             << 8;
}

struct Word {
    std::string word, clue; // keyboard bytes
};

// Section s holds the words of s + 3 letters. Its 14-byte entry, after the 5-byte signature, gives
// the first block at offset 5, the last block at 7 and the number of words at 9. The caller passes
// the number of clue records that belong to the shorter lengths.
std::vector<Word> section_words(const std::string& wrd, const std::string& dsc, unsigned s,
                                unsigned records_before) {
    std::vector<Word> out;
    const unsigned first = le16(wrd, 5 + 14 * s), count = le16(wrd, 9 + 14 * s);
    const unsigned len = s + 3, per_block = 512 / len;
    for (unsigned i = 0; i < count; ++i) {
        Word w;
        // Words never straddle a 512-byte block. With 5 letters, 102 fit and two bytes stay
        // unused, so word 102 opens the next block.
        w.word = wrd.substr((first + i / per_block) * 512 + (i % per_block) * len, len);
        const std::string rec = dsc.substr(64 * (records_before + i), 64);
        // A clue ends at its first NUL; one that fills all 64 bytes has none, and find then
        // returns npos, which keeps the whole record.
        w.clue = rec.substr(0, rec.find('\0'));
        out.push_back(w);
    }
    return out;
}

} // namespace

TEST(DefaultDictionary, HasNounsOfEveryLengthWithPrintableClues) {
    if (!fs::exists(SHARE + "/WORDS.WRD"))
        GTEST_SKIP() << "no default dictionary was built (Debian packages missing)";
    const std::string wrd = file_bytes(SHARE + "/WORDS.WRD");
    const std::string dsc = file_bytes(SHARE + "/WORDS.DSC");
    ASSERT_EQ(wrd.substr(0, 5), "Words");
    // At least what the first measured build of this recipe gave.
    const unsigned least[11] = {210, 700, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 770, 560};
    unsigned records_before = 0, total = 0;
    for (unsigned s = 0; s < 11; ++s) {
        const std::vector<Word> words = section_words(wrd, dsc, s, records_before);
        EXPECT_GE(words.size(), least[s]) << "length " << s + 3;
        total += static_cast<unsigned>(words.size());
        for (const Word& w : words) {
            const std::string answer = keyboard_to_utf8(w.word);
            const std::string clue = keyboard_to_utf8(w.clue);
            SCOPED_TRACE(answer + " - " + clue);
            // The first byte is examined next, so an empty clue stops the test here. Russian has
            // more capitals than A to Z can hold, and the other seven sit on the punctuation keys
            // listed below.
            ASSERT_FALSE(w.clue.empty());
            // A capital first letter, and nothing a printed clue should not have.
            EXPECT_TRUE((w.clue[0] >= 'A' && w.clue[0] <= 'Z') ||
                        std::string("<>:{\"?}").find(w.clue[0]) != std::string::npos);
            // The loop sees single UTF-8 bytes. Those of a Cyrillic letter are all 0x80 or above,
            // so none can pass for a Latin letter or a bracket.
            for (char c : clue) {
                EXPECT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << "Latin letter";
                EXPECT_EQ(std::string("()[]._").find(c), std::string::npos) << "bracket or label";
            }
            // The clue never gives the answer away.
            std::string lower;
            // The answer is stored in capitals, but inside a clue it would mostly be in small
            // letters. The two strings pair the keys by position, which also covers letters on
            // punctuation keys, such as '{' and '['.
            for (char c : w.word) {
                const char* small = "qwertyuiop[]asdfghjkl;'zxcvbnm,./";
                const char* capital = "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
                const char* p = std::strchr(capital, c);
                lower += p ? small[p - capital] : c;
            }
            EXPECT_EQ(w.clue.find(lower), std::string::npos);
            EXPECT_EQ(w.clue.find(w.word), std::string::npos);
        }
        // Clue records exist for every word place in a section's blocks, used or not. Two blocks
        // of 3-letter words take 2 * 170 = 340 records, even if the second is nearly empty. Adding
        // only the number of words would shift the clues of all later lengths.
        records_before += (le16(wrd, 7 + 14 * s) - le16(wrd, 5 + 14 * s) + 1) * (512 / (s + 3));
    }
    // The floors for the single lengths add up to only 9,240, so this is a stricter demand on the
    // whole.
    EXPECT_GE(total, 12800u);
    EXPECT_EQ(dsc.size(), 64u * records_before);
}

TEST(DefaultDictionary, ANewcomerSeesAGridFillWithRealWords) {
    if (!fs::exists(SHARE + "/WORDS.WRD"))
        GTEST_SKIP() << "no default dictionary was built (Debian packages missing)";
    const std::string folder = make_test_folder("newcomer");
    // The paths are quoted for the shell, so folders with blanks in their names work.
    ASSERT_EQ(std::system(("\"" VK_SOURCE_DIR "/scripts/prepare-folder\" \"" + SHARE + "\" \"" +
                           folder + "\"")
                              .c_str()),
              0);
    // Main menu 2 (composition), then 5 (fill).
    const HeadlessRun r = run_headless(folder, std::string(STARTUP_KEYS) +
                                                   "\"2\" wait 1 \"5\" wait 60000 snap filled");
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    // The completion message blinks on the status line.
    EXPECT_GE(r.trace_find("\"UJNJDJ !\""), 0);
    EXPECT_FALSE(r.picture("filled").empty());
}
