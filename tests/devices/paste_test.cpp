#include <gtest/gtest.h>

#include <string>

#include "devices/paste.h"

namespace {

std::string typed(const char* utf8) {
    std::string s;
    for (const Keystroke& k : pasted_keys(utf8)) s += k.ascii == 13 ? '|' : char(k.ascii);
    return s;
}

TEST(Paste, TextBecomesTheProgramsKeys) {
    struct Case {
        const char* utf8;
        const char* keys; // | for Enter
    };
    const Case cases[] = {
        {"Кот, ёж.", "Rjn^ /;&"},       {"abc 12", "abc 12"}, {"словарь\r\nКОТ\n", "ckjdfhm|RJN|"},
        {"«да» — нет?", "@lf@ - ytn("}, {"a\tb\xff", "ab"}, // a tab and a broken byte type nothing
    };
    for (const Case& c : cases) EXPECT_EQ(typed(c.utf8), c.keys) << c.utf8;
}

TEST(Paste, KeysCarryTheirScanCodes) {
    const auto keys = pasted_keys("Д\n");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].ascii, 'L');
    EXPECT_EQ(keys[0].scan, 0x26);
    EXPECT_EQ(keys[1].scan, 0x1C);
}

} // namespace
