// The program's alphabetical order of words, and the sort keys that stand for it.
#include "dictionary/compare_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

TEST(CompareWords, FollowsTheLetterOrderNotTheBytes) {
    struct Case {
        const char *a, *b;
        int expect;
    } cases[] = {
        {"RJN", "RJN", 0},  {"AAF", "AAD", -1}, // F is the first letter, D the third
        {"AAD", "AAF", 1},  {"F<D", "FDD", -1}, // < follows F, before D
        {"ZZZ", "\"ZZ", 1},                     // Z is the last letter, " the fourth from the end
        {"ABC", "AB", -1},                      // a word's end ranks after every letter
        {"AB", "ABC", 1},   {"A", "1", -1},     // bytes that are no letter come after the letters,
        {"1", "2", -1},                         // and never compare equal to each other
        {"2", "1", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(compare_words(c.a, c.b), c.expect) << c.a << " " << c.b;
}

TEST(CompareWords, SortKeysCompareAsTheWords) {
    std::mt19937 rng(3);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ<>:{\"?}1-\x01\xff";
    auto word = [&] {
        std::string w(5, 'A');
        for (char& c : w) c = alphabet[rng() % (sizeof alphabet - 1)];
        if (rng() % 8 == 0) w[rng() % 5] = 0; // a word cut short by a stray NUL
        return w;
    };
    for (int n = 0; n < 20000; ++n) {
        const std::string a = word(), b = word();
        const SortKey ka = sort_key(a.c_str(), 5), kb = sort_key(b.c_str(), 5);
        const int by_key = std::memcmp(ka.rank, kb.rank, SORT_KEY_SIZE);
        ASSERT_EQ((by_key > 0) - (by_key < 0), compare_words(a.c_str(), b.c_str()));
        char back[6];
        key_word(ka, 5, back);
        ASSERT_STREQ(back, a.c_str());
    }
}
