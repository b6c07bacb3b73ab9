#pragma once
// The commands of veldorankis-words and what they share.
#include <string>
#include <vector>

#include "dictionary/dictionary_file.h"

// A line of stderr for each failure, then status 1.
const char* status_text(DictionaryStatus st);
int report_status(const char* base, DictionaryStatus st);
[[noreturn]] void record_failure(DictionaryFailure failure);
std::string date_text(const DateStamp& d);
// A line of stderr when the opening found a journal that is not the files'.
void report_journal(const char* base);

int import_list(const char* list, const char* base, bool keep_yo);
int export_list(const char* base, const char* out_path);
int show_stats(const char* base);
int update_list(const char* list, const char* base, bool keep_yo);

// A line of a word list as import takes it: letter codes, keyboard bytes.
struct ListEntry {
    std::string word, clue;
    long line = 0;
};
// Reads a list as import does and reports the lines it refuses; false when
// the list cannot be read.
bool read_word_list(const char* list, bool keep_yo, std::vector<ListEntry>& entries);
// Lays the open dictionary out anew with room for its words and these new
// ones appended (crash-safe: the old pair or the new one), then closes it.
bool lay_out_anew_with(const char* base, const std::vector<ListEntry>& added, bool with_texts);
