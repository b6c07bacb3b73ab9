/*
 * Checks that normalise_letter folds both signs of a letter key into one code and that
 * normalise_string folds a whole text.
 */
#include <gtest/gtest.h>

#include "shell/letters.h"

TEST(Letters, NormaliseLetter) {
    const char* from = "azAZ,<.>;:[{'\"/?]}";
    const char* to = "AZAZ<<>>::{{\"\"??}}";
    for (int i = 0; from[i]; ++i) EXPECT_EQ(normalise_letter(from[i], false), to[i]) << from[i];
    for (int c : {'-', '='}) {
        EXPECT_EQ(normalise_letter(c, false), 0);
        EXPECT_EQ(normalise_letter(c, true), c);
    }
    for (int c : std::initializer_list<int>{0, 9, 32, '0', '9', '!', '`', '\\', 0x7F, 0xC0})
        EXPECT_EQ(normalise_letter(c, true), 0);
    // The string version keeps '1' and the blank, for which normalise_letter gives 0.
    char s[] = "ab,1 -x";
    EXPECT_STREQ(normalise_string(s), "AB<1 -X");
}
