/*
 * Runs the dialogues that save, load and delete a crossword by name. Each one loops: a failure
 * shows its message and asks for a name again, while success or an empty name leaves the loop and
 * clears the status line. Saving takes a copy of the crossword in memory, and loading replaces
 * that crossword only after the whole file has been decoded.
 */
#include "crossword/crossword_dialogues.h"

#include <string>

#include "crossword/crossword_file.h"
#include "crossword/saved_state.h"
#include "data/crossword_texts.h"
#include "devices/speaker.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

// The name typed, with ".CRS" appended; empty for Esc or no name.
std::string ask_file_name() {
    const char* typed = input_line(CROSSWORD_NAME_PROMPT, true);
    if (!typed || typed[0] == 0) return {};
    return std::string(typed) + CROSSWORD_EXTENSION;
}

// Steps 1 Hz at a time with both ends included: 3 to 5 sounds 3, 4, 5, and 5 to 3 the reverse.
void sweep(uint32_t from, uint32_t to) {
    if (!sound_on) return;
    if (from <= to)
        for (uint32_t hz = from; hz <= to; ++hz) speaker_tone(hz);
    else
        for (uint32_t hz = from; hz >= to; --hz) speaker_tone(hz);
    speaker_off();
}

// Any key other than L, Esc included, counts as no, and save_crossword then asks for another name.
bool is_yes(KeyCode key) {
    return key == 'L' || key == 'l';
}

} // namespace

void save_crossword() {
    if (grid.grid_source == GRID_NONE) {
        show_message("%s", CRS_NOTHING_TO_SAVE_TEXT);
        clear_status_line();
        return;
    }
    for (;;) {
        const std::string name = ask_file_name();
        if (name.empty()) break;
        if (crossword_file_exists(name) && !is_yes(show_message("%s", CRS_OVERWRITE_QUESTION)))
            continue;
        const Crossword c = current_crossword();
        const CrosswordWrite written = write_crossword_file_checked(name, c);
        if (written == CrosswordWrite::CREATE_FAILED) {
            show_message("%s", CRS_CREATE_FAILED_TEXT);
            continue;
        }
        if (written == CrosswordWrite::WRITE_FAILED) {
            show_message("%s", CRS_WRITE_FAILED_TEXT);
            continue;
        }
        // Reached only after the write returned OK, since both failures go back to the prompt
        // above.
        remember_saved_crossword();
        sweep(SAVE_SWEEP_FROM_HZ, SAVE_SWEEP_TO_HZ);
        break;
    }
    clear_status_line();
}

void load_crossword_file(CrosswordFileMode mode) {
    for (;;) {
        const std::string name = ask_file_name();
        if (name.empty()) break;
        const CrosswordRead magic = check_crossword_magic(name);
        if (magic == CrosswordRead::NO_FILE) {
            show_message("%s", NO_SUCH_CROSSWORD_TEXT);
            continue;
        }
        if (magic == CrosswordRead::OPEN_FAILED) {
            show_message("%s", CRS_READ_FAILED_TEXT);
            continue;
        }
        if (magic == CrosswordRead::WRONG_MAGIC) {
            show_message("%s", NOT_A_CROSSWORD_TEXT);
            continue;
        }
        // The magic has matched by now, so a .CRS file of another kind is not deleted. The body is
        // not read, so a crossword damaged further on can still be deleted.
        if (mode == CrosswordFileMode::DELETE) {
            if (!delete_crossword_file(name)) {
                show_message("%s", CRS_READ_FAILED_TEXT);
                continue;
            }
            sweep(DELETE_SWEEP_FROM_HZ, DELETE_SWEEP_TO_HZ);
            break;
        }
        // Read whole into a scratch model: a damaged file leaves the crossword in memory as it was.
        Crossword c{};
        if (read_crossword_file(name, c) != CrosswordRead::OK) {
            show_message("%s", CRS_READ_FAILED_TEXT);
            continue;
        }
        // Must come first: the calls below are not handed c and depend on the crossword in memory.
        install_crossword(c);
        remember_saved_crossword();
        draw_grid();
        wait_key();
        break;
    }
    clear_status_line();
}
