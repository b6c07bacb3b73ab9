// The ESC/P interpreter against small streams written here byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "platform/escp_pages.h"

namespace {

using Stream = std::vector<uint8_t>;

Stream image(int mode, const Stream& columns) {
    Stream s = {0x1B, '*', static_cast<uint8_t>(mode), static_cast<uint8_t>(columns.size() & 0xFF),
                static_cast<uint8_t>(columns.size() >> 8)};
    s.insert(s.end(), columns.begin(), columns.end());
    return s;
}

Stream operator+(Stream a, const Stream& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(EscpPages, DrawsModeSixColumnsBandByBandAtTheLineSpacing) {
    const Stream s = Stream{0x1B, '@', 0x1B, 'A', 8, 0x1B, 'U', 1} + image(6, {0x80, 0x01, 0xFF}) +
                     Stream{0x0A} + image(6, {0x00, 0x40}) + Stream{0x0A, 0x1B, '@'};
    EscpInterpreter p;
    p.feed(s.data(), s.size());
    std::vector<PrintedPage> pages = p.take_pages();
    ASSERT_EQ(pages.size(), 1u);
    const PrintedPage& page = pages[0];
    EXPECT_EQ(page.width, 3);
    EXPECT_EQ(page.height, 16);  // two lines of 8/72 inch
    EXPECT_TRUE(page.dot(0, 0)); // 0x80 is the top pin
    EXPECT_FALSE(page.dot(0, 1));
    EXPECT_TRUE(page.dot(1, 7)); // 0x01 the lowest
    for (int y = 0; y < 8; ++y) EXPECT_TRUE(page.dot(2, y));
    EXPECT_TRUE(page.dot(1, 9)); // the second line starts 8 dots down, at the left again
    EXPECT_FALSE(page.dot(0, 8));
    EXPECT_EQ(p.skipped(), 0u);
}

TEST(EscpPages, AResetAfterPrintingEndsAPageAndCommandsMaySplitAcrossWrites) {
    const Stream one = Stream{0x1B, '@'} + image(6, {0xFF}) + Stream{0x0A, 0x1B, '@'};
    const Stream two = one + one;
    EscpInterpreter p;
    for (uint8_t b : two) p.feed(&b, 1);
    EXPECT_EQ(p.take_pages().size(), 2u);
    p.finish();
    EXPECT_TRUE(p.take_pages().empty()) << "resets with nothing printed make no page";
}

TEST(EscpPages, OtherBytesAndModesArePassedOverAndCounted) {
    // Text, an unknown command, a 24-pin image (3 bytes a column) and a mode-0 image.
    const Stream s = Stream{'H', 'i', 0x1B, 'x'} + image(39, {1, 2, 3, 4, 5, 6}) +
                     Stream{0x1B, '*', 39, 2, 0, 1, 2, 3, 4, 5, 6} + image(0, {0xFF}) +
                     image(6, {0x80});
    EscpInterpreter p;
    p.feed(s.data(), s.size());
    p.finish();
    std::vector<PrintedPage> pages = p.take_pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 1) << "only the mode-6 column is drawn";
    EXPECT_TRUE(pages[0].dot(0, 0));
    // 'H', 'i', ESC x, the first mode-39 image (6 columns = 18 bytes: the rest is text), the
    // second, and the mode-0 image.
    EXPECT_GE(p.skipped(), 5u);
}
