/*
 * Checks how a list line is stretched to 76 columns and where a longer text is cut into lines.
 * laid_out applies the numbers from widen_blanks to a text, so that the tests can compare finished
 * lines as well as the numbers. line_break is tested apart from it, on texts longer than one line.
 */
#include <gtest/gtest.h>

#include <string>

#include "crossword/justification.h"

namespace {

// Lays the first k characters out as the list does: every blank widened.
std::string laid_out(const std::string& text, int k) {
    const BlankWidening w = widen_blanks(text.c_str(), k);
    std::string out;
    int blanks = 0, extra = w.extra;
    for (int i = 0; i < k; ++i) {
        out += text[static_cast<size_t>(i)];
        if (text[static_cast<size_t>(i)] != ' ') continue;
        // The blank numbered t raises the share for itself and all later ones: extra 1 and t 3
        // widen four blanks by 1, 1, 2 and 2.
        if (++blanks == w.t) ++extra;
        out.append(static_cast<size_t>(extra), ' ');
    }
    return out;
}

} // namespace

TEST(Justification, SeventyCharactersWithFourBlanksWidenTwoByOneAndTwoByTwo) {
    const std::string line = std::string(20, 'A') + " " + std::string(15, 'B') + " " +
                             std::string(15, 'C') + " " + std::string(10, 'D') + " " +
                             std::string(6, 'E');
    ASSERT_EQ(line.size(), 70u);
    const BlankWidening w = widen_blanks(line.c_str(), 70);
    // Six columns are missing: 6 / 4 gives each blank 1, and the remainder 2 goes to the last two,
    // so t is 3.
    EXPECT_EQ(w.extra, 1);
    EXPECT_EQ(w.t, 3);
    EXPECT_EQ(laid_out(line, 70), std::string(20, 'A') + "  " + std::string(15, 'B') + "  " +
                                      std::string(15, 'C') + "   " + std::string(10, 'D') + "   " +
                                      std::string(6, 'E'));
}

TEST(Justification, EveryLineEndsInTheLastColumn) {
    struct Case {
        std::string text;
        int k;
    };
    const Case cases[] = {
        {std::string(37, 'X') + " " + std::string(36, 'Y'), 74}, // one blank takes all
        {"1& AB 2& CD 3& EF 4& GH", 23},                         // many blanks, even share
        {std::string(76, 'Z'), 76},                              // nothing to widen
    };
    for (const Case& c : cases) EXPECT_EQ(laid_out(c.text, c.k).size(), 76u) << c.text;
}

TEST(Justification, BreaksAtTheLastBlankNotBeyondColumn76) {
    std::string text = std::string(70, 'A') + " " + std::string(5, 'B') + " " + "CCCC";
    // The blank at index 76 lies just past the last column, so all 76 characters before it fit.
    EXPECT_EQ(line_break(text.c_str(), static_cast<int>(text.size())), 76);
    text[76] = 'B';
    // Inside an entry's text: the rest of the entry starts the next line.
    EXPECT_EQ(line_break(text.c_str(), static_cast<int>(text.size())), 70);
    const std::string solid(80, 'Q');
    // Without a blank the text is cut at the full width.
    EXPECT_EQ(line_break(solid.c_str(), 80), 76);
}
