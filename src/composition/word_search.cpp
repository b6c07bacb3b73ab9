#include "composition/word_search.h"

#include <cstring>

#include "composition/fill_panel.h"
#include "composition/fill_random.h"
#include "data/composition_texts.h"
#include "data/pattern_marks.h"
#include "devices/screen.h"
#include "dictionary/dictionary_access.h"
#include "grids/grid_drawing.h"
#include "shell/letters.h"
#include "shell/messages.h"
#include "shell/program_state.h"

SearchMemory search_memory;

namespace {
PickObserver pick_observer = nullptr;
}

void set_pick_observer(PickObserver observer) {
    pick_observer = observer;
}

namespace {

SearchMemory& m = search_memory;

// The slot's pattern as a string of its length.
void gather_pattern(int16_t s, char (&out)[WORD_BUFFER]) {
    const int16_t n = slot_table.length[s];
    for (int16_t k = 0; k < n; ++k) out[k] = static_cast<char>(slot_table.pattern[k][s]);
    out[n] = 0;
}

// Inlined into the scan: it runs for every word of a section.
[[gnu::always_inline]] inline bool fits(const char* pattern, const char* word, int16_t n) {
    for (int16_t k = 0; k < n; ++k) {
        const char p = pattern[k], c = word[k];
        if (p == FREE_MARK) continue;
        if (p == START_MARK) {
            if (forbidden_at_start(c)) return false;
        } else if (c != p) {
            return false;
        }
    }
    return true;
}

// A pattern as the scan tests it: the positions that hold a letter, then
// those where a word starts; free positions are not looked at.
struct PatternTest {
    int16_t letters = 0, starts = 0;
    int16_t letter_at[MAX_WORD_LENGTH], start_at[MAX_WORD_LENGTH];
    char letter[MAX_WORD_LENGTH];

    PatternTest(const char* pattern, int16_t n) {
        for (int16_t k = 0; k < n; ++k) {
            if (pattern[k] == FREE_MARK) continue;
            if (pattern[k] == START_MARK) {
                start_at[starts++] = k;
            } else {
                letter_at[letters] = k;
                letter[letters++] = pattern[k];
            }
        }
    }
    // The same answer as fits(pattern, word, n).
    [[gnu::always_inline]] bool fits(const char* word) const {
        for (int16_t i = 0; i < letters; ++i)
            if (word[letter_at[i]] != letter[i]) return false;
        for (int16_t i = 0; i < starts; ++i)
            if (forbidden_at_start(word[start_at[i]])) return false;
        return true;
    }
};

void remember_dead_pattern(int16_t s, const char* pattern) {
    std::strcpy(m.dead_patterns[s][m.dead_next[s]], pattern);
    m.dead_next[s] = static_cast<int16_t>((m.dead_next[s] + 1) % DEAD_PATTERN_RING);
    if (m.dead_count[s] < DEAD_PATTERN_RING) ++m.dead_count[s];
}

// A word picked once too often, shown when nothing else fitted.
void show_only_word(const char* pattern, int16_t n, const char* word) {
    clear_status_line();
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", FEW_WORDS_TEXT);
    for (int16_t k = 0; k < n; ++k)
        print_at(FEW_WORDS_PATTERN_X + 8 * k, STATUS_TEXT_Y, "%c", pattern[k]);
    print_at(FEW_WORDS_PATTERN_X + 8 * (n + 1), STATUS_TEXT_Y, ONLY_WORD_FORMAT, word);
}

// The words of placed slots of the given length, which the search must not offer again.
struct WordsInUse {
    char words[MAX_SLOTS][WORD_BUFFER];
    int16_t count = 0;
};

void gather_words_in_use(int16_t n, WordsInUse& used) {
    for (int16_t p = 0; p < fill_state.placed_count; ++p) {
        const int16_t t = fill_state.placed_list[p];
        if (slot_table.length[t] == n) gather_pattern(t, used.words[used.count++]);
    }
}

} // namespace

bool pattern_fits(int16_t s, const char* word) {
    char pattern[WORD_BUFFER];
    gather_pattern(s, pattern);
    return fits(pattern, word, slot_table.length[s]);
}

bool holds_unfixed_letter(int16_t s) {
    for (int16_t k = 0; k < slot_table.length[s]; ++k)
        if (normalise_letter(slot_table.pattern[k][s], false) != 0 &&
            slot_table.fixed_letters[k][s] == 0)
            return true;
    return false;
}

void reset_run_memory() {
    m.log_count = 0;
    std::memset(m.dead_next, 0, sizeof m.dead_next);
    std::memset(m.dead_count, 0, sizeof m.dead_count);
}

int16_t pick_word(int16_t i) {
    const int16_t s = fill_state.pending_list[i];
    const int16_t n = slot_table.length[s];
    const int section = n - MIN_WORD_LENGTH;
    char pattern[WORD_BUFFER];
    gather_pattern(s, pattern);

    // A pattern that found no word before in this run finds none now.
    for (int16_t e = 0; e < m.dead_count[s]; ++e) {
        m.stuck = 1;
        if (std::memcmp(m.dead_patterns[s][e], pattern, static_cast<size_t>(n)) == 0)
            return PICK_BACKTRACK;
        m.stuck = 0;
    }

    const int16_t count = section_word_count(section);
    if (count <= 0) {
        clear_status_line();
        show_message(EMPTY_SECTION_FORMAT, section);
        return PICK_STOP;
    }

    WordsInUse used;
    gather_words_in_use(n, used);
    char candidates[CANDIDATE_LIMIT][WORD_BUFFER];
    int16_t found = 0;
    bool fitting_met = false;
    char used_word[WORD_BUFFER] = {};

    // From a random start to the section's end, then from its start: the
    // scan ends with the fifth fitting word that is not in the crossword. The
    // words are compared where they lie, a block's run at a time.
    const int16_t start = index_draw(count);
    const PatternTest test(pattern, n);
    int16_t index = start, visited = 0;
    while (visited < count && found < CANDIDATE_LIMIT) {
        const char* w = nullptr;
        int16_t run = section_words_in_place(section, index, &w);
        if (run <= 0) break;
        // The wrap back to the first word, and the end at the start, split runs.
        if (index < start && run > start - index) run = static_cast<int16_t>(start - index);
        for (int16_t r = 0; r < run && found < CANDIDATE_LIMIT; ++r, w += n) {
            ++visited;
            if (!test.fits(w)) continue;
            fitting_met = true;
            bool in_use = false;
            for (int16_t u = 0; u < used.count; ++u) {
                if (std::memcmp(used.words[u], w, static_cast<size_t>(n)) == 0) {
                    std::strcpy(used_word, used.words[u]);
                    in_use = true;
                    break;
                }
            }
            if (in_use) continue;
            std::memcpy(candidates[found], w, static_cast<size_t>(n));
            candidates[found][n] = 0;
            ++found;
        }
        index = static_cast<int16_t>(start + visited < count ? start + visited
                                                             : start + visited - count);
    }
    if (pick_observer) pick_observer(section, pattern, start, visited);

    if (found > 0) {
        const char* word = candidates[index_draw(found)];
        std::strcpy(text_buffer, word);
        if (std::strcmp(word, m.last_word[s]) != 0) {
            std::strcpy(m.last_word[s], word);
            repeat_count[s] = 0;
            return PICK_FOUND;
        }
        ++repeat_count[s];
        if (repeat_count[s] <= REPEAT_LIMIT && std::strcmp(word, m.removed_duplicate) != 0)
            return PICK_FOUND;
        // The same word once too often, or the one just removed as a duplicate.
        if (found == 1) show_only_word(pattern, n, word);
        m.stuck = 1;
        if (holds_unfixed_letter(s)) return PICK_BACKTRACK;
        // Nothing can change its letters: take the word after all.
        return PICK_FOUND;
    }

    if (!fitting_met) {
        log_unmatched_pattern(s);
        remember_dead_pattern(s, pattern);
    }
    if (holds_unfixed_letter(s)) return PICK_BACKTRACK;
    // Only the user's letters (or none) stand in the slot: no choice is left.
    if (!fitting_met) {
        show_message("%s", NO_WORD_FOR_LETTERS_TEXT);
    } else {
        log_unmatched_pattern(s);
        show_message(ONLY_WORD_IN_USE_FORMAT, used_word);
        show_message("%s", ALREADY_IN_CROSSWORD_TEXT);
    }
    show_message("%s", DEAD_END_ADVICE_TEXT);
    return PICK_STOP;
}

void place_word(int16_t i) {
    const int16_t s = fill_state.pending_list[i];
    write_slot_word(s, reinterpret_cast<const uint8_t*>(text_buffer));
    show_placed_word(s);
}

void show_placed_word(int16_t s) {
    if (show_letters) {
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            const CellPos p = slot_cell(s, k);
            draw_cell(p.x, p.y,
                      slot_table.fixed_letters[k][s] != 0 ? COLOUR_FIXED_LETTER
                                                          : COLOUR_PLACED_LETTER);
            draw_cell_letter(p.x, p.y, slot_table.pattern[k][s]);
        }
    }
    draw_progress_line();
}

void mark_log_line(int16_t y) {
    set_colour(1);
    set_write_op(WRITE_XOR);
    fill_rect(8, static_cast<uint16_t>(y - 1), 168, static_cast<uint16_t>(y + 8));
    set_write_op(WRITE_REPLACE);
    set_colour(15);
}

void log_unmatched_pattern(int16_t s) {
    char text[WORD_BUFFER];
    gather_pattern(s, text);
    if (m.log_count != 0) {
        mark_log_line(m.log_y);
    } else {
        set_colour(9);
        print_at(9, 8, "%s", LOG_HEADING);
        set_colour(15);
        draw_frame(7, 5, 169, 308);
    }
    if (++m.log_count > LOG_COUNT_LIMIT) m.log_count = 1;
    // Every 30th entry writes over the heading's line.
    m.log_y = static_cast<int16_t>((m.log_count % LOG_LINES) * 10 + 8);
    print_at(8, m.log_y, "%s", LOG_LINE_BLANKS);
    print_at(8, m.log_y, LOG_ENTRY_FORMAT, static_cast<unsigned>(m.log_count), text);
    mark_log_line(m.log_y);
}
