#pragma once
// Lines of running text set to a fixed width by widening their blanks.

inline constexpr int LIST_LINE_WIDTH = 76;

// Where a collected text of len >= width characters breaks: the highest
// index not above width holding a blank (that blank is dropped). A text
// without such a blank breaks hard at width.
int line_break(const char* text, int len, int width = LIST_LINE_WIDTH);

// How the blanks among the first k characters are widened so that the line
// ends exactly in the last column: every blank gets extra further blanks,
// and from the t-th blank on one more (t beyond the count when none does).
struct BlankWidening {
    int extra = 0;
    int t = 0;
};
BlankWidening widen_blanks(const char* text, int k, int width = LIST_LINE_WIDTH);
