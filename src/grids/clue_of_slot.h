#pragma once
// The clue of the word standing in a slot, looked up in the dictionary.
#include <cstdint>

// The text record of the first dictionary word equal to slot s's letters (in
// text_buffer, valid until the next dictionary read), or a fixed text when the
// slot is not complete or its word is not in the dictionary. The dictionary
// must have clue texts.
const char* clue_of_slot(int16_t s);
