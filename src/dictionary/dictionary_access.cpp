/*
 * Gives readers a view of the open dictionary by section, with the counts made safe to loop over.
 * Single words and clues go straight to the file layer, without an index check here.
 */
#include "dictionary/dictionary_access.h"

#include "dictionary/dictionary_file.h"

int16_t section_word_count(int section) {
    if (section < 0 || section >= SECTION_COUNT) return 0;
    const int16_t n = dictionary.sections[section].word_count;
    return n > 0 ? n : 0;
}

const char* section_word(int section, int16_t index) {
    return read_word(section, index);
}

int16_t section_words_in_place(int section, int16_t index, const char** first) {
    const int16_t count = section_word_count(section);
    if (index < 0 || index >= count) return 0;
    const int32_t n = words_in_place(section, index, first);
    // The run in memory may go on past the stored words: with 120 words, index 100 and a run of
    // 50, the result is 20.
    return static_cast<int16_t>(n < count - index ? n : count - index);
}

const char* section_clue(int section, int16_t index) {
    return read_clue(section, index);
}

bool dictionary_has_clues() {
    return dictionary.has_clues;
}
