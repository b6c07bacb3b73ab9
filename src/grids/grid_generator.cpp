#include "grids/grid_generator.h"

#include <cstring>

#include "data/grid_texts.h"
#include "data/tunes.h"
#include "devices/music.h"
#include "grids/generator_layout.h"
#include "grids/generator_settings.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "grids/net_file.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

void start_generator_tune() {
    set_tune_repeats(1000);
    play_tune(generator_tune);
}

// Between tries: F2 switches the tune with the sound, Esc gives up the size,
// other keys are dropped.
bool keys_between_tries() {
    const KeyCode k = poll_key_during_work();
    if (k == KEY_F2) {
        sound_on = !sound_on;
        if (sound_on)
            start_generator_tune();
        else
            stop_tune();
    }
    return k != KEY_ESCAPE;
}

// What a generation given up leaves: the grid in memory as before that size.
struct SavedGrid {
    Grid grid;
    SlotTable slots;
    FillState fill;
    uint8_t repeats[MAX_SLOTS];
};

SavedGrid saved;

void save_grid() {
    saved.grid = grid;
    saved.slots = slot_table;
    saved.fill = fill_state;
    std::memcpy(saved.repeats, repeat_count, sizeof repeat_count);
}

void restore_grid() {
    grid = saved.grid;
    slot_table = saved.slots;
    fill_state = saved.fill;
    std::memcpy(repeat_count, saved.repeats, sizeof repeat_count);
}

void show_working() {
    clear_status_line();
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", GENERATOR_WORKING_TEXT);
}

// One mark per attempt along the status line, starting again when it is full.
void mark_attempt(int& p) {
    p += 8;
    if (p > GENERATOR_PROGRESS_LAST) {
        p = 8;
        show_working();
    }
    print_at(GENERATOR_PROGRESS_OFFSET + p, STATUS_TEXT_Y, "%s", GENERATOR_PROGRESS_MARK);
}

void show_generated_grid(const GeneratorSettings& s) {
    const int width = s.last_column + 1, height = s.last_row + 1;
    const char mark = s.strict_crossings ? ' ' : GENERATOR_RELAXED_MARK;
    draw_grid();
    print_at(GENERATOR_SUMMARY_X, GENERATOR_SIZE_Y, GENERATOR_SIZE_FORMAT, width, height, mark);
    print_at(GENERATOR_SUMMARY_X, GENERATOR_SLOTS_Y, GENERATOR_SLOTS_FORMAT, slot_table.slot_count,
             mark);
}

// Attempts until one is accepted; false when the user gave up.
bool generate_one(const GeneratorSettings& s) {
    show_working();
    int p = 0;
    for (;;) {
        mark_attempt(p);
        switch (run_generator_attempt(s, keys_between_tries)) {
        case AttemptOutcome::ACCEPTED: return true;
        case AttemptOutcome::STOPPED: return false;
        case AttemptOutcome::REJECTED: break;
        }
    }
}

} // namespace

void generate_grids() {
    for (;;) {
        const char* typed = input_line(GENERATOR_SIZE_PROMPT, true);
        if (!typed) {
            clear_status_line();
            if (sound_on) stop_tune();
            return;
        }
        if (sound_on) {
            stop_tune();
            start_generator_tune();
        }
        read_generator_size(typed, generator_settings);
        const GeneratorSettings s = generator_settings;
        save_grid();
        if (!generate_one(s)) {
            restore_grid();
            clear_status_line();
            if (sound_on) stop_tune();
            continue;
        }
        close_generated_grid(s);
        // A NET file that cannot be written is skipped: the grid stays in memory.
        write_net_file(NET_FILE_NAME, s.last_column + 1, s.last_row + 1);
        if (sound_on) stop_tune();
        show_generated_grid(s);
        clear_status_line();
        if (sound_on) {
            set_tune_repeats(1);
            play_tune(generator_done_tune);
        }
    }
}
