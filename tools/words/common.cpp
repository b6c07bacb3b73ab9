/*
 * Puts dictionary results into words on standard error for the word-list commands. A failed record
 * ends the process at once, while a bad status becomes a message and exit status 1 that the caller
 * can return. What became of a journal beside the dictionary is told as a note and leaves the exit
 * status alone.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dictionary/dictionary_journal.h"
#include "words.h"

// Must be called before anything else can change errno, since the reason printed is taken from it.
// It does not return, so no caller has to handle a half-read record.
void record_failure(DictionaryFailure failure) {
    const char* what = failure == DictionaryFailure::WORD_READ    ? "read a word"
                       : failure == DictionaryFailure::WORD_WRITE ? "write a word"
                       : failure == DictionaryFailure::CLUE_READ  ? "read a clue"
                                                                  : "write a clue";
    std::fprintf(stderr, "veldorankis-words: could not %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

const char* status_text(DictionaryStatus st) {
    // Without a default case, compilers can warn when a status is added and not listed; the return
    // after the switch still gives such a value a text.
    switch (st) {
    case DictionaryStatus::OK: return "ok";
    case DictionaryStatus::NO_WORD_FILE: return "no such dictionary";
    case DictionaryStatus::OPEN_FAILED: return "cannot be opened";
    case DictionaryStatus::NOT_A_DICTIONARY: return "is no dictionary (no \"Words\" signature)";
    case DictionaryStatus::CATALOGUE_READ_FAILED: return "its catalogue cannot be read";
    case DictionaryStatus::CREATE_FAILED: return "cannot be created";
    case DictionaryStatus::TOO_MANY_WORDS: return "would hold more than 65,500 words";
    case DictionaryStatus::CATALOGUE_WRITE_FAILED: return "its catalogue cannot be written";
    case DictionaryStatus::TEXT_FILE_FAILED: return "its text file cannot be created";
    case DictionaryStatus::IN_USE: return "in use by another program";
    case DictionaryStatus::CATALOGUE_DAMAGED:
        return "its catalogue is damaged (sections overlap, or a count is negative or above its "
               "room); nothing was changed";
    case DictionaryStatus::TEXT_FILE_TAKEN:
        return "its text file would be another dictionary's text file (the name up to its first "
               "dot is taken); choose a name without that";
    case DictionaryStatus::RELAYOUT_UNFINISHED:
        return "an interrupted re-layout could not be finished (no write access to its folder?)";
    case DictionaryStatus::LOCK_FAILED:
        return "its folder cannot lock files and no lock file can be made beside it; opened for "
               "nobody";
    }
    return "failed";
}

// Always returns 1, so that a command can print the reason and leave in one statement.
int report_status(const char* base, DictionaryStatus st) {
    std::fprintf(stderr, "veldorankis-words: %s: %s\n", base, status_text(st));
    return 1;
}

std::string date_text(const DateStamp& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", d.year, d.month, d.day);
    return buf;
}

void report_journal(const char* base) {
    // Looks at the most recent outcome only, so it belongs right after the dictionary named by
    // base was opened. The two cases differ in what was done: one journal has been renamed and its
    // new name is given, the other still lies where it was.
    switch (last_journal_outcome()) {
    case JournalOutcome::SET_ASIDE:
        std::fprintf(stderr,
                     "veldorankis-words: %s: the journal beside it was written for other files (a "
                     "backup put back?); it was not applied and is kept as %s\n",
                     base, journal_set_aside_name().c_str());
        break;
    case JournalOutcome::NOT_MATCHING:
        std::fprintf(stderr,
                     "veldorankis-words: %s: the journal beside it was written for other files; "
                     "read without it (an import or the program sets it aside)\n",
                     base);
        break;
    // Every other outcome needs no word to the user.
    default: break;
    }
}
