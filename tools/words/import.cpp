// import: a UTF-8 word list into a new or an existing dictionary.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/cyrillic.h"
#include "platform/crash_point.h"
#include "shell/letters.h"
#include "shell/program_state.h"
#include "words.h"

namespace {

// Turns a word list into dictionary records, all or nothing as far as the checks reach: the list
// is read and judged in full before a dictionary is opened. Lines that pass become Entry records,
// the others are tallied in Refusals. import_list then drops the words already stored, counts the
// rest per length and plans blocks; after that it creates a dictionary, appends in place or lays
// the files out anew. The writing steps share the global dictionary, whose word_count tells where
// the next word goes. The last two functions lend the same reading and rebuilding to update.cpp.
constexpr int LINES_SHOWN = 5;

// The values index REASON_TEXT and the arrays of Refusals, so a new reason needs its text at the
// same place and REASON_COUNT stays last.
enum Reason {
    BAD_LETTER,
    BAD_LENGTH,
    BAD_CLUE_CHAR,
    LONG_CLUE,
    REPEATED,
    ALREADY_THERE,
    REASON_COUNT
};

const char* const REASON_TEXT[REASON_COUNT] = {
    "a character that is no Russian letter in the word",
    "a word outside 3..13 letters",
    "a clue character the Russian keyboard has no key for",
    "a clue over 63 characters",
    "a word given twice in the list",
    "a word already in the dictionary",
};

struct Entry {
    std::string word; // letter codes
    std::string clue; // keyboard bytes, empty for none
    long line = 0;
};

// Counts every refusal but keeps only the first few line numbers and one detail for each reason,
// so a long list full of faults does not fill memory or the screen.
struct Refusals {
    long count[REASON_COUNT] = {};
    std::vector<long> lines[REASON_COUNT];
    std::string first_detail[REASON_COUNT];

    void add(Reason r, long line, const std::string& detail = {}) {
        // The old count is tested, so only the first refusal for a reason leaves its detail.
        if (count[r]++ == 0) first_detail[r] = detail;
        if (lines[r].size() < LINES_SHOWN) lines[r].push_back(line);
    }
    long total() const {
        long n = 0;
        for (long c : count) n += c;
        return n;
    }
    void report() const {
        if (total() == 0) return;
        std::printf("lines not taken: %ld\n", total());
        for (int r = 0; r < REASON_COUNT; ++r) {
            if (count[r] == 0) continue;
            std::printf("  %ld: %s (line", count[r], REASON_TEXT[r]);
            if (count[r] > 1) std::printf("s");
            for (size_t k = 0; k < lines[r].size(); ++k)
                std::printf("%s %ld", k ? "," : "", lines[r][k]);
            if (count[r] > static_cast<long>(lines[r].size())) std::printf(", ...");
            std::printf(")");
            if (!first_detail[r].empty()) std::printf("; first: %s", first_detail[r].c_str());
            std::printf("\n");
        }
    }
};

// Strips spaces, tabs and carriage returns at both ends. In a blank string a runs up to b, and the
// result is empty.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

std::string char_detail(const KeyboardText& t) {
    if (t.bad_char == 0xFFFD) return "invalid UTF-8";
    return "\"" + describe_char(t.bad_char) + "\"";
}

// A list is read a line at a time, and never more than a full dictionary's
// list could hold (65,500 words with clues of 63 letters fit many times
// over), so that a huge or endless input ends with an error, not with all memory.
constexpr size_t MAX_LIST_BYTES = size_t{16} << 20;
// 65,536 bytes without the newline. It stops a file with no line breaks long before the limit for
// the whole list.
constexpr size_t MAX_LINE_BYTES = size_t{64} << 10;

enum class ListLine : uint8_t { OK, END, TOO_LONG, TOO_MUCH };

// Takes bytes straight from the stream buffer, so both limits are tested before a byte is stored.
// The caller keeps taken from call to call, as it counts the whole list, newlines included.
ListLine next_line(std::istream& in, std::string& out, uint64_t& taken) {
    out.clear();
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        // A last line without a newline still counts: "a\nb" gives "a", then "b", then END. After
        // a final newline there is nothing left, and no extra empty line appears.
        if (c == std::char_traits<char>::eof()) return out.empty() ? ListLine::END : ListLine::OK;
        if (++taken > MAX_LIST_BYTES) return ListLine::TOO_MUCH;
        if (c == '\n') return ListLine::OK;
        // Tested after the newline, so a line of exactly MAX_LINE_BYTES passes and one byte more
        // does not.
        if (out.size() >= MAX_LINE_BYTES) return ListLine::TOO_LONG;
        out += static_cast<char>(c);
    }
}

// Reads the list; lines with a fault go to refused, the others to entries.
bool read_list(const char* path, bool keep_yo, std::vector<Entry>& entries, Refusals& refused,
               long& lines_read) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "veldorankis-words: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::string raw;
    std::set<std::string> seen;
    long line = 0;
    uint64_t taken = 0;
    for (;;) {
        const ListLine got = next_line(in, raw, taken);
        if (got == ListLine::END) break;
        // Going over a limit fails the whole list instead of refusing one line. Entries gathered
        // so far stay in the vector, but the callers stop on false and do not use them.
        if (got != ListLine::OK) {
            std::fprintf(stderr,
                         got == ListLine::TOO_LONG
                             ? "veldorankis-words: %s: line %ld is over %zu bytes; a word list "
                               "holds a word and a short clue a line. Nothing was written.\n"
                             : "veldorankis-words: %s: the list goes on past line %ld, over %zu "
                               "bytes; no dictionary holds that much. Nothing was written.\n",
                         path, line + 1,
                         got == ListLine::TOO_LONG ? MAX_LINE_BYTES : MAX_LIST_BYTES);
            return false;
        }
        // Blank lines are counted too, so the reported numbers match those a text editor shows.
        ++line;
        // A byte order mark can only open the file; left in, it would become part of the first
        // word.
        if (line == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (trim(raw).empty()) continue;
        // Only the first tab separates. Without one, find gives npos, substr takes the whole line
        // as the word and the clue is empty.
        const size_t tab = raw.find('\t');
        const std::string word_text = trim(raw.substr(0, tab));
        const std::string clue_text = tab == std::string::npos ? "" : trim(raw.substr(tab + 1));

        const KeyboardText word = utf8_to_letter_codes(word_text, keep_yo);
        if (!word.ok) {
            refused.add(BAD_LETTER, line, char_detail(word) + " in \"" + word_text + "\"");
            continue;
        }
        // Counts letter codes, one byte a letter: "кот" is six bytes in UTF-8 but 3 here. This
        // check is what lets later code use length minus MIN_WORD_LENGTH as a section index.
        const size_t n = word.bytes.size();
        if (n < MIN_WORD_LENGTH || n > MAX_WORD_LENGTH) {
            refused.add(BAD_LENGTH, line, "\"" + word_text + "\"");
            continue;
        }
        KeyboardText clue = utf8_to_keyboard(clue_text, keep_yo);
        if (!clue.ok) {
            refused.add(BAD_CLUE_CHAR, line, char_detail(clue));
            continue;
        }
        // One byte of the record stays free, as clues are handed on as zero-terminated strings.
        if (clue.bytes.size() > CLUE_RECORD_SIZE - 1) {
            refused.add(LONG_CLUE, line, std::to_string(clue.bytes.size()) + " characters");
            continue;
        }
        // Stored with the capital the program shows it with anyway.
        if (!clue.bytes.empty()) {
            // The cast keeps bytes above 127 from turning negative. A result of 0 leaves the first
            // character as it was.
            const char c = normalise_letter(static_cast<unsigned char>(clue.bytes[0]), false);
            if (c != 0) clue.bytes[0] = c;
        }
        if (!seen.insert(word.bytes).second) {
            refused.add(REPEATED, line, "\"" + word_text + "\"");
            continue;
        }
        entries.push_back({word.bytes, clue.bytes, line});
    }
    lines_read = line;
    return true;
}

// words[s][i] and clues[s][i] belong together, so both vectors of a section must grow in step.
struct Stored {
    std::vector<std::string> words[SECTION_COUNT];
    std::vector<std::string> clues[SECTION_COUNT];
};

// Blocks a section needs for n words with room to grow: a quarter more, at
// least one block more; without room, just enough for n.
int64_t blocks_for(int s, int64_t n, bool room) {
    // Words do not cross a block's end in this count: the division drops the remainder.
    const int64_t per_block = BLOCK_SIZE / (s + MIN_WORD_LENGTH);
    int64_t slots = n;
    // With 10 words to a block and n = 45, the extra is max(12, 10) = 12, so 57 slots and 6
    // blocks; without room it is 45 slots and 5 blocks.
    if (room) slots += std::max<int64_t>((n + 3) / 4, per_block);
    // Rounds up to whole blocks. An empty section still gets one, which lay_out_blocks relies on
    // when it subtracts one.
    return std::max<int64_t>(1, (slots + per_block - 1) / per_block);
}

// Sums slots in whole blocks, not words, so the result can pass the limit while the number of
// words does not.
int64_t total_capacity(const int64_t (&blocks)[SECTION_COUNT]) {
    int64_t total = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) total += blocks[s] * (BLOCK_SIZE / (s + 3));
    return total;
}

// Capacities in blocks for the given word counts: with room if the total
// allows, else as tight as it gets; false when even that is too much.
bool plan_blocks(const int64_t (&counts)[SECTION_COUNT], int64_t (&blocks)[SECTION_COUNT]) {
    for (int s = 0; s < SECTION_COUNT; ++s) blocks[s] = blocks_for(s, counts[s], true);
    if (total_capacity(blocks) <= MAX_TOTAL_CAPACITY) return true;
    // On failure blocks keeps this tightest plan, and import_list quotes its capacity in the error
    // message.
    for (int s = 0; s < SECTION_COUNT; ++s) blocks[s] = blocks_for(s, counts[s], false);
    return total_capacity(blocks) <= MAX_TOTAL_CAPACITY;
}

// The sections of the new word file with these capacities in blocks.
DictionaryStatus lay_out_blocks(const int64_t (&blocks)[SECTION_COUNT]) {
    for (int s = 0; s < SECTION_COUNT; ++s) {
        // One block's slots fewer than planned are requested: 6 blocks of 10 words ask for 50, a
        // single block asks for 0. As blocks_for gives at least 1, this is never negative.
        const int64_t requested = (blocks[s] - 1) * (BLOCK_SIZE / (s + 3));
        if (lay_out_section(dictionary.sections, s, requested, today) > MAX_TOTAL_CAPACITY)
            return DictionaryStatus::TOO_MANY_WORDS;
    }
    return finish_new_word_file();
}

// A word goes to the end of its section; a full section takes none.
bool append_entry(const Entry& e) {
    // Needs a word of MIN_WORD_LENGTH to MAX_WORD_LENGTH letters, as read_list lets through; a
    // five-letter word goes to section 2.
    const int s = static_cast<int>(e.word.size()) - MIN_WORD_LENGTH;
    if (section_full(s)) return false;
    DictionarySection& sec = dictionary.sections[s];
    write_word(e.word.c_str(), s, sec.word_count);
    // A record never written holds whatever the file had there.
    if (dictionary.has_clues) write_clue(e.clue.c_str(), s, sec.word_count);
    // Raised after the writes, which use the old count as the index of the first free slot.
    ++sec.word_count;
    // sort_date is left alone, since appending does not sort the section.
    sec.change_date = today;
    return true;
}

// Stops at the first word without a slot; the ones before it are already in the open dictionary,
// so the callers that build new files abandon them on false.
bool append_all(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (!append_entry(e)) {
            std::fprintf(stderr, "veldorankis-words: no room left for %zu-letter words\n",
                         e.word.size());
            return false;
        }
    }
    return true;
}

// Creates the dictionary with these capacities and the entries in it;
// with_texts makes its .DSC. The word file takes its name only when complete.
bool create_with(const char* base, const int64_t (&blocks)[SECTION_COUNT], bool with_texts,
                 const std::vector<Entry>& entries) {
    // Each step runs only while st is OK, so the first failure is the one reported. The text file
    // comes before the words because append_entry writes clues only if has_clues is set.
    DictionaryStatus st = begin_new_dictionary(base);
    if (st == DictionaryStatus::OK) st = lay_out_blocks(blocks);
    if (st == DictionaryStatus::OK && with_texts && !create_new_text_file(false))
        st = DictionaryStatus::TEXT_FILE_FAILED;
    if (st == DictionaryStatus::OK && !append_all(entries)) st = DictionaryStatus::TOO_MANY_WORDS;
    crash_point("words-appended");
    // Follows the appending, which changes the word counts and dates held in memory.
    if (st == DictionaryStatus::OK && !write_catalogue())
        st = DictionaryStatus::CATALOGUE_WRITE_FAILED;
    if (st != DictionaryStatus::OK) {
        abandon_new_dictionary();
        // report_status prints the reason and gives 1, so the comparison makes this return false.
        return report_status(base, st) == 0;
    }
    if (!keep_new_dictionary()) return report_status(base, DictionaryStatus::CREATE_FAILED) == 0;
    close_dictionary_files();
    return true;
}

// Lays the open dictionary out anew with room for its words and the new
// ones: the words and clues it holds keep their order and its dates stay.
// The new pair replaces the old one only when complete, and a crash at any
// moment leaves the old pair or the new one (the next opening finishes).
bool rebuild_with(const char* base, const std::vector<Entry>& entries, bool with_texts,
                  int64_t (&counts)[SECTION_COUNT]) {
    // Everything is copied to memory before begin_relayout, because the steps after it change
    // dictionary.sections to describe the new layout.
    Stored old;
    DictionarySection dates[SECTION_COUNT];
    for (int s = 0; s < SECTION_COUNT; ++s) {
        dates[s] = dictionary.sections[s];
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            old.words[s].push_back(read_word(s, i));
            old.clues[s].push_back(dictionary.has_clues ? read_clue(s, i) : "");
        }
    }
    // Saved now, as has_clues is read again further down, when it has to speak for the new files.
    const bool had_texts = dictionary.has_clues;
    int64_t blocks[SECTION_COUNT];
    // The result needs no test: both callers have already planned the same counts with success.
    plan_blocks(counts, blocks);
    DictionaryStatus st = begin_relayout();
    if (st == DictionaryStatus::OK) st = lay_out_blocks(blocks);
    // A text file is made if either side has clues; words from a dictionary without one then get
    // empty clues.
    if (st == DictionaryStatus::OK && (with_texts || had_texts) && !create_new_text_file())
        st = DictionaryStatus::TEXT_FILE_FAILED;
    if (st != DictionaryStatus::OK) {
        abandon_new_dictionary();
        return report_status(base, st) == 0;
    }
    for (int s = 0; s < SECTION_COUNT; ++s) {
        for (size_t i = 0; i < old.words[s].size(); ++i) {
            write_word(old.words[s][i].c_str(), s, static_cast<int32_t>(i));
            if (dictionary.has_clues)
                write_clue(old.clues[s][i].c_str(), s, static_cast<int32_t>(i));
        }
        // Has to be set before append_all, which would otherwise start at the wrong slot and write
        // over the words just copied.
        dictionary.sections[s].word_count = static_cast<int16_t>(old.words[s].size());
        // The old dates go back before the new words are added, so only sections that receive a
        // word get today's change date.
        dictionary.sections[s].change_date = dates[s].change_date;
        dictionary.sections[s].sort_date = dates[s].sort_date;
    }
    if (!append_all(entries)) {
        abandon_new_dictionary();
        return false;
    }
    if (!commit_relayout()) {
        std::fprintf(stderr, "veldorankis-words: %s: the new layout cannot replace the old: %s\n",
                     base, std::strerror(errno));
        // Closed only after the message, since closing could change errno.
        close_dictionary_files();
        return false;
    }
    close_dictionary_files();
    return true;
}

} // namespace

int import_list(const char* list, const char* base, bool keep_yo) {
    std::vector<Entry> entries;
    Refusals refused;
    long lines = 0;
    // Read before the dictionary is opened, so a list that fails leaves the dictionary untouched.
    if (!read_list(list, keep_yo, entries, refused, lines)) return 1;

    const DictionaryStatus st = open_dictionary_files(base);
    const bool exists = st == DictionaryStatus::OK;
    // A missing word file is the one failure that goes on, to the creation of a new dictionary.
    if (!exists && st != DictionaryStatus::NO_WORD_FILE) return report_status(base, st);
    report_journal(base);
    if (exists) {
        // Compares exact letter codes, so with keep_yo a word with Ё and its twin with Е count as
        // two.
        std::set<std::string> present;
        for (int s = 0; s < SECTION_COUNT; ++s)
            for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i)
                present.insert(read_word(s, i));
        std::vector<Entry> fresh;
        for (Entry& e : entries) {
            // The stored word keeps its clue, even when the list gives another; replacing clues is
            // left to update_list.
            if (present.count(e.word))
                refused.add(ALREADY_THERE, e.line,
                            "\"" + letter_codes_to_utf8(e.word.c_str()) + "\"");
            else
                fresh.push_back(std::move(e));
        }
        // The entries moved to fresh are hollow now; the swap leaves only the words still to be
        // added.
        entries.swap(fresh);
    }

    bool with_clues = false;
    int64_t counts[SECTION_COUNT] = {};
    for (const Entry& e : entries) {
        with_clues = with_clues || !e.clue.empty();
        ++counts[e.word.size() - MIN_WORD_LENGTH];
    }
    // From here counts holds the final size of each section, stored and new words together, which
    // the limits and the plan need.
    if (exists)
        for (int s = 0; s < SECTION_COUNT; ++s) counts[s] += dictionary.sections[s].word_count;

    int64_t total = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        total += counts[s];
        // Checked before anything is written, as word_count is later narrowed to int16_t.
        if (counts[s] > MAX_SECTION_WORDS) {
            std::fprintf(stderr,
                         "veldorankis-words: %lld words of %d letters; a dictionary holds at most "
                         "%d words of one length. Nothing was written.\n",
                         static_cast<long long>(counts[s]), s + 3, MAX_SECTION_WORDS);
            close_dictionary_files();
            return 1;
        }
    }
    int64_t blocks[SECTION_COUNT];
    // Even a total within the limit can fail here, because each length takes whole blocks.
    if (!plan_blocks(counts, blocks)) {
        std::fprintf(stderr,
                     "veldorankis-words: %lld words need room for %lld in whole blocks; a "
                     "dictionary holds at most 65,500. Nothing was written.\n",
                     static_cast<long long>(total), static_cast<long long>(total_capacity(blocks)));
        close_dictionary_files();
        return 1;
    }

    std::printf("%s: %ld lines, %zu words to add\n", list, lines, entries.size());
    refused.report();

    if (!exists) {
        if (!create_with(base, blocks, with_clues, entries)) return 1;
        std::printf("%s: created with %zu words%s\n", base, entries.size(),
                    with_clues ? " and clues" : ", no clues");
        return 0;
    }

    // Tells whether the present files can take the words. Clues for a dictionary without a text
    // file rule that out, and so does one section too small: 95 stored and 6 new words do not fit
    // a capacity of 100.
    bool fits = !(with_clues && !dictionary.has_clues);
    for (int s = 0; s < SECTION_COUNT; ++s)
        if (counts[s] > section_capacity(s)) fits = false;
    // The plan in blocks is not used here: the words go into free slots of the existing layout.
    if (fits) {
        // On the disk before it is reported done.
        if (!append_all(entries) || !commit_dictionary() || !close_dictionary_files()) {
            std::fprintf(stderr, "veldorankis-words: %s: catalogue cannot be written\n", base);
            return 1;
        }
    } else if (!rebuild_with(base, entries, with_clues, counts)) {
        return 1;
    }
    std::printf("%s: %zu words appended%s\n", base, entries.size(),
                fits ? "" : " (laid out anew to make room)");
    return 0;
}

// ---- Shared with import --update (update.cpp) ----

bool read_word_list(const char* list, bool keep_yo, std::vector<ListEntry>& out) {
    // Entry is private to this file, so the records are read as Entry and moved over into the
    // shared ListEntry.
    std::vector<Entry> entries;
    Refusals refused;
    long lines = 0;
    // On false, out is as the caller gave it; on success the words are added behind what it
    // already holds.
    if (!read_list(list, keep_yo, entries, refused, lines)) return false;
    std::printf("%s: %ld lines, %zu words\n", list, lines, entries.size());
    refused.report();
    for (Entry& e : entries) out.push_back({std::move(e.word), std::move(e.clue), e.line});
    return true;
}

// Needs an open dictionary and words it does not hold yet, as nothing here looks for duplicates;
// update_list passes what new_words has filtered.
bool lay_out_anew_with(const char* base, const std::vector<ListEntry>& added, bool with_texts) {
    std::vector<Entry> entries;
    int64_t counts[SECTION_COUNT] = {};
    for (int s = 0; s < SECTION_COUNT; ++s) counts[s] = dictionary.sections[s].word_count;
    for (const ListEntry& e : added) {
        entries.push_back({e.word, e.clue, e.line});
        ++counts[e.word.size() - MIN_WORD_LENGTH];
    }
    int64_t blocks[SECTION_COUNT];
    // Run only for the check: rebuild_with gets the counts and plans the same blocks again.
    if (!plan_blocks(counts, blocks)) {
        std::fprintf(stderr,
                     "veldorankis-words: %s: the words do not fit a dictionary. Nothing "
                     "was written.\n",
                     base);
        // update_list returns at once on false, so the closing is done here.
        close_dictionary_files();
        return false;
    }
    return rebuild_with(base, entries, with_texts, counts);
}
