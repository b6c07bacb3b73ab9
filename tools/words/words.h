#pragma once
// The commands of veldorankis-words and what they share.
#include <string>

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
