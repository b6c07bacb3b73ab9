#pragma once
// The Shell sort of one section in memory, with halving gaps, that removes
// every duplicate it meets: the word at the higher index goes, and the
// section's last word moves into its place.
#include <cstdint>
#include <vector>

#include "dictionary/compare_words.h"

struct SortSection {
    std::vector<SortKey> keys;   // the words by index
    std::vector<int32_t> origin; // the index each word had before, with its text
    int32_t count = 0;
};

class SortWatcher {
  public:
    // Asked before every comparison; true stops the sort there.
    virtual bool stop() = 0;
    // The word at kept equals the one at dropped, which is about to go;
    // count is already one lower.
    virtual void duplicate(const SortSection& section, int32_t kept, int32_t dropped) = 0;
    virtual void pass_done() = 0;

  protected:
    ~SortWatcher() = default;
};

// True when every pass ran, false when stopped (the section is then
// complete, only partly ordered).
bool shell_sort(SortSection& section, SortWatcher& watcher);
// Passes of a section of count words: how often count halves before 0.
int sort_passes(int32_t count);
