#pragma once
// The strong fill's search: every empty slot is a variable whose candidates
// are a bitset over its length's words; crossings keep the candidates arc
// consistent after every choice, no word stands twice, the slot with the
// fewest candidates per failure weight is chosen next, and the words are tried
// in a seeded random order among the best scoring. Restarts with a growing
// failure limit keep a bad early choice from costing the whole run; what a
// finished branch at the top proves is kept, so the search is complete and
// can prove that no fill exists.
#include <cstdint>
#include <functional>
#include <vector>

#include "composition/word_index.h"

struct StrongVariable {
    int16_t slot = -1;                   // slot number in the table
    const SectionWords* words = nullptr; // the words of its length
    std::vector<uint64_t> candidates;    // words->blocks bitset blocks
};

// Position pa of variable a is the cell of position pb of variable b.
struct StrongCrossing {
    int a, pa, b, pb;
};

struct StrongProblem {
    std::vector<StrongVariable> variables;
    std::vector<StrongCrossing> crossings;
    // When the grid is its own mirror image across the diagonal: the variable
    // whose slot is the mirror of each variable's slot. The search checks
    // that the problem really is the same when mirrored before it uses this.
    std::vector<int> transpose;
};

enum class StrongOutcome : uint8_t {
    FILLED,
    NO_FILL, // proved: no choice of words fits
    STOPPED, // the progress hook asked to stop
};

struct StrongStats {
    uint64_t nodes = 0, failures = 0, restarts = 0;
    int assigned = 0; // variables with one candidate left, now
};

struct StrongResult {
    StrongOutcome outcome = StrongOutcome::STOPPED;
    std::vector<int32_t> words; // FILLED: the word of each variable
    int proving_variable = -1;  // NO_FILL: the variable left without a word
    StrongStats stats;
};

// Called every so many search nodes with the search as it stands; returns
// false to stop. word_of(v) is the variable's word when only one is left, else -1.
struct StrongView {
    const StrongStats& stats;
    std::function<int32_t(int)> word_of;
};
using StrongProgress = std::function<bool(const StrongView&)>;

inline constexpr uint64_t STRONG_PROGRESS_NODES = 256;
// Failures before the first restart; the limit grows by half after each.
inline constexpr uint64_t STRONG_FIRST_RESTART = 100;

// A part of the search for searches run side by side: one variable keeps
// every count-th of its candidates, from the index-th on. by_letters decides
// large candidate sets a letter at a time instead of a word at a time.
struct StrongShare {
    int index = 0, count = 1;
    bool by_letters = false;
};

StrongResult strong_search(const StrongProblem& problem, uint64_t seed,
                           const StrongProgress& progress = nullptr,
                           uint64_t first_restart = STRONG_FIRST_RESTART, StrongShare share = {});
