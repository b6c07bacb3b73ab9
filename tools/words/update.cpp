// import --update: a list corrects the clues of words the dictionary holds
// and adds the words it lacks.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dictionary/dictionary_journal.h"
#include "dictionary/word_mask.h"
#include "shell/program_state.h"
#include "words.h"

namespace {

// Words are the same word with Е and Ё as one letter, as in deleting.
std::string folded(std::string word) {
    for (char& c : word)
        if (c == LETTER_YO) c = LETTER_E;
    return word;
}

struct Section {
    std::vector<std::string> words, clues;
};

struct Counts {
    long changed = 0, added = 0, removed = 0;
};

// Reads the open dictionary's sections into memory.
void read_sections(Section (&out)[SECTION_COUNT]) {
    for (int s = 0; s < SECTION_COUNT; ++s) {
        out[s] = {};
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            out[s].words.emplace_back(read_word(s, i));
            out[s].clues.emplace_back(dictionary.has_clues ? read_clue(s, i) : "");
        }
    }
}

// The list's words that the dictionary lacks.
std::vector<ListEntry> new_words(const std::vector<ListEntry>& list,
                                 const Section (&sections)[SECTION_COUNT]) {
    std::map<std::string, bool> present;
    for (const Section& sec : sections)
        for (const std::string& w : sec.words) present[folded(w)] = true;
    std::vector<ListEntry> out;
    for (const ListEntry& e : list)
        if (present.emplace(folded(e.word), true).second) out.push_back(e);
    return out;
}

// The list applied to the sections in memory: a word's first entry takes
// the list's clue (a line without one leaves it), its later entries go, the
// rest of the section keeps its order; the new words are appended.
Counts apply_list(const std::vector<ListEntry>& list, Section (&sections)[SECTION_COUNT]) {
    Counts n;
    std::map<std::string, const ListEntry*> wanted;
    for (const ListEntry& e : list) wanted[folded(e.word)] = &e;
    std::map<std::string, bool> seen;
    for (Section& sec : sections) {
        Section kept;
        for (size_t i = 0; i < sec.words.size(); ++i) {
            const std::string key = folded(sec.words[i]);
            const auto it = wanted.find(key);
            if (it == wanted.end()) {
                kept.words.push_back(sec.words[i]);
                kept.clues.push_back(sec.clues[i]);
                continue;
            }
            if (seen[key]) {
                ++n.removed;
                continue;
            }
            seen[key] = true;
            std::string clue = sec.clues[i];
            if (!it->second->clue.empty() && it->second->clue != clue) {
                clue = it->second->clue;
                ++n.changed;
            }
            kept.words.push_back(sec.words[i]);
            kept.clues.push_back(clue);
        }
        sec = std::move(kept);
    }
    for (const ListEntry& e : list) {
        if (seen[folded(e.word)]) continue;
        seen[folded(e.word)] = true;
        Section& sec = sections[e.word.size() - MIN_WORD_LENGTH];
        sec.words.push_back(e.word);
        sec.clues.push_back(e.clue);
        ++n.added;
    }
    return n;
}

// The writes that bring the open dictionary to these sections, as one change.
DictionaryChange change_to(const Section (&after)[SECTION_COUNT]) {
    Section before[SECTION_COUNT];
    read_sections(before);
    DictionaryChange change;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        bool changed = after[s].words.size() != before[s].words.size();
        for (size_t i = 0; i < after[s].words.size(); ++i) {
            const bool old_slot = i < before[s].words.size();
            const auto k = static_cast<int32_t>(i);
            if (!old_slot || after[s].words[i] != before[s].words[i]) {
                change.set_word(s, k, after[s].words[i].c_str());
                changed = true;
            }
            // A slot behind the old count may hold a deleted word's text.
            if (!old_slot || after[s].clues[i] != before[s].clues[i]) {
                change.set_clue(s, k, after[s].clues[i].c_str());
                changed = true;
            }
        }
        if (changed) {
            change.sections[s].word_count = static_cast<int16_t>(after[s].words.size());
            change.sections[s].change_date = today;
        }
    }
    return change;
}

bool fits(const Section (&after)[SECTION_COUNT], bool with_texts) {
    if (with_texts && !dictionary.has_clues) return false;
    for (int s = 0; s < SECTION_COUNT; ++s)
        if (static_cast<int64_t>(after[s].words.size()) > section_capacity(s)) return false;
    return true;
}

} // namespace

int update_list(const char* list, const char* base, bool keep_yo) {
    std::vector<ListEntry> entries;
    if (!read_word_list(list, keep_yo, entries)) return 1;
    DictionaryStatus st = open_dictionary_files(base);
    if (st == DictionaryStatus::NO_WORD_FILE) return import_list(list, base, keep_yo);
    if (st != DictionaryStatus::OK) return report_status(base, st);

    bool with_texts = false;
    for (const ListEntry& e : entries) with_texts = with_texts || !e.clue.empty();
    Section sections[SECTION_COUNT];
    read_sections(sections);
    Section after[SECTION_COUNT];
    for (int s = 0; s < SECTION_COUNT; ++s) after[s] = sections[s];
    const Counts n = apply_list(entries, after);
    for (int s = 0; s < SECTION_COUNT; ++s)
        if (after[s].words.size() > static_cast<size_t>(MAX_SECTION_WORDS)) {
            std::fprintf(stderr,
                         "veldorankis-words: %zu words of %d letters; a dictionary holds at most "
                         "%d words of one length. Nothing was written.\n",
                         after[s].words.size(), s + 3, MAX_SECTION_WORDS);
            close_dictionary_files();
            return 1;
        }

    // Without room (or without a text file) the new words come first, in a
    // layout made anew; the clues then change in place. Each step reaches the
    // files whole or not at all, and the same update run again finishes it.
    bool laid_out_anew = false;
    if (!fits(after, with_texts)) {
        if (!lay_out_anew_with(base, new_words(entries, sections), with_texts)) return 1;
        laid_out_anew = true;
        detach_text_file(); // its lock would keep the opening out
        st = open_dictionary_files(base);
        if (st != DictionaryStatus::OK) return report_status(base, st);
    }
    const DictionaryChange change = change_to(after);
    if (!commit_change(change)) {
        std::fprintf(stderr, "veldorankis-words: %s: the change cannot be written\n", base);
        close_dictionary_files();
        return 1;
    }
    if (!close_dictionary_files())
        return report_status(base, DictionaryStatus::CATALOGUE_WRITE_FAILED);
    std::printf("%s: %ld clues changed, %ld words added, %ld repeated entries removed%s\n", base,
                n.changed, n.added, n.removed,
                laid_out_anew ? " (laid out anew to make room)" : "");
    return 0;
}
