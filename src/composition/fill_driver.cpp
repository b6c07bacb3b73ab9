/*
 * Runs a fill as a loop of passes over the pending list. Each step of a classic pass asks
 * pick_word for one slot's word, then places it, backtracks and repeats the step, or stops the
 * run. Once every slot is placed and the dictionary has clues, the duplicate-clue check may empty
 * a slot again. start_next_pass then sets up the next pending list, and an empty one ends the run
 * with the completion message.
 */
#include "composition/fill_driver.h"

#include <cstring>

#include "composition/backtracking.h"
#include "composition/duplicate_clues.h"
#include "composition/fill_panel.h"
#include "composition/strong_fill.h"
#include "composition/word_search.h"
#include "data/composition_texts.h"
#include "data/tunes.h"
#include "devices/keyboard.h"
#include "devices/music.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "dictionary/dictionary_access.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

constexpr uint32_t PLACED_BEEP_HZ = 3000, PLACED_BEEP_MS = 5;
constexpr uint32_t UNDONE_BEEP_HZ = 500, UNDONE_BEEP_MS = 8;

FillStepHook step_hook = nullptr;

enum class PassEnd : uint8_t { DONE, STOPPED };

// With the strong fill on, one call replaces the whole loop: it reads the keys and places the
// words itself, and the step hook is not called.
PassEnd run_pass() {
    if (strong_fill_on)
        return run_strong_pass() == StrongPass::DONE ? PassEnd::DONE : PassEnd::STOPPED;
    order_pending_list();
    for (int16_t i = 0; i < fill_state.pending_count; ++i) {
        const int16_t s = fill_state.pending_list[i];
        // Keys are read before the step-mode test, so F3 pressed here already decides whether this
        // very slot waits for a key.
        if (!fill_keys_between_steps() || (step_mode && !step_key(s))) {
            stop_fill(i);
            return PassEnd::STOPPED;
        }
        const int16_t result = pick_word(i);
        switch (result) {
        case PICK_STOP:
            stop_fill(i);
            // The return skips the hook call at the foot of the loop, so a stop is reported here.
            if (step_hook) step_hook(result);
            return PassEnd::STOPPED;
        case PICK_FOUND:
            place_word(i);
            clue_memory.clue_stale[s] = 1;
            click(PLACED_BEEP_HZ, PLACED_BEEP_MS);
            break;
        default:
            // The same step again, with the letters backtracking freed.
            backtrack(i);
            // Cancels the loop's increment: at i = 4 it drops to 3 and comes back as 4. The slot
            // is then read afresh from the pending list.
            --i;
            if (step_mode) click(UNDONE_BEEP_HZ, UNDONE_BEEP_MS);
            break;
        }
        if (step_hook) step_hook(result);
    }
    return PassEnd::DONE;
}

// Blinks the message until a key is waiting, and leaves that key for the menu.
void celebrate_completion() {
    clear_status_line();
    if (sound_on) {
        set_tune_repeats(1);
        play_tune(completion_tune);
    }
    while (key_waiting()) flush_keyboard();
    // The key is tested once per show-and-hide round, so both waits finish before a key ends the
    // blinking.
    while (!key_waiting()) {
        print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", COMPLETION_TEXT);
        wait_ms(COMPLETION_SHOWN_MS);
        print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", COMPLETION_BLANKS);
        wait_ms(COMPLETION_HIDDEN_MS);
    }
    if (sound_on) stop_tune();
}

} // namespace

void set_fill_step_hook(FillStepHook hook) {
    step_hook = hook;
}

void fill_grid() {
    std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
    // The strong pass bans the word held here, so one removed in an earlier run must not carry
    // over.
    std::memset(search_memory.removed_duplicate, 0, sizeof search_memory.removed_duplicate);
    if (!show_working_grid()) return;
    // Reads come from a copy of the word file kept equal to it, so there is no
    // block cache to empty here.
    reset_run_memory();
    show_fill_panel();

    // A complete crossword goes straight to the final check.
    bool pass_due = fill_state.pending_count != 0;
    for (;;) {
        if (pass_due && run_pass() == PassEnd::STOPPED) return;
        if (fill_state.placed_count == slot_table.slot_count && dictionary_has_clues() &&
            check_duplicate_clues() == DuplicateCheck::ABORTED) {
            start_next_pass();
            clear_status_line();
            return;
        }
        start_next_pass();
        // If the check empties one of 20 placed slots, that slot is pending now and another pass
        // runs; with none pending the crossword is complete.
        if (fill_state.pending_count == 0) break;
        pass_due = true;
    }
    celebrate_completion();
}
