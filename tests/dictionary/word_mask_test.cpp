// Mask rules shared by the mask search and the fill.
#include <gtest/gtest.h>

#include <string>

#include "dictionary/word_mask.h"

namespace {

const std::string LETTER_CODES = "ABCDEFGHIJKLMNOPQRSTUVWXYZ<>:{\"?}";

TEST(WordMask, StartMarkRefusesOnlyTheFourLetters) {
    for (char c : LETTER_CODES) {
        const std::string word = std::string(1, c) + "AB";
        const bool forbidden = c == '}' || c == 'M' || c == 'S' || c == 'Q';
        EXPECT_EQ(word_fits_mask("=AB", word.c_str(), 3), !forbidden) << c;
        EXPECT_TRUE(word_fits_mask("-AB", word.c_str(), 3)) << c;
        // "=" applies wherever it stands, not only at the start.
        const std::string behind = "AB" + std::string(1, c);
        EXPECT_EQ(word_fits_mask("AB=", behind.c_str(), 3), !forbidden) << c;
    }
}

TEST(WordMask, LettersMatchThemselves) {
    struct Case {
        const char* mask;
        const char* word;
        bool fits;
    };
    const Case cases[] = {
        {"ABC", "ABC", true},
        {"ABC", "ABD", false},
        {"---", "}}}", true},
        {"-<-", "A<B", true},
        {"-<-", "A>B", false},
        {"=-=", "SAA", false},
        {"A-----------Z", "ABCDEFGHIJKLZ", true},
        {"A-----------Z", "ABCDEFGHIJKLY", false},
        // Е (T) and Ё (?) are one letter: АКТЁР finds АКТЕР and back.
        {"FRN?H", "FRNTH", true},
        {"FRNTH", "FRN?H", true},
        {"-?-", "A?A", true},
        {"FRN?H", "FRNFH", false},
        {"FRNFH", "FRN?H", false},
    };
    for (const Case& c : cases) {
        const int length = static_cast<int>(std::string(c.mask).size());
        EXPECT_EQ(word_fits_mask(c.mask, c.word, length), c.fits) << c.mask << " " << c.word;
    }
}

} // namespace
