#pragma once
// Changes that rewrite many words at once (sorting, merging, deleting) reach
// the dictionary's files whole or not at all.
//
// A change is built in memory, then written as a journal file beside the word
// file (BASE.JNL: every positioned write of the change, the new catalogue
// last, and a checksum), forced to the disk and only then applied to the
// word and text files in place. Once the files are on the disk the journal is
// removed. Opening a dictionary finishes a journal that a crash left behind,
// so that the files hold either the state before the change or the state
// after it, never a mixture: no word loses its text, no text moves to
// another word, the counts match the words stored.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_file.h"

struct DictionaryChange {
    struct Word {
        int16_t s;
        int32_t i;
        char letters[MAX_WORD_LENGTH + 1];
    };
    struct Clue {
        int16_t s;
        int32_t i;
        char text[CLUE_RECORD_SIZE];
    };
    std::vector<Word> words;
    std::vector<Clue> clues;
    // The catalogue once the change is made.
    DictionarySection sections[SECTION_COUNT];

    // Starts from the catalogue in memory.
    DictionaryChange();
    void set_word(int s, int32_t i, const char* word);
    void set_clue(int s, int32_t i, const char* text);
    bool empty() const;
};

// Journals and applies the change, then takes its catalogue into memory.
// False when the journal cannot be written (nothing is changed then); a
// failed write to the dictionary itself is reported as any other.
bool commit_change(const DictionaryChange& change);

// Name of the journal of a word file: "A.B.WRD" gives "A.B.JNL".
std::string journal_name(const char* word_path);
// Brings the files of this word file to the state of a journal left by a
// crash, and removes it; a journal that is incomplete was never applied and
// is removed. Called at opening, before the catalogue is read. False when a
// complete journal could not be applied (it is kept for the next opening).
bool finish_dictionary_journal(const char* word_path);

// Work held in memory that must reach the files when the program ends in
// the middle of it (the orderly exit closes the dictionary): closing calls
// this hook first, once.
using PendingCommit = void (*)();
void set_pending_commit(PendingCommit commit);
void commit_pending_work();
