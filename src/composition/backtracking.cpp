/*
 * Decides the order in which slots are filled and takes words back when a slot finds none.
 * backtrack gathers the placed slots that cross the failing one, lets choose_slot_to_undo pick
 * among them by a randomly drawn rule, and empties the pick with unplace_slot. Slots move between
 * three lists in fill_state: pending, placed and set aside; start_next_pass turns the set-aside
 * list into the pending one. Letters fixed by the user and letters held by placed crossing words
 * survive the emptying.
 */
#include "composition/backtracking.h"

#include <cstring>

#include "composition/fill_panel.h"
#include "composition/fill_random.h"
#include "composition/word_search.h"
#include "data/composition_texts.h"
#include "dictionary/dictionary_access.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/messages.h"

namespace {

// Start values for best_of: one lies below the weights expected in a search for the highest, the
// other above the places letter_place gives, which end at the size of LETTER_ORDER.
constexpr int16_t LOWEST_WEIGHT = -32500;
constexpr int16_t PLACE_BEYOND_ALL = 40;

enum class UndoRule : uint8_t { HIGHEST_WEIGHT, EARLIEST_LETTER, LARGEST_SECTION, ANY };

// Position in t of the cell t shares with s; -1 if they do not cross.
int16_t position_of_crossing(int16_t t, int16_t s) {
    for (int16_t e = 0; e < slot_table.crossing_count[t]; ++e)
        if (slot_table.crossing_slot[e][t] == s) return slot_table.crossing_position[e][t];
    return -1;
}

// The placed crossing slots of f, in the order of f's crossings.
int16_t undo_candidates(int16_t f, int16_t (&out)[MAX_WORD_LENGTH]) {
    int16_t n = 0;
    for (int16_t j = 0; j < slot_table.crossing_count[f]; ++j) {
        const int16_t t = slot_table.crossing_slot[j][f];
        if (in_placed_list(t)) out[n++] = t;
    }
    return n;
}

// The cut points share out one draw: 30 gives the highest weight, 70 the earliest letter, 90 the
// largest section and 95 any candidate. While stuck is 1, an extra draw comes first, and above 20
// it gives ANY at once.
UndoRule draw_rule() {
    if (search_memory.stuck == 1 && percent_draw() > 20) return UndoRule::ANY;
    const int16_t r = percent_draw();
    if (r < 60) return UndoRule::HIGHEST_WEIGHT;
    if (r < 85) return UndoRule::EARLIEST_LETTER;
    if (r < 93) return UndoRule::LARGEST_SECTION;
    return UndoRule::ANY;
}

// The candidate with the highest value; an equal value wins on a draw.
template <typename Value>
int16_t best_of(const int16_t* candidates, int16_t n, int16_t start_value, Value value,
                bool lower_is_better) {
    // Needs at least one candidate, since the first is the answer if none beats the start value.
    // With weights 5, 9 and 9, the 5 beats the start value, the first 9 beats the 5, and the
    // second 9 takes over only on a draw above 50.
    int16_t chosen = candidates[0], best = start_value;
    for (int16_t c = 0; c < n; ++c) {
        const int16_t v = value(candidates[c]);
        const bool better = lower_is_better ? v < best : v > best;
        if (better || (v == best && percent_draw() > 50)) {
            chosen = candidates[c];
            best = v;
        }
    }
    return chosen;
}

void remove_from_placed(int16_t u) {
    for (int16_t p = 0; p < fill_state.placed_count; ++p) {
        if (fill_state.placed_list[p] != u) continue;
        // The last entry fills the gap, so the list does not keep its order: taking 3 out of 3, 7,
        // 5 leaves 5, 7.
        fill_state.placed_list[p] = fill_state.placed_list[--fill_state.placed_count];
        return;
    }
}

// Undoes unplace_slot's list moves for a slot that came out with no free cell.
void put_back(int16_t u) {
    // Valid only straight after unplace_slot(u), because it drops the last set-aside entry without
    // looking which slot it is.
    fill_state.placed_list[fill_state.placed_count++] = u;
    --fill_state.set_aside_count;
}

} // namespace

// The lower the result, the earlier the letter stands in LETTER_ORDER; bytes not in it rank behind
// the whole list.
int16_t letter_place(uint8_t code) {
    for (int16_t p = 0; p < static_cast<int16_t>(sizeof LETTER_ORDER); ++p)
        if (static_cast<uint8_t>(LETTER_ORDER[p]) == code) return p;
    return static_cast<int16_t>(sizeof LETTER_ORDER);
}

bool in_placed_list(int16_t s) {
    for (int16_t p = 0; p < fill_state.placed_count; ++p)
        if (fill_state.placed_list[p] == s) return true;
    return false;
}

bool has_free_position(int16_t s) {
    for (int16_t k = 0; k < slot_table.length[s]; ++k) {
        const uint8_t c = slot_table.pattern[k][s];
        if (c == FREE_MARK || c == START_MARK) return true;
    }
    return false;
}

// A selection sort, lowest weight first. Take weights 4, 2, 2 with lengths 5, 3, 6: the second
// slot beats the first, the third then beats the second if the draw is above 30, and the swap
// gives 2 (length 6), 2 (length 3), 4.
void order_pending_list() {
    int16_t* list = fill_state.pending_list;
    const int16_t n = fill_state.pending_count;
    for (int16_t a = 0; a + 1 < n; ++a) {
        int16_t best = a;
        for (int16_t b = static_cast<int16_t>(a + 1); b < n; ++b) {
            const int16_t sb = list[b], sbest = list[best];
            if (slot_table.weight[sb] < slot_table.weight[sbest] ||
                (slot_table.weight[sb] == slot_table.weight[sbest] &&
                 slot_table.length[sb] > slot_table.length[sbest] && percent_draw() > 30))
                best = b;
        }
        const int16_t keep = list[a];
        list[a] = list[best];
        list[best] = keep;
    }
}

// Two of the rules return their pick at once; the other two pass it through the check at the end
// of the loop, which may ask for a new draw. A single candidate is returned without any draw.
int16_t choose_slot_to_undo(int16_t f) {
    int16_t candidates[MAX_WORD_LENGTH];
    const int16_t n = undo_candidates(f, candidates);
    if (n == 0) return -1;
    if (n == 1) return candidates[0];
    for (;;) {
        int16_t chosen;
        switch (draw_rule()) {
        case UndoRule::HIGHEST_WEIGHT:
            return best_of(
                candidates, n, LOWEST_WEIGHT, [](int16_t c) { return slot_table.weight[c]; },
                false);
        case UndoRule::EARLIEST_LETTER:
            return best_of(
                candidates, n, PLACE_BEYOND_ALL,
                [f](int16_t c) {
                    // k is the place in c of the cell shared with f, so the letter compared is the
                    // one that c forces on the failing slot.
                    const int16_t k = position_of_crossing(c, f);
                    return k < 0 ? static_cast<int16_t>(sizeof LETTER_ORDER)
                                 : letter_place(slot_table.pattern[k][c]);
                },
                true);
        case UndoRule::LARGEST_SECTION:
            chosen = best_of(
                candidates, n, LOWEST_WEIGHT,
                [](int16_t c) {
                    // Sections are counted from the shortest word length, so a slot of
                    // MIN_WORD_LENGTH asks for section 0.
                    return section_word_count(slot_table.length[c] - MIN_WORD_LENGTH);
                },
                false);
            break;
        default: chosen = candidates[index_draw(n)]; break;
        }
        // Emptying a slot whose cells are nearly all crossed frees little: choose again, mostly.
        if (slot_table.has_adjacent_crossings[chosen] == 1 &&
            slot_table.length[chosen] - slot_table.crossing_count[chosen] < 3 && percent_draw() > 8)
            continue;
        return chosen;
    }
}

// Moves u from the placed list to the set-aside list and rewrites its pattern and those of its
// unplaced crossings. The caller must check has_free_position(u) afterwards, as backtrack does,
// and call put_back if nothing came free.
void unplace_slot(int16_t u) {
    fill_state.set_aside_list[fill_state.set_aside_count++] = u;
    remove_from_placed(u);

    // Crossing slots that hold no word lose u's letter, unless the user fixed it.
    for (int16_t j = 0; j < slot_table.crossing_count[u]; ++j) {
        const int16_t t = slot_table.crossing_slot[j][u];
        if (in_placed_list(t)) continue;
        const int16_t m = position_of_crossing(t, u);
        if (m < 0 || slot_table.fixed_letters[m][t] != 0) continue;
        // An empty cell is marked by its place in the crossing slot: START_MARK if that slot
        // begins there, FREE_MARK otherwise. Here the crossing slot of t is u.
        slot_table.pattern[m][t] = slot_table.crossing_position[j][u] == 0 ? START_MARK : FREE_MARK;
    }

    // u keeps the letters its placed crossings hold.
    int16_t j = 0;
    // j moves along u's crossings in step with k, which needs them stored by rising position. A
    // crossing out of order would not be met, and its cell would be marked free.
    for (int16_t k = 0; k < slot_table.length[u]; ++k) {
        if (j < slot_table.crossing_count[u] && slot_table.crossing_position[j][u] == k) {
            const int16_t t = slot_table.crossing_slot[j][u];
            ++j;
            if (in_placed_list(t)) continue;
            slot_table.pattern[k][u] = position_of_crossing(t, u) == 0 ? START_MARK : FREE_MARK;
        } else {
            slot_table.pattern[k][u] = FREE_MARK;
        }
    }
    // The loop above may have marked fixed cells as free, so the user's letters are written back
    // last.
    for (int16_t k = 0; k < slot_table.length[u]; ++k)
        if (slot_table.fixed_letters[k][u] != 0)
            slot_table.pattern[k][u] = slot_table.fixed_letters[k][u];
}

// Both marks show as a blank cell. The progress line is drawn even when letters are hidden.
void redraw_slot(int16_t u) {
    if (show_letters) {
        for (int16_t k = 0; k < slot_table.length[u]; ++k) {
            uint8_t c = slot_table.pattern[k][u];
            uint8_t colour = COLOUR_PLACED_LETTER;
            if (c == FREE_MARK || c == START_MARK) {
                c = ' ';
                colour = COLOUR_EMPTY_CELL;
            } else if (slot_table.fixed_letters[k][u] != 0) {
                colour = COLOUR_FIXED_LETTER;
            }
            const CellPos p = slot_cell(u, k);
            draw_cell(p.x, p.y, colour);
            draw_cell_letter(p.x, p.y, c);
        }
    }
    draw_progress_line();
}

void backtrack(int16_t i) {
    // i is a slot number when every slot is placed, and an index into the pending list otherwise.
    const bool all_placed = fill_state.placed_count == slot_table.slot_count;
    if (all_placed) {
        // The duplicate-clue check names the slot itself.
        unplace_slot(i);
        if (has_free_position(i))
            redraw_slot(i);
        else
            put_back(i);
        return;
    }

    const int16_t f = fill_state.pending_list[i];
    int16_t candidates[MAX_WORD_LENGTH];
    const int16_t n = undo_candidates(f, candidates);
    // put_back restores the same set of placed slots, so the candidates found here stay right
    // through the loop. A slot drawn twice counts once, and with three candidates the loop gives
    // up after three different failures.
    bool tried[MAX_WORD_LENGTH] = {};
    int16_t tried_count = 0;
    for (;;) {
        const int16_t u = choose_slot_to_undo(f);
        if (u < 0) return;
        unplace_slot(u);
        if (has_free_position(u)) {
            redraw_slot(u);
            return;
        }
        // Every letter of u is held by the user or by placed crossings: emptying
        // it freed nothing, so it stays placed and another slot is chosen.
        put_back(u);
        for (int16_t c = 0; c < n; ++c) {
            if (candidates[c] == u && !tried[c]) {
                tried[c] = true;
                ++tried_count;
            }
        }
        // When that holds for every candidate, the step fails as it is; the
        // fill loop tries it again and reads keys in between.
        if (tried_count >= n) return;
    }
}

// Slots before index i are dropped from the pending list. With pending 4, 7, 2, 9, i = 2 and slot
// 4 set aside, the next run gets 2, 9, 4.
void stop_fill(int16_t i) {
    FillState& fs = fill_state;
    int16_t rest[MAX_SLOTS];
    int16_t n = 0;
    for (int16_t p = i; p < fs.pending_count; ++p) rest[n++] = fs.pending_list[p];
    for (int16_t p = 0; p < fs.set_aside_count && n < MAX_SLOTS; ++p)
        rest[n++] = fs.set_aside_list[p];
    std::memcpy(fs.pending_list, rest, sizeof(int16_t) * static_cast<size_t>(n));
    fs.pending_count = n;
    fs.set_aside_count = 0;
    clear_status_line();
}

void start_next_pass() {
    FillState& fs = fill_state;
    if (fs.set_aside_count > 0) {
        std::memcpy(fs.pending_list, fs.set_aside_list,
                    sizeof(int16_t) * static_cast<size_t>(fs.set_aside_count));
        fs.pending_count = fs.set_aside_count;
        fs.set_aside_count = 0;
    } else {
        // Nothing was set aside, so the next pass is empty.
        fs.pending_count = 0;
    }
}
