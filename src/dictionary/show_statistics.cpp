// The table of sections: sizes, counts, how full, latest change and sort.
#include "data/dictionary_operation_texts.h"
#include "devices/screen.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_operations.h"
#include "shell/keys.h"
#include "shell/messages.h"

namespace {

// Strict order: the month decides only within one year, the day only within one month, and equal
// dates give false.
bool later(const DateStamp& a, const DateStamp& b) {
    if (a.year != b.year) return a.year > b.year;
    if (a.month != b.month) return a.month > b.month;
    return a.day > b.day;
}

// Leaves colour 15 and the bar's text background set for the text that follows; the caller sets
// the background back to 0, 0 after printing.
void header_bar(uint16_t y1, uint16_t y2) {
    set_colour(1);
    fill_rect(5, y1, 634, y2);
    set_colour(15);
    set_text_background(0, 1);
}

} // namespace

void show_statistics() {
    clear_work_area();
    header_bar(5, 22);
    print_at(10, 10, "%s", STATISTICS_HEADER);
    set_text_background(0, 0);
    uint16_t total_capacity = 0, total_words = 0;
    DateStamp latest_change, latest_sort;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        const DictionarySection& sec = dictionary.sections[s];
        const auto capacity = static_cast<uint16_t>(section_capacity(sec));
        total_capacity = static_cast<uint16_t>(total_capacity + capacity);
        total_words = static_cast<uint16_t>(total_words + static_cast<uint16_t>(sec.word_count));
        // The two dates are tracked separately, so the totals row may show a change and a sort
        // from different sections.
        if (later(sec.change_date, latest_change)) latest_change = sec.change_date;
        if (later(sec.sort_date, latest_sort)) latest_sort = sec.sort_date;
        // A damaged catalogue may claim a section without blocks.
        const int32_t per = capacity ? capacity : 1;
        // The share is split into whole percent and hundredths without floating point: 1 word in
        // 16 gives p = 100, so 100 / 16 = 6 and 4 * 100 / 16 = 25, that is 6.25 percent.
        const int32_t p = int32_t{sec.word_count} * 100;
        print_at(10, 30 + 25 * s, STATISTICS_ROW, sec.word_length, capacity, sec.word_count,
                 static_cast<long>(p / per), static_cast<long>((p % per) * 100 / per),
                 sec.change_date.day, sec.change_date.month, sec.change_date.year,
                 sec.sort_date.day, sec.sort_date.month, sec.sort_date.year);
    }
    header_bar(300, 317);
    // The same split for the sums; 32 bits are needed because a 16-bit total times 100 can reach
    // 6553500. An empty capacity divides by 1.
    const uint32_t per = total_capacity ? total_capacity : 1;
    const uint32_t p = uint32_t{total_words} * 100;
    print_at(10, 305, STATISTICS_TOTAL, unsigned{total_capacity}, unsigned{total_words},
             static_cast<unsigned long>(p / per), static_cast<unsigned long>((p % per) * 100 / per),
             latest_change.day, latest_change.month, latest_change.year, latest_sort.day,
             latest_sort.month, latest_sort.year);
    set_text_background(0, 0);
    wait_key();
}
