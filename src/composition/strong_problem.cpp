/*
 * Turns the slots without a placed word into variables for the strong search, and writes a found
 * fill back to the grid. Each variable starts with all words of its length as a bit set, one bit
 * per word id, which pattern marks, placed words and bans then narrow. Mirror slots and crossings
 * are linked once all variables have their numbers. Variables point into the WordIndex, so it must
 * stay alive and unchanged while the problem or its result is in use.
 */
#include "composition/strong_problem.h"

#include "data/pattern_marks.h"
#include "grids/slots.h"

namespace {

bool is_placed(int16_t s) {
    for (int16_t p = 0; p < fill_state.placed_count; ++p)
        if (fill_state.placed_list[p] == s) return true;
    return false;
}

void remove_word(StrongVariable& v, int32_t id) {
    // Bits lie in blocks of 64: id 130 is bit 2 of block 2. A negative id, for a word not in the
    // section, removes nothing.
    if (id >= 0) v.candidates[size_t(id >> 6)] &= ~(uint64_t{1} << (id & 63));
}

} // namespace

int16_t slot_grid_number(int16_t s) {
    uint8_t numbers[MAX_SLOTS];
    number_slots(numbers);
    return numbers[s];
}

// For a placed slot this gives its word, which build_strong_problem relies on to keep placed words
// out of the other slots.
std::string slot_pattern(int16_t s) {
    std::string p;
    for (int16_t k = 0; k < slot_table.length[s]; ++k)
        p += static_cast<char>(slot_table.pattern[k][s]);
    return p;
}

void build_strong_problem(const WordIndex& index, const std::vector<BannedWord>& banned,
                          StrongProblem& out) {
    // Callers may pass the same problem again for another attempt, so nothing of the former one
    // may remain.
    out = StrongProblem{};
    int variable_of[MAX_SLOTS];
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        // Stays -1 for a placed slot; the later loops use it to leave such slots out.
        variable_of[s] = -1;
        if (is_placed(s)) continue;
        const int length = slot_table.length[s];
        const SectionWords& words = index.sections[length - MIN_WORD_LENGTH];
        StrongVariable v;
        v.slot = s;
        v.words = &words;
        // A copy of the set, so narrowing it leaves the index whole for other slots of this
        // length.
        v.candidates = words.all;
        for (int k = 0; k < length; ++k) {
            const uint8_t p = slot_table.pattern[k][s];
            if (p == FREE_MARK) continue;
            // start_allowed is one flat array with a row of blocks per position: with 5 blocks,
            // position 2 starts at element 10. Any mark other than free or start is taken as a
            // fixed letter.
            const uint64_t* keep =
                p == START_MARK ? words.start_allowed.data() + size_t(k) * size_t(words.blocks)
                                : words.with_letter(k, letter_class(p));
            // A word must pass at every position to stay: 1011 and 0110 leave 0010. A slot may end
            // with no candidates, and it still becomes a variable.
            for (int32_t b = 0; b < words.blocks; ++b) v.candidates[size_t(b)] &= keep[b];
        }
        variable_of[s] = static_cast<int>(out.variables.size());
        out.variables.push_back(std::move(v));
    }
    // No word twice: what placed slots hold, and what a slot was refused.
    for (int16_t p = 0; p < fill_state.placed_count; ++p) {
        const int16_t t = fill_state.placed_list[p];
        const std::string word = slot_pattern(t);
        // Ids count within one length's section, so the word is looked up only for variables of
        // its own length.
        for (StrongVariable& v : out.variables)
            if (v.words->length == slot_table.length[t])
                remove_word(v, v.words->find(reinterpret_cast<const uint8_t*>(word.data())));
    }
    for (const BannedWord& b : banned) {
        // A ban for a slot that is out of range or already placed has no variable to act on and is
        // passed over.
        if (b.slot < 0 || b.slot >= slot_table.slot_count || variable_of[b.slot] < 0) continue;
        StrongVariable& v = out.variables[size_t(variable_of[b.slot])];
        if (static_cast<int>(b.letters.size()) == v.words->length)
            remove_word(v, v.words->find(reinterpret_cast<const uint8_t*>(b.letters.data())));
    }
    // The mirror image of each slot across the diagonal, when every one is a slot to fill.
    for (const StrongVariable& v : out.variables) {
        // An across slot at row 2, column 5 is mirrored by a down slot of equal length at row 5,
        // column 2. The directions must differ, so a slot on the diagonal is not its own mirror.
        const int16_t s = v.slot;
        int mirror = -1;
        for (int16_t t = 0; t < slot_table.slot_count; ++t)
            if (slot_table.row[t] == slot_table.column[s] &&
                slot_table.column[t] == slot_table.row[s] &&
                slot_table.direction[t] != slot_table.direction[s] &&
                slot_table.length[t] == slot_table.length[s])
                mirror = variable_of[t];
        if (mirror < 0) {
            // One slot without a mirror, or with a placed one, drops the whole list: transpose is
            // either empty or has an entry for each variable, in variable order.
            out.transpose.clear();
            break;
        }
        out.transpose.push_back(mirror);
    }
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        if (variable_of[s] < 0) continue;
        for (int16_t j = 0; j < slot_table.crossing_count[s]; ++j) {
            const int16_t t = slot_table.crossing_slot[j][s];
            // Each crossing once, from its lower-numbered slot.
            if (t <= s || variable_of[t] < 0) continue;
            // Finds the same crossing in t's own list to learn its position there. If position 2
            // of slot 3 meets position 0 of slot 7, the entry holds the variable of 3 with 2 and
            // that of 7 with 0.
            for (int16_t m = 0; m < slot_table.crossing_count[t]; ++m) {
                if (slot_table.crossing_slot[m][t] != s) continue;
                out.crossings.push_back(
                    StrongCrossing{variable_of[s], slot_table.crossing_position[j][s],
                                   variable_of[t], slot_table.crossing_position[m][t]});
                break;
            }
        }
    }
}

bool strong_result_holds(const StrongProblem& problem, const StrongResult& result) {
    const size_t n = problem.variables.size();
    if (result.outcome != StrongOutcome::FILLED || result.words.size() != n) return false;
    for (size_t v = 0; v < n; ++v) {
        const StrongVariable& var = problem.variables[v];
        const int32_t w = result.words[v];
        // The range is tested before the id selects a bit here or a word in the crossing test
        // below.
        if (w < 0 || w >= var.words->count) return false;
        if (!(var.candidates[size_t(w >> 6)] >> (w & 63) & 1)) return false;
        // Equal ids mean the same word only within one section: id 5 among words of 4 letters and
        // id 5 among those of 6 are different words.
        for (size_t u = 0; u < v; ++u)
            if (problem.variables[u].words == var.words && result.words[u] == w) return false;
    }
    for (const StrongCrossing& x : problem.crossings) {
        const uint8_t* a = problem.variables[size_t(x.a)].words->word(result.words[size_t(x.a)]);
        const uint8_t* b = problem.variables[size_t(x.b)].words->word(result.words[size_t(x.b)]);
        if (a[x.pa] != b[x.pb]) return false;
    }
    return true;
}

// The result must be a filled one for this very problem; its ids are used without a check.
void write_strong_result(const StrongProblem& problem, const StrongResult& result,
                         StrongSlotPlaced placed) {
    for (size_t v = 0; v < problem.variables.size(); ++v) {
        const int16_t s = problem.variables[v].slot;
        write_slot_word(s, problem.variables[v].words->word(result.words[v]));
        if (placed) placed(s);
    }
    // Every variable now holds a word, so none may stay listed as waiting. The callback runs
    // before this and still sees the old counts.
    fill_state.pending_count = 0;
    fill_state.set_aside_count = 0;
}
