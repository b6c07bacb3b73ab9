#pragma once
// The dictionary's two files and its catalogue in memory.
//
// BASE.WRD: block 0 holds the signature "Words" and one 14-byte entry per
// section (first block, last block, word count, change date, sort date);
// the words follow in 512-byte blocks, each section's blocks after the
// previous section's. BASE.DSC: one 64-byte text record per word slot.
//
// Everything here works without the screen, so that command-line tools can
// use it; the dialogue of open_dictionary sits on top (dictionary_hooks.h).
//
// One unit per job: dictionary_catalogue (the catalogue's bytes and
// arithmetic), word_file_image (the word file in memory, words read and
// written), text_file, dictionary_locks, new_dictionary (creation), relayout
// (with its swap mark), journal_binding; dictionary_file.cpp opens and closes
// the pair. What they share is in open_pair.h.
#include <cstdint>

#include "data/word_limits.h"
#include "shell/program_state.h"

inline constexpr int SECTION_COUNT = 11;
inline constexpr int BLOCK_SIZE = 512;
inline constexpr int CLUE_RECORD_SIZE = 64;
inline constexpr int32_t MAX_TOTAL_CAPACITY = 65500;
inline constexpr char CATALOGUE_SIGNATURE[] = "Words";
inline constexpr int SIGNATURE_SIZE = 5;
inline constexpr int CATALOGUE_ENTRY_SIZE = 14;
inline constexpr int CATALOGUE_SIZE = SIGNATURE_SIZE + SECTION_COUNT * CATALOGUE_ENTRY_SIZE; // 159
// Word indices are signed 16-bit, so a section never holds more words than
// this even when its blocks have room for more.
inline constexpr int16_t MAX_SECTION_WORDS = 32767;
// A name and its extension must fit the shared 128-byte buffer.
inline constexpr int MAX_BASE_NAME = 128 - 5;

struct DictionarySection {
    int16_t word_length = 0;     // 3..13, from the section index
    int16_t words_per_block = 0; // BLOCK_SIZE / word_length
    uint16_t first_block = 0;
    uint16_t last_block = 0; // inclusive
    int16_t word_count = 0;
    DateStamp change_date;
    DateStamp sort_date;
};

// A word copied out of text_buffer, with its terminator.
struct WordRecord {
    char letters[MAX_WORD_LENGTH + 1];
};

// One text record of the .DSC file: at most 63 characters and a NUL.
struct ClueRecord {
    char text[CLUE_RECORD_SIZE];
};

// The one open dictionary.
struct Dictionary {
    bool dictionary_open = false;
    bool has_clues = false; // a .DSC is attached; outlives close_dictionary
    DictionarySection sections[SECTION_COUNT];
};
extern Dictionary dictionary;

// ---- Catalogue arithmetic ----

// word_length and words_per_block of section s.
void set_section_geometry(DictionarySection& section, int s);
// Word slots of a section: (last_block - first_block + 1) * words_per_block.
int32_t section_capacity(const DictionarySection& section);
int32_t section_capacity(int s);
// True when section s can take no further word: its next word's block lies
// beyond last_block, or it holds MAX_SECTION_WORDS words (or a count that
// no index can reach, from a damaged catalogue).
bool section_full(int s);
// File offset of the text record of word i of section s.
int32_t text_position(int s, int32_t i);

void encode_catalogue(const DictionarySection (&sections)[SECTION_COUNT],
                      uint8_t (&out)[CATALOGUE_SIZE]);
// Reads the 11 entries behind the signature; the geometry is recomputed.
void decode_catalogue(const uint8_t (&in)[CATALOGUE_SIZE],
                      DictionarySection (&sections)[SECTION_COUNT]);
// Lays out section s of a new dictionary for at least requested words,
// right after section s - 1, empty, dated date. Returns the total capacity
// of sections 0..s; above MAX_TOTAL_CAPACITY the section is not usable.
int64_t lay_out_section(DictionarySection (&sections)[SECTION_COUNT], int s, int64_t requested,
                        const DateStamp& date);

// ---- Files ----

enum class DictionaryStatus : uint8_t {
    OK,
    NO_WORD_FILE,          // BASE.WRD does not exist
    OPEN_FAILED,           // it exists but cannot be opened for update, or the name is too long
    NOT_A_DICTIONARY,      // no "Words" signature
    CATALOGUE_READ_FAILED, // read error or a catalogue cut short
    CREATE_FAILED,         // the word file cannot be created or extended
    TOO_MANY_WORDS,        // the capacities add up to more than MAX_TOTAL_CAPACITY
    CATALOGUE_WRITE_FAILED,
    TEXT_FILE_FAILED,    // the text file cannot be opened, or created and extended
    IN_USE,              // another program has the dictionary open (or is creating it)
    CATALOGUE_DAMAGED,   // sections overlap, or a count is negative or above its room
    TEXT_FILE_TAKEN,     // creation: the text file's name is another word file's text file
    RELAYOUT_UNFINISHED, // an interrupted re-layout could not be finished
    LOCK_FAILED          // no flock here, and no lock file can be made beside the word file
};

// How a dictionary is opened: for update under an exclusive lock, or only to
// read under a shared one (no write access needed, nothing written back).
enum class OpenMode : uint8_t { UPDATE, READ_ONLY };

// Names next to a word file W: the new pair of a creation or re-layout is
// built as W~new and W~new-texts; W~swap marks a complete new pair whose
// renames into place are under way (the next opening finishes them).
inline constexpr char NEW_WORD_SUFFIX[] = "~new";
inline constexpr char NEW_TEXT_SUFFIX[] = "~new-texts";
inline constexpr char SWAP_MARK_SUFFIX[] = "~swap";

// A catalogue the files cannot be read by: sections out of order or
// overlapping, or counts outside 0..capacity.
bool catalogue_damaged(const DictionarySection (&sections)[SECTION_COUNT]);

// Word file name of a base name ("A.B" gives "A.B.WRD"), and the text file
// name ("A.DSC": the file name from its first dot on replaced). False when
// the result would not fit MAX_BASE_NAME.
bool word_file_name(const char* base, char (&out)[128]);
void text_file_name(const char* word_file, char (&out)[128]);

// Opens BASE.WRD and loads its catalogue; on OK the dictionary is open
// without texts (any previously open one is closed first). The word file is
// locked while it is open. An interrupted re-layout is finished first, and
// leftovers of an interrupted creation or re-layout are removed.
DictionaryStatus open_word_file(const char* base, OpenMode mode = OpenMode::UPDATE);
// Attaches the open dictionary's text file, locked like the word file; false
// when it cannot be opened (has_clues is then unchanged). text_file_in_use
// tells whether that was because another program holds it.
bool attach_text_file();
bool text_file_in_use();
// Closes any attached text file; has_clues = false.
void detach_text_file();

// Creation in steps, so that the dialogue can ask between them. The new word
// file is made under its temporary name and renamed into place only by
// keep_new_dictionary; while a new dictionary is being created, closing it
// deletes what was made. Creation refuses a text file name that another word
// file's text file has (TEXT_FILE_TAKEN).
DictionaryStatus begin_new_dictionary(const char* base);
// Extends the new word file to its last block and writes its catalogue;
// the sections must have been laid out.
DictionaryStatus finish_new_word_file();
// Creates and extends the new text file and attaches it; false on failure
// (nothing is left behind then).
// Without name_at_once the text file keeps its temporary name until
// keep_new_dictionary, so that it takes its name only with its records written.
bool create_new_text_file(bool name_at_once = true);
// The new dictionary is complete: its word file is renamed into place, and
// from now on it is closed like any other. False (and nothing left) when the
// rename fails.
bool keep_new_dictionary();
// Closes the new word file without writing and deletes it (and a text file
// made for it).
void abandon_new_dictionary();
bool creating_new_dictionary();

// One call each for tools: open both files (has_clues tells whether the
// text file could be attached); create both files with room for at least
// requested[s] words in section s.
DictionaryStatus open_dictionary_files(const char* base, OpenMode mode = OpenMode::UPDATE);
DictionaryStatus create_dictionary_files(const char* base,
                                         const int64_t (&requested)[SECTION_COUNT]);
// Opens both files read-only, for tools that only read: records can be read
// as usual, writes are ignored, and closing writes nothing back (the same
// as open_dictionary_files with OpenMode::READ_ONLY).
DictionaryStatus open_dictionary_for_reading(const char* base);

// Re-layout of the open dictionary (opened for update): begin_relayout keeps
// the old pair open and locked and starts a new word file under the
// temporary name, which is then laid out, finished and filled like a new
// dictionary (create_new_text_file makes the new text file, also under its
// temporary name). commit_relayout writes and syncs the new pair, marks it,
// renames both into place and removes the mark; after a crash at any point
// the next opening sees either the old pair or the new one. On failure
// abandon_new_dictionary drops the new pair.
DictionaryStatus begin_relayout();
bool commit_relayout();

// True when path is the word file or the text file of the open dictionary.
bool is_open_dictionary_file(const char* path);

// What the screen shows as stored must survive a crash: writes the catalogue
// if it changed and syncs both files. False when a write or sync failed.
bool commit_dictionary();

// Writes the in-memory catalogue at offset 0 of the word file.
bool write_catalogue();
// The same, only when counts or dates differ from what the file holds.
bool save_catalogue_if_changed();
// The word file's name, as it was opened or created.
const char* word_file_path();
// The catalogue bytes the word file holds; the sizes of the open word and
// text files (text_size -1 without one). What a journal is tied to.
const uint8_t* stored_catalogue();
bool open_file_sizes(int64_t& word_size, int64_t& text_size);
// Forces what was written to the word and text files onto the disk.
bool sync_dictionary_files();
// Writes the catalogue and closes the word file (the text file stays
// attached); false when the catalogue write failed (the file is closed all
// the same). Nothing happens when no dictionary is open.
bool close_dictionary_files();

// ---- Records ----
// The result of read_word and read_clue is in text_buffer until the next
// call that uses it.

const char* read_word(int s, int32_t i);
void write_word(const char* word, int s, int32_t i);
// Word i of section s where it lies in memory: *first points at its letters
// (word_length bytes, no terminator), followed by those of the next words of
// its block; returns how many words lie there (0 for no such section). Valid
// until the next write to the dictionary. Scans read it instead of read_word.
int32_t words_in_place(int s, int32_t i, const char** first);

const char* read_clue(int s, int32_t i);
void write_clue(const char* text, int s, int32_t i);

// What happens on a failed record access. The program shows the message and,
// for the fatal ones, ends; a tool may install its own handler (when it
// returns, the read gives an empty result and the write is lost).
enum class DictionaryFailure : uint8_t { WORD_READ, WORD_WRITE, CLUE_READ, CLUE_WRITE };
using DictionaryFailureHandler = void (*)(DictionaryFailure);
void set_dictionary_failure_handler(DictionaryFailureHandler handler);
// The program's handler (defined with the dialogue).
void report_dictionary_failure(DictionaryFailure failure);
