/*
 * Collects a slot's letters from pattern, gives up at the first free or start mark, and searches
 * the section for that length from the front.
 */
#include "grids/clue_of_slot.h"

#include <cstring>

#include "data/composition_texts.h"
#include "dictionary/dictionary_access.h"
#include "grids/slots.h"

const char* clue_of_slot(int16_t s) {
    const int16_t n = slot_table.length[s];
    char word[MAX_WORD_LENGTH + 1];
    for (int16_t k = 0; k < n; ++k) {
        const uint8_t c = slot_table.pattern[k][s];
        if (c == FREE_MARK || c == START_MARK) return SLOT_NOT_FILLED_TEXT;
        word[k] = static_cast<char>(c);
    }
    word[n] = 0;
    // Sections go by length: a word of MIN_WORD_LENGTH + 2 letters is looked up in section 2.
    const int section = n - MIN_WORD_LENGTH;
    const int16_t count = section_word_count(section);
    for (int16_t i = 0; i < count; ++i)
        if (std::strcmp(section_word(section, i), word) == 0) return section_clue(section, i);
    return WORD_NOT_IN_DICTIONARY_TEXT;
}
