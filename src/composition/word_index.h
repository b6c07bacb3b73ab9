#pragma once
// The dictionary's words as the strong fill sees them: each length's words
// once each, and for every position and letter the set of words with that
// letter there, as a bitset, so that a slot's candidates are filtered 64
// words at a time.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/word_limits.h"

// The 33 letter codes as 0..32; every other byte is class 33.
inline constexpr int LETTER_CLASSES = 34;
int letter_class(uint8_t code);

inline constexpr int INDEX_SECTIONS = MAX_WORD_LENGTH - MIN_WORD_LENGTH + 1;

struct SectionWords {
    int length = 0;
    int32_t count = 0;
    int32_t blocks = 0;           // 64-bit words per bitset
    std::vector<uint8_t> letters; // count * length, word after word
    std::vector<uint8_t> classes; // the letters' classes, laid out the same way
    // [(position * LETTER_CLASSES + class) * blocks + b]
    std::vector<uint64_t> by_letter;
    // [position * blocks + b]: words that may stand where another word starts.
    std::vector<uint64_t> start_allowed;
    std::vector<uint64_t> all; // every word of the section
    // Letter classes that occur at each position.
    uint64_t present[MAX_WORD_LENGTH] = {};
    std::unordered_map<std::string, int32_t> id_of;

    const uint8_t* word(int32_t id) const { return letters.data() + size_t(id) * size_t(length); }
    const uint64_t* with_letter(int position, int cls) const {
        return by_letter.data() +
               (size_t(position) * LETTER_CLASSES + size_t(cls)) * size_t(blocks);
    }
    // -1 when the section does not hold the word.
    int32_t find(const uint8_t* w) const;
};

struct WordIndex {
    SectionWords sections[INDEX_SECTIONS];
};

// Adds the words of one length (repeats are kept once) and builds the bitsets.
void index_section(SectionWords& out, int length, const std::vector<std::string>& words);
// The index of the open dictionary.
void index_dictionary(WordIndex& out);
