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

// What became of a journal found beside a word file at opening.
enum class JournalOutcome : uint8_t {
    NONE,         // there was none
    FINISHED,     // applied to its files and removed
    DROPPED,      // incomplete, so never applied: removed
    SET_ASIDE,    // written for other files, or invalid: renamed, the files untouched
    NOT_MATCHING, // written for other files, or invalid, and not renamed (a reader, or a
                  // folder that cannot be written): ignored
    IN_MEMORY,    // (read-only) its writes are handed to the reader
    FAILED        // could not be applied or set aside: kept for the next opening
};

// Brings the files of this word file to the state of a journal left by a
// crash, and removes it. A journal is only applied to the files it was
// written for (their catalogue before or after the change, their sizes);
// any other is renamed (journal_set_aside_name) and the files are left as
// they are. Called at opening, with the word file locked exclusively,
// before the catalogue is read.
JournalOutcome finish_dictionary_journal(const char* word_path);

// One positioned write of a journal, for a reader that cannot write.
struct JournalWrite {
    bool to_text_file;
    uint32_t offset;
    std::string bytes;
};
// The same check without writing anything: IN_MEMORY with the journal's
// writes (the catalogue last) when it belongs to the files, NOT_MATCHING when
// it does not, DROPPED for an incomplete one (left where it is), NONE.
JournalOutcome read_dictionary_journal(const char* word_path, std::vector<JournalWrite>& writes);

// What the last opening did with a journal, and the name a journal not
// meant for its files was given.
JournalOutcome last_journal_outcome();
void set_last_journal_outcome(JournalOutcome outcome);
const std::string& journal_set_aside_name();

// Removes journal temporaries of this word file that a killed run left (the
// caller holds the word file exclusively, so no change is under way).
void remove_stale_journal_temporaries(const char* word_path);

// Whether the last commit_change failed because the dictionary's folder
// cannot be written (nothing was changed then).
bool change_failed_on_folder();

// Work held in memory that must reach the files when the program ends in
// the middle of it (the orderly exit closes the dictionary): closing calls
// this hook first, once.
using PendingCommit = void (*)();
void set_pending_commit(PendingCommit commit);
void commit_pending_work();
