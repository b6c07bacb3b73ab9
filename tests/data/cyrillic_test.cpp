/*
 * Checks the conversion between UTF-8 and the program's own text bytes, in which a Russian letter
 * is stored as the Latin-layout key that carries it. Whole texts go through keyboard_to_utf8 and
 * utf8_to_keyboard, while words go through utf8_to_letter_codes, which accepts Russian letters
 * only and gives capitals. Reading never fails: it substitutes and counts bytes without a meaning.
 * Writing does fail, and reports the first character it cannot place and its position.
 */
#include "data/cyrillic.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cyrillic, ReadsProgramTextsAsTheKeysShowThem) {
    struct Case {
        const char* keys;
        const char* text;
    } cases[] = {
        {"Ckjdfhm", "Словарь"},
        {"Ytn nfrb[ ckjd&", "Нет таких слов."},
        {"Hti/nrf %d&", "Решётка :в."}, // format texts read letter by letter too
        {"~Lf\\Ytn`", "(Да/Нет)"},
        {"@++++@ ^ $ # ) ( & ! - = * _ 0123456789", "\"++++\" , ; № % ? . ! - = * _ 0123456789"},
        {"QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?", "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ"},
        {"qwertyuiop[]asdfghjkl;'zxcvbnm,./", "йцукенгшщзхъфывапролджэячсмитьбюё"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyboard_to_utf8(c.keys), c.text) << c.keys;
        // Ё must be kept here: folded, it would come back as the key of Е, and the two alphabet
        // rows would not return to their own bytes.
        const KeyboardText back = utf8_to_keyboard(c.text, true);
        EXPECT_TRUE(back.ok) << c.text;
        EXPECT_EQ(back.bytes, c.keys) << c.text;
    }
}

TEST(Cyrillic, EveryKeyWithAReadingComesBack) {
    int readable = 0;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = keyboard_char(static_cast<unsigned char>(b));
        if (c == 0) continue;
        ++readable;
        EXPECT_EQ(keyboard_byte(c, true), static_cast<char>(b)) << b;
    }
    // Printable ASCII less '|', which no key of the layout shows.
    EXPECT_EQ(readable, 94);
    EXPECT_EQ(keyboard_char('|'), 0u);
    EXPECT_EQ(keyboard_char(0x80), 0u);
}

TEST(Cyrillic, BytesWithoutReadingAreCountedNotLost) {
    std::size_t bad = 0;
    // 'a' reads as ф, while '|' and the control byte each turn into U+FFFD, so the text keeps its
    // length in characters.
    EXPECT_EQ(keyboard_to_utf8("a|\x01", &bad), "ф\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(bad, 2u);
}

TEST(Cyrillic, YoIsFoldedUnlessKept) {
    EXPECT_EQ(utf8_to_keyboard("Ёлка и ёж", false).bytes, "Tkrf b t;");
    EXPECT_EQ(utf8_to_keyboard("Ёлка и ёж", true).bytes, "?krf b /;");
    EXPECT_EQ(utf8_to_letter_codes("ёлка", false).bytes, "TKRF");
    EXPECT_EQ(utf8_to_letter_codes("ЁЛКА", true).bytes, "?KRF");
}

TEST(Cyrillic, TypographicQuotesAndDashesBecomePlainKeys) {
    // Both guillemets become the one key '@' and both dashes become '-', so this conversion cannot
    // be undone.
    EXPECT_EQ(utf8_to_keyboard("«Да» — нет – так", false).bytes, "@Lf@ - ytn - nfr");
}

TEST(Cyrillic, WordsTakeOnlyRussianLetters) {
    EXPECT_EQ(utf8_to_letter_codes("Объезд", false).bytes, "J<}TPL");
    EXPECT_EQ(utf8_to_letter_codes("ЪЬЫЙ", false).bytes, "}MSQ");
    // Positions count characters, not bytes: the hyphen of the first word is at 3, although six
    // bytes of UTF-8 stand before it. A lead byte without its continuation is reported as U+FFFD.
    struct Case {
        const char* word;
        char32_t bad;
        std::size_t at;
    } cases[] = {
        {"кот-пёс", U'-', 3}, {"мир дом", U' ', 3}, {"котe", U'e', 3},   // Latin e
        {"ktn", U'k', 0},     {"год2", U'2', 3},    {"\xD0", 0xFFFD, 0}, // cut UTF-8
    };
    for (const Case& c : cases) {
        const KeyboardText t = utf8_to_letter_codes(c.word, false);
        EXPECT_FALSE(t.ok) << c.word;
        EXPECT_EQ(t.bad_char, c.bad) << c.word;
        EXPECT_EQ(t.bad_at, c.at) << c.word;
    }
}

TEST(Cyrillic, TextWithoutKeyIsRefusedAtItsCharacter) {
    const KeyboardText t = utf8_to_keyboard("Город London", false);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.bad_char, U'L');
    // Five letters and a space come before the L. The space is accepted here, whereas a word
    // refuses it.
    EXPECT_EQ(t.bad_at, 6u);
    EXPECT_FALSE(utf8_to_keyboard("\xC0\x80", false).ok); // overlong NUL
    EXPECT_FALSE(utf8_to_keyboard("a|b", false).ok);
}
