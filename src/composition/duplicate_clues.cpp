/*
 * Looks through a filled grid for two slots whose clues are the same or alike and empties one of
 * the pair so that it can be filled anew. check_duplicate_clues first refreshes the stored clue
 * texts, then compares the slots pair by pair, shows a match on the screen and passes one slot to
 * backtrack. It stops at the first pair where that really frees a cell, so one call empties one
 * slot at most. Esc while the clues are read aborts the check.
 */
#include "composition/duplicate_clues.h"

#include <cstring>
#include <iterator>

#include "composition/backtracking.h"
#include "composition/fill_panel.h"
#include "composition/fill_random.h"
#include "composition/word_search.h"
#include "data/composition_texts.h"
#include "devices/keyboard.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "grids/clue_of_slot.h"
#include "grids/grid_drawing.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/program_state.h"

// Holds the clue texts between checks; only slots whose clue_stale is 1 are read again.
ClueMemory clue_memory;

namespace {

constexpr int LONGEST_CLUE_WORD = 62;
constexpr uint32_t CHECK_TONE_STEP_HZ = 16;
constexpr uint32_t PAIR_SHOWN_MS = 1000;

bool holds_any(const char* word, const char* const* fragments, size_t n) {
    for (size_t f = 0; f < n; ++f)
        if (std::strstr(word, fragments[f])) return true;
    return false;
}

bool is_separator(char c) {
    return c == ' ' || c == '^';
}

// The slot of the pair to empty: mostly the one filled later (higher weight).
int16_t slot_to_empty(int16_t i, int16_t j) {
    const int16_t wi = slot_table.weight[i], wj = slot_table.weight[j];
    if (wi < wj) return percent_draw() > 8 ? j : i;
    if (wi == wj) return percent_draw() > 50 ? i : j;
    // A higher weight for i needs no draw and always picks i.
    return i;
}

// Reads the clues that changed, with a tone rising slot by slot; false on Esc.
bool read_clues() {
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        if (clue_memory.clue_stale[s] == 1) {
            std::strncpy(clue_memory.clue_text[s], clue_of_slot(s), CLUE_TEXT_SIZE - 1);
            clue_memory.clue_text[s][CLUE_TEXT_SIZE - 1] = 0;
        }
        // The pitch follows the slot number: slot 10 sounds at 160 Hz.
        if (sound_on) speaker_tone(CHECK_TONE_STEP_HZ * static_cast<uint32_t>(s));
        const KeyCode k = poll_key_during_work();
        if (k == KEY_ESCAPE) {
            if (sound_on) speaker_off();
            return false;
        }
        if (k == KEY_F2) {
            sound_on = !sound_on;
            if (!sound_on) speaker_off();
        } else if (k == KEY_F3) {
            set_step_mode(!step_mode);
        }
    }
    if (sound_on) speaker_off();
    return true;
}

} // namespace

// The first word of a with more than three characters that is not skipped decides, and it must
// also occur in b. For "large river" and "small river" the answer is 0, because "large " is
// missing from b. The words come from a alone, so swapping the arguments can change the result.
int clues_similar(const char* a, const char* b) {
    // Room for 62 characters, the added space and the terminator. A longer word is cut there and
    // its rest is read as the next word.
    char word[LONGEST_CLUE_WORD + 2];
    const char* p = a;
    for (;;) {
        while (is_separator(*p)) ++p;
        // No word of a is left to decide on.
        if (*p == 0) return 0;
        size_t n = 0;
        while (*p != 0 && !is_separator(*p) && n < LONGEST_CLUE_WORD) word[n++] = *p++;
        if (n <= 3) continue;
        // The space ties the match to the end of a word in b: "river " is not found in "rivers ".
        word[n] = ' ';
        word[n + 1] = 0;
        if (!std::strstr(b, word)) return 0;
        // This comes after the search in b, so even a word to be skipped must occur there.
        if (holds_any(word, SKIP_FRAGMENTS, std::size(SKIP_FRAGMENTS))) continue;
        if (holds_any(word, VETO_FRAGMENTS, std::size(VETO_FRAGMENTS))) return 0;
        return 1;
    }
}

// Drawing with XOR twice gives the old picture back, so calls come in pairs and the slot's letters
// must not change in between.
void toggle_slot_highlight(int16_t s) {
    set_write_op(WRITE_XOR);
    if (show_letters) {
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            const CellPos p = slot_cell(s, k);
            draw_cell(p.x, p.y, COLOUR_FIXED_LETTER);
            draw_cell_letter(p.x, p.y, slot_table.pattern[k][s]);
            click(150, 30);
        }
    }
    set_write_op(WRITE_REPLACE);
}

DuplicateCheck check_duplicate_clues() {
    clear_status_line();
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", CHECKING_TEXT);
    if (!read_clues()) return DuplicateCheck::ABORTED;

    const int16_t n = slot_table.slot_count;
    for (int16_t i = 0; i < n; ++i) {
        for (int16_t j = static_cast<int16_t>(i + 1); j < n; ++j) {
            const char* ci = clue_memory.clue_text[i];
            const char* cj = clue_memory.clue_text[j];
            // Words stored without a text repeat nothing; taking them for a
            // pair would empty and refill slots for ever in a dictionary
            // whose words mostly have no texts.
            if (ci[0] == 0 || cj[0] == 0) continue;
            const bool same = std::strcmp(ci, cj) == 0;
            if (!same && clues_similar(ci, cj) != 1) continue;

            clear_status_line();
            if (same)
                print_at(STATUS_TEXT_X, STATUS_TEXT_Y, SAME_CLUES_FORMAT, cj);
            else
                print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", SIMILAR_CLUES_TEXT);
            toggle_slot_highlight(i);
            toggle_slot_highlight(j);

            const int16_t u = slot_to_empty(i, j);
            const int16_t len = slot_table.length[u];
            // The letters are copied before backtrack, which overwrites them with free marks.
            for (int16_t k = 0; k < len; ++k)
                search_memory.removed_duplicate[k] = static_cast<char>(slot_table.pattern[k][u]);
            search_memory.removed_duplicate[len] = 0;

            // In step mode the key stays for the fill loop.
            if (step_mode) {
                while (!key_waiting()) {
                }
            } else {
                wait_ms(PAIR_SHOWN_MS);
            }
            // Taken off before backtrack changes the pattern, since XOR must meet the same letters
            // again.
            toggle_slot_highlight(i);
            toggle_slot_highlight(j);

            // The stored texts are current at this point, so the next check reads only slots
            // marked stale after this.
            std::memset(clue_memory.clue_stale, 0, sizeof clue_memory.clue_stale);
            backtrack(u);
            // Returning here matters: with u emptied, not every slot is placed any more, and
            // another backtrack call would take its argument as a pending index. If u stayed full,
            // the search goes on with the next pair.
            if (has_free_position(u)) return DuplicateCheck::DONE;
        }
    }
    return DuplicateCheck::DONE;
}
