#pragma once
// What the units behind dictionary_file share: the open pair of files, the
// state of a creation or re-layout under way, and the calls one unit makes
// into another. Only those units include it; the operations use
// dictionary_file.h.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"

namespace open_pair {

// ---- The pair (open_pair.cpp) ----

extern int word_fd;
extern int text_fd;
extern char word_path[128];
extern char text_path[128];
// The catalogue bytes the word file holds, to skip writes that change nothing.
extern uint8_t saved_catalogue[CATALOGUE_SIZE];
extern bool read_only;

// A creation or re-layout under way (new_dictionary.cpp, relayout.cpp).
extern bool creating;
extern bool relayout;
extern bool text_file_created;
extern char created_text_path[128];
// A new dictionary's text file still under its temporary name, to be named
// with the word file once its records are written.
extern bool text_name_pending;
// A new word file just made, before it takes the place of word_fd, and the
// lock file taken for it.
extern int new_word_fd;
extern std::string new_lock_key;
// The old pair during a re-layout, kept open so that its locks hold.
extern int held_word_fd;
extern int held_text_fd;

void fail(DictionaryFailure f);
// Reads up to n bytes; the part behind the end of the file is zeroed.
bool read_upto(int fd, void* data, size_t n, int64_t at);
bool extend_file(int fd, int64_t size);
// Renames reach the disk only when their folder is synced.
void sync_folder_of(const std::string& path);
bool file_exists(const std::string& path);
void close_fd(int& fd);
bool valid_slot(int s, int32_t i);

// ---- Locks (dictionary_locks.cpp) ----

// The lock file this process holds for the open (or new) dictionary, named
// after its word file; empty when flock does the locking.
extern std::string held_lock_key;

// Takes a lock without waiting; false only when another program holds one.
// A file system that cannot lock leaves it to the lock file of the word file
// (take_lock_file), which the caller takes when unsupported is set.
bool take_lock(int fd, int lock, bool* unsupported = nullptr);
// Opens path and takes the lock without waiting; busy tells whether another
// program holds it. When the name was given to another file between the open
// and the lock (a re-layout renaming into place), the new file is taken.
int open_locked(const std::string& path, int flags, int lock, bool* busy,
                bool* unsupported = nullptr);
void drop_lock_file();
// Whether another program holds the lock file of a word file.
bool lock_file_of_another(const std::string& word_file);

// Removes a leftover temporary of an interrupted creation or re-layout; a
// temporary another program still holds locked is its work under way.
enum class Leftover : uint8_t { NONE, REMOVED, IN_USE };
Leftover remove_leftover(const std::string& path, const std::string& word_file);
// The temporaries next to a word file, when no mark says they are a
// complete new pair.
Leftover remove_leftovers(const std::string& word_file);

// ---- The word file's image (word_file_image.cpp) ----

// Forgets the image and the read hint.
void forget_image();
void reset_hint();
// Reads the word file into the image, as far as the catalogue addresses it.
void load_image();
// The journal's word writes into the image; false when a block they touch
// cannot be read.
bool overlay_word_writes(const std::vector<JournalWrite>& writes);
// The image of a new word file of this many zero blocks behind the
// catalogue just written.
void start_new_image(int64_t blocks);

// ---- The text file (text_file.cpp) ----

// Keeps the journal's text writes (moved out of writes) for the text file
// still to be attached; forget_text_writes drops them.
void hold_text_writes(std::vector<JournalWrite>& writes);
void forget_text_writes();

// ---- Creation (new_dictionary.cpp) ----

// Starts a new word file under the temporary name of path; the sections are
// cleared for laying out.
DictionaryStatus start_new_word_file(const char* path);
void begin_layout();

// ---- Re-layout (relayout.cpp) ----

// Finishes the renames of a marked re-layout of word_file, whose old file
// the caller holds locked.
bool finish_relayout(const std::string& word_file);

// ---- Opening and closing (dictionary_file.cpp) ----

// Closes the word file and forgets what was read of it.
void forget_word_file();

} // namespace open_pair
