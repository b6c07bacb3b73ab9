#pragma once
// One attempt of the grid generator: words laid at random on an empty field
// with their mirror copies, the field tested, turned into the Grid in memory
// and analysed, and its slots tested.
#include <cstdint>

#include "grids/generator_settings.h"

// Marks of the working field (the Grid's cells) while words are laid; a
// crossing cell holds the mark of the word laid last.
inline constexpr uint8_t PLACED_ACROSS = '-';
inline constexpr uint8_t PLACED_DOWN = '|';

struct WordEntry {
    int16_t x, y; // first cell
    int16_t length;
    uint8_t direction; // ACROSS or DOWN
};

inline constexpr int16_t MAX_WORD_ENTRIES = 62;

// The words of the attempt under way, in the order entered (copies included).
struct WordList {
    WordEntry entries[MAX_WORD_ENTRIES];
    int16_t count = 0;
    int16_t across = 0, down = 0;
};

extern WordList word_list;

// Looked at before every try; false stops the generation.
using TryKeyHook = bool (*)();

enum class AttemptOutcome : uint8_t {
    ACCEPTED, // the Grid holds the new layout, analysed, still without blocks
    REJECTED, // the next attempt begins
    STOPPED,  // the hook asked to stop
};

// Clears the field and lays words until the tries run out or the list is
// nearly full; false when the hook stopped it.
bool lay_words(const GeneratorSettings& settings, TryKeyHook keys);
// The edges and the centre lines of the field hold enough word cells.
bool field_covers_edges(const GeneratorSettings& settings);
// The word list as the Grid in memory: letter cells, size, origin, source,
// slots. False when a run of letter cells is no possible slot.
bool build_generated_grid(const GeneratorSettings& settings);
// Crossings per slot: at most 5, and with strict crossings at least 2 for
// every slot longer than 3.
bool generated_slots_pass(const GeneratorSettings& settings);

AttemptOutcome run_generator_attempt(const GeneratorSettings& settings, TryKeyHook keys);

// Blocks in the grid area and, from every edge up to the first letter cell,
// cells outside the grid.
void close_generated_grid(const GeneratorSettings& settings);
