#include "composition/strong_fill.h"

#include <cstring>
#include <vector>

#include "composition/backtracking.h"
#include "composition/duplicate_clues.h"
#include "composition/fill_panel.h"
#include "composition/strong_problem.h"
#include "composition/word_index.h"
#include "composition/word_search.h"
#include "data/composition_texts.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/messages.h"
#include "shell/random.h"

bool strong_fill_on = false;

namespace {

WordIndex word_index;

// What the grid shows of the search: the letters of the slots that have one
// word left, so the user sees the fill grow and shrink as it searches.
class SearchPicture {
  public:
    explicit SearchPicture(const StrongProblem& p) : problem_(p) {
        std::memset(shown_, ' ', sizeof shown_);
    }

    void show(const StrongView* view) {
        uint8_t wanted[CELL_COUNT] = {};
        int assigned = 0;
        for (size_t v = 0; v < problem_.variables.size(); ++v) {
            const int16_t s = problem_.variables[v].slot;
            const int32_t w = view ? view->word_of(static_cast<int>(v)) : -1;
            assigned += w >= 0;
            for (int16_t k = 0; k < slot_table.length[s]; ++k) {
                const uint8_t p = slot_table.pattern[k][s];
                if (p != FREE_MARK && p != START_MARK) continue; // a letter stands there already
                const CellPos c = slot_cell(s, k);
                uint8_t& cell = wanted[cell_index(c.x, c.y)];
                if (w >= 0) {
                    cell = problem_.variables[v].words->word(w)[k];
                } else if (cell == 0) {
                    cell = ' ';
                }
            }
        }
        if (show_letters) {
            for (int16_t x = 0; x < MAX_COLUMNS; ++x) {
                for (int16_t y = 0; y < MAX_ROWS; ++y) {
                    const int i = cell_index(x, y);
                    if (wanted[i] == 0 || wanted[i] == shown_[i]) continue;
                    draw_cell(x, y, wanted[i] == ' ' ? COLOUR_EMPTY_CELL : COLOUR_PLACED_LETTER);
                    draw_cell_letter(x, y, wanted[i]);
                    shown_[i] = wanted[i];
                }
            }
        }
        draw_progress_count(static_cast<int16_t>(fill_state.placed_count + assigned));
    }

  private:
    const StrongProblem& problem_;
    uint8_t shown_[CELL_COUNT];
};

uint64_t seed_from_program() {
    const uint64_t a = static_cast<uint64_t>(random_number());
    const uint64_t b = static_cast<uint64_t>(random_number());
    return a << 15 | b;
}

// The word the duplicate-clue check removed is not offered again to the
// slots now waiting (it would only come back).
std::vector<BannedWord> banned_words() {
    std::vector<BannedWord> out;
    const size_t n = strnlen(search_memory.removed_duplicate, WORD_BUFFER);
    if (n == 0) return out;
    for (int16_t i = 0; i < fill_state.pending_count; ++i)
        out.push_back(BannedWord{fill_state.pending_list[i],
                                 std::string(search_memory.removed_duplicate, n)});
    return out;
}

} // namespace

namespace {

// Empties placed slots (the user's fixed letters stay), as backtracking does:
// those crossing a waiting slot, or every one.
void free_placed_slots(bool all) {
    std::vector<int16_t> chosen;
    for (int16_t p = 0; p < fill_state.placed_count; ++p) {
        const int16_t t = fill_state.placed_list[p];
        bool crosses = all;
        for (int16_t j = 0; !crosses && j < slot_table.crossing_count[t]; ++j)
            crosses = !in_placed_list(slot_table.crossing_slot[j][t]);
        if (crosses) chosen.push_back(t);
    }
    for (int16_t t : chosen) unplace_slot(t);
    for (int16_t t : chosen) redraw_slot(t);
}

} // namespace

StrongPass run_strong_pass() {
    // The dictionary may have changed since the last pass.
    index_dictionary(word_index);
    // Words placed before (by an earlier pass or a loaded crossword) are kept
    // while a fill around them exists; when none does, first their crossings
    // of the waiting slots and then all of them are emptied again, so that
    // "no fill" is said only of the letters the user fixed.
    StrongProblem problem;
    StrongResult r;
    for (int attempt = 0;; ++attempt) {
        build_strong_problem(word_index, attempt < 2 ? banned_words() : std::vector<BannedWord>{},
                             problem);
        SearchPicture picture(problem);
        r = strong_search(problem, seed_from_program(), [&](const StrongView& v) {
            if (!fill_keys_between_steps()) return false;
            picture.show(&v);
            return true;
        });
        if (r.outcome == StrongOutcome::FILLED) break;
        picture.show(nullptr);
        if (r.outcome == StrongOutcome::NO_FILL && fill_state.placed_count > 0 && attempt < 2) {
            free_placed_slots(attempt == 1);
            continue;
        }
        if (r.outcome == StrongOutcome::NO_FILL) {
            const int16_t s = problem.variables[size_t(r.proving_variable)].slot;
            clear_status_line();
            show_message(STRONG_NO_FILL_FORMAT, slot_grid_number(s),
                         slot_table.direction[s] == ACROSS ? STRONG_ACROSS : STRONG_DOWN,
                         slot_pattern(s).c_str());
            show_message("%s", DEAD_END_ADVICE_TEXT);
        }
        stop_fill(0);
        return StrongPass::STOPPED;
    }
    // Placed one by one as the classic fill places them: drawn, counted, clues
    // stale; the slots emptied above hold words again.
    write_strong_result(problem, r, [](int16_t s) {
        show_placed_word(s);
        clue_memory.clue_stale[s] = 1;
    });
    return StrongPass::DONE;
}
