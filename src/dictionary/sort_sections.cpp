// Sorting sections into the program's alphabetical order, removing and
// showing duplicates on the way.
//
// The section is sorted in memory and its new order reaches the files in one
// crash-safe change: at the end, at Esc (what was done is kept), or when the
// program is ended in the middle.
#include <cstring>
#include <vector>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "devices/screen.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/number_answer.h"
#include "dictionary/shell_sort.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

// The row moves down by PAIR_STEP before a pair is drawn. Starting at 35, the first pair has its
// lower line at 65 and the ninth at 305; the tenth would be at 335 and is only counted.
constexpr int FIRST_PAIR_ROW = 35, PAIR_STEP = 30, LAST_PAIR_ROW = 315;
constexpr int BAR_X = 14, BAR_WIDTH = 610;
constexpr uint32_t POLL_EVERY = 32;

// Holds one section in memory while shell_sort reorders it and calls back for polling, duplicates
// and progress. The files are not touched before commit, which compares the result with the state
// read at the start.
class Sorting final : public SortWatcher {
  public:
    Sorting(int s, int y) : s_(s), y_(y), length_(dictionary.sections[s].word_length) {
        const int32_t n = dictionary.sections[s].word_count;
        sec_.count = n;
        sec_.keys.resize(static_cast<size_t>(n));
        sec_.origin.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            sec_.keys[static_cast<size_t>(i)] = sort_key(read_word(s, i), length_);
            sec_.origin[static_cast<size_t>(i)] = i;
        }
        // The order as read, kept so that commit can write only the words that differ.
        before_ = sec_.keys;
        if (dictionary.has_clues) {
            clues_.resize(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                std::memcpy(clues_[static_cast<size_t>(i)].text, read_clue(s, i), CLUE_RECORD_SIZE);
        }
    }

    void draw_header() const {
        print_at(15, 15, SORT_HEADER, length_, static_cast<int>(sec_.count), removed_);
    }

    bool run() {
        const int passes = sort_passes(sec_.count);
        // Whole steps cannot overrun the bar: 100 words take 6 passes of 610 / 6 = 101, together
        // 606. Without passes the division is skipped.
        step_ = passes > 0 ? BAR_WIDTH / passes : 0;
        return shell_sort(sec_, *this);
    }

    // The section as sorted so far, as one change of the files.
    bool commit(bool sorted) const {
        DictionaryChange change;
        char word[MAX_WORD_LENGTH + 1];
        for (int32_t i = 0; i < sec_.count; ++i) {
            const auto k = static_cast<size_t>(i);
            if (std::memcmp(sec_.keys[k].rank, before_[k].rank, SORT_KEY_SIZE) != 0) {
                key_word(sec_.keys[k], length_, word);
                change.set_word(s_, i, word);
            }
            // Words and clues are tested separately, since an index may hold an equal word that
            // came from elsewhere. With origin[2] = 7, record 2 receives the clue first read at 7.
            if (!clues_.empty() && sec_.origin[k] != i)
                change.set_clue(s_, i, clues_[static_cast<size_t>(sec_.origin[k])].text);
        }
        // Removed duplicates need no erasing here: the lower count leaves their former places
        // behind the end.
        change.sections[s_].word_count = static_cast<int16_t>(sec_.count);
        if (sorted) change.sections[s_].sort_date = today;
        return commit_change(change);
    }

    int y() const { return y_; }

    // The keyboard is looked at before every 32nd comparison: Esc still
    // stops the sort between two comparisons, at once for the user, while
    // the sort itself runs at the speed of comparisons, not of key polls.
    bool stop() override {
        // The counter is tested before it is raised, so the very first comparison polls too. Its
        // wrap at 2^32 keeps the rhythm, as that is a multiple of 32.
        return (comparisons_++ % POLL_EVERY) == 0 && poll_key_during_work() == KEY_ESCAPE;
    }

    // Runs before shell_sort overwrites the dropped place, so both words and their origins can
    // still be read, even when the dropped one was the last.
    void duplicate(const SortSection& sec, int32_t kept, int32_t dropped) override {
        ++removed_;
        draw_header();
        y_ += PAIR_STEP;
        if (y_ < LAST_PAIR_ROW) {
            char a[MAX_WORD_LENGTH + 1], b[MAX_WORD_LENGTH + 1];
            key_word(sec.keys[static_cast<size_t>(kept)], length_, a);
            key_word(sec.keys[static_cast<size_t>(dropped)], length_, b);
            set_colour(14);
            print_at(10, y_ - 15, "%s", a);
            set_colour(12);
            print_at(10, y_, "%s", b);
            if (!clues_.empty()) {
                set_colour(14);
                print_at(114, y_ - 15, clue_format, clue_at(sec, kept));
                set_colour(12);
                print_at(114, y_, clue_format, clue_at(sec, dropped));
            }
        }
        // Restores the colour that the header and the progress bar are drawn in.
        set_colour(15);
    }

    void pass_done() override {
        fill_rect(static_cast<uint16_t>(x_), 26, static_cast<uint16_t>(x_ + step_), 30);
        x_ += step_;
    }

  private:
    // Clues stay in their first order throughout the sort; origin leads from a word's present
    // index to its clue.
    const char* clue_at(const SortSection& sec, int32_t i) const {
        return clues_[static_cast<size_t>(sec.origin[static_cast<size_t>(i)])].text;
    }

    int s_, y_, length_;
    int removed_ = 0;
    int x_ = BAR_X, step_ = 0;
    uint32_t comparisons_ = 0;
    SortSection sec_;
    std::vector<SortKey> before_;
    std::vector<ClueRecord> clues_; // by the index before the sort
};

// Lets the plain callback below reach the sort under way; it is set only while run() is working.
Sorting* running = nullptr;

void keep_what_was_sorted() {
    // Passes false because the passes are not complete, so no new sort date is recorded.
    if (running) running->commit(false);
}

void report_commit_failure() {
    show_change_failure();
}

void draw_panel() {
    set_colour(1);
    fill_rect(10, 10, 630, 32);
    set_colour(15);
    install_glyph_table(rom_font_8, 8, 0);
    print_at(10, 336, "%s", SORT_ESCAPE_KEY);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(42, 336, "%s", SORT_ESCAPE_HINT);
}

} // namespace

// Returns the row from which the next section goes on listing duplicates, or 0 when the section
// was empty or the sort was stopped. Rows start above 0 and only grow, so 0 is unambiguous.
int sort_section(int s, int y) {
    DictionarySection& section = dictionary.sections[s];
    if (section.word_count <= 0) {
        show_message(SECTION_EMPTY, section.word_length);
        return 0;
    }
    draw_panel();
    Sorting sorting(s, y);
    sorting.draw_header();
    if (section.word_count == 1) {
        section.sort_date = today;
        return y;
    }
    running = &sorting;
    set_pending_commit(keep_what_was_sorted);
    const bool sorted = sorting.run();
    // Taken back before the commit below, so the pending callback cannot commit the same sort
    // again. An Esc also reaches that commit, with sorted false.
    set_pending_commit(nullptr);
    running = nullptr;
    if (!sorting.commit(sorted)) report_commit_failure();
    return sorted ? sorting.y() : 0;
}

void sort_sections() {
    const char* answer = input_line(SORT_PROMPT, false);
    if (!answer) {
        clear_status_line();
        wait_key();
        return;
    }
    clear_work_area();
    const char* p = answer;
    const int32_t n = read_decimal(p);
    // A length in range sorts that section alone; any other answer, including one without digits,
    // which reads as 0, sorts them all.
    if (n >= MIN_WORD_LENGTH && n <= MAX_WORD_LENGTH) {
        sort_section(n - MIN_WORD_LENGTH, FIRST_PAIR_ROW);
    } else {
        bool any = false;
        int y = FIRST_PAIR_ROW;
        for (int s = 0; s < SECTION_COUNT && y != 0; ++s) {
            // Empty sections are skipped here because sort_section would show a message and return
            // 0, which ends the loop as Esc does.
            if (dictionary.sections[s].word_count <= 0) continue;
            any = true;
            y = sort_section(s, y);
        }
        if (!any) show_message(DICTIONARY_EMPTY);
    }
    clear_status_line();
    wait_key();
}
