/*
 * Feeds scan codes and modifier flags to bios_keystroke and compares the character it yields under
 * the RUSSIAN and CLASSIC layouts. One table runs each sign through both layouts with the same
 * scan code and modifiers; a second test covers Alt, Control and function keys, whose result must
 * not depend on the layout. No state is carried between calls.
 */
#include <gtest/gtest.h>

#include "platform/pc_keyboard.h"

namespace {

// Hands back the character alone and drops the scan byte; a key that yields no keystroke fails the
// test here.
uint8_t typed(uint8_t scan, KeyModifiers mods, KeyboardLayout layout) {
    uint8_t ascii = 0, out = 0;
    EXPECT_TRUE(bios_keystroke(scan, mods, &ascii, &out, layout));
    return ascii;
}

TEST(PcKeyboard, RussianKeysTypeTheProgramsCodesOfWhatIsPrintedOnThem) {
    // The flags stand in the order Shift, Control, Alt, Caps Lock.
    const KeyModifiers plain{}, shift{true, false, false, false}, caps{false, false, false, true};
    struct Case {
        const char* sign; // as printed on a Russian keyboard
        uint8_t scan;
        KeyModifiers mods;
        uint8_t russian, classic;
    };
    // Caps Lock acts on what is a letter in the layout: 0x33 with Caps Lock gives '<' in RUSSIAN,
    // where it is a letter, but stays ',' in CLASSIC.
    const Case cases[] = {
        {".", 0x35, plain, '&', '/'}, {",", 0x35, shift, '^', '?'}, {"ё", 0x29, plain, '/', '`'},
        {"Ё", 0x29, shift, '?', '~'}, {"Ё", 0x29, caps, '?', '`'},  {"\"", 0x03, shift, '@', '@'},
        {"№", 0x04, shift, '#', '#'}, {";", 0x05, shift, '$', '$'}, {"%", 0x06, shift, ')', '%'},
        {":", 0x07, shift, '%', '^'}, {"?", 0x08, shift, '(', '&'}, {"*", 0x09, shift, '*', '*'},
        {"(", 0x0A, shift, '~', '('}, {")", 0x0B, shift, '`', ')'}, {"/", 0x2B, shift, '\\', '|'},
        {"!", 0x02, shift, '!', '!'}, {"7", 0x08, plain, '7', '7'}, {"б", 0x33, plain, ',', ','},
        {"Б", 0x33, caps, '<', ','},  {"Ж", 0x27, shift, ':', ':'}, {"ф", 0x1E, plain, 'a', 'a'},
        {"Ф", 0x1E, caps, 'A', 'A'},  {"-", 0x0C, plain, '-', '-'}, {"+", 0x0D, shift, '+', '+'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typed(c.scan, c.mods, KeyboardLayout::RUSSIAN), c.russian) << c.sign;
        EXPECT_EQ(typed(c.scan, c.mods, KeyboardLayout::CLASSIC), c.classic) << c.sign;
    }
}

TEST(PcKeyboard, ControlAndAltAreTheSameOnBothLayouts) {
    for (KeyboardLayout layout : {KeyboardLayout::RUSSIAN, KeyboardLayout::CLASSIC}) {
        uint8_t ascii = 0, out = 0;
        EXPECT_TRUE(bios_keystroke(0x31, {false, false, true, false}, &ascii, &out, layout));
        // Character 0 tells the caller to look at the scan byte instead.
        EXPECT_EQ(ascii, 0);
        EXPECT_EQ(out, 0x31); // Alt+N
        // Control with this key makes no keystroke, so just the return value counts.
        EXPECT_FALSE(bios_keystroke(0x35, {false, true, false, false}, &ascii, &out, layout));
        EXPECT_TRUE(bios_keystroke(0x3C, {}, &ascii, &out, layout));
        EXPECT_EQ(out, 0x3C); // F2
    }
}

} // namespace
