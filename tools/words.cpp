// veldorankis-words: dictionaries to and from UTF-8 word lists.
//
//   import [--keep-yo] LIST BASE   LIST of "word<TAB>clue" lines into BASE.WRD/.DSC
//   export BASE [OUT]              BASE as such a list (standard output without OUT)
//   stats BASE                     words and room per length
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/cyrillic.h"
#include "dictionary/dictionary_file.h"
#include "platform/files.h"
#include "shell/letters.h"
#include "shell/program_state.h"

namespace {

const char* const USAGE =
    "usage: veldorankis-words [--date YYYY-MM-DD] import [--keep-yo] LIST BASE\n"
    "       veldorankis-words export BASE [OUT]\n"
    "       veldorankis-words stats BASE\n"
    "LIST holds one word a line, optionally followed by a tab and its clue (UTF-8).\n"
    "BASE is a dictionary's name without extension: BASE.WRD and BASE.DSC.\n"
    "Import creates BASE or appends to it; Ё is read as Е unless --keep-yo.\n"
    "--date stamps changes with that date instead of today's.\n";

constexpr int LINES_SHOWN = 5;

// tm_year counts from 1900 and tm_mon from 0, hence the two additions. main calls this before it
// reads the options, so that --date can replace the result.
void set_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    today.year = static_cast<uint16_t>(local.tm_year + 1900);
    today.day = static_cast<uint8_t>(local.tm_mday);
    today.month = static_cast<uint8_t>(local.tm_mon + 1);
}

// Called by the dictionary code when a single record fails. It never returns, which is why the
// loops below read and write records without checking each one.
[[noreturn]] void record_failure(DictionaryFailure failure) {
    const char* what = failure == DictionaryFailure::WORD_READ    ? "read a word"
                       : failure == DictionaryFailure::WORD_WRITE ? "write a word"
                       : failure == DictionaryFailure::CLUE_READ  ? "read a clue"
                                                                  : "write a clue";
    std::fprintf(stderr, "veldorankis-words: could not %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

// Finishes a message that begins with the dictionary's name. The return after the switch answers
// for a status that has no case here.
const char* status_text(DictionaryStatus st) {
    switch (st) {
    case DictionaryStatus::OK: return "ok";
    case DictionaryStatus::NO_WORD_FILE: return "no such dictionary";
    case DictionaryStatus::OPEN_FAILED: return "cannot be opened for update";
    case DictionaryStatus::NOT_A_DICTIONARY: return "is no dictionary (no \"Words\" signature)";
    case DictionaryStatus::CATALOGUE_READ_FAILED: return "its catalogue cannot be read";
    case DictionaryStatus::CREATE_FAILED: return "cannot be created";
    case DictionaryStatus::TOO_MANY_WORDS: return "would hold more than 65,500 words";
    case DictionaryStatus::CATALOGUE_WRITE_FAILED: return "its catalogue cannot be written";
    case DictionaryStatus::TEXT_FILE_FAILED: return "its text file cannot be created";
    }
    return "failed";
}

std::string date_text(const DateStamp& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", d.year, d.month, d.day);
    return buf;
}

// ---- Import ----

enum Reason {
    BAD_LETTER,
    BAD_LENGTH,
    BAD_CLUE_CHAR,
    LONG_CLUE,
    REPEATED,
    ALREADY_THERE,
    REASON_COUNT
};

// Indexed by Reason, so the texts must stand in the enum's order. The figures in them are written
// by hand and must follow the word length limits and CLUE_RECORD_SIZE if those change.
const char* const REASON_TEXT[REASON_COUNT] = {
    "a character that is no Russian letter in the word",
    "a word outside 3..13 letters",
    "a clue character the Russian keyboard has no key for",
    "a clue over 63 characters",
    "a word given twice in the list",
    "a word already in the dictionary",
};

// One accepted line of the list, already converted to the dictionary's own codes, so that
// word.size() is the number of letters and picks the section.
struct Entry {
    std::string word; // letter codes
    std::string clue; // keyboard bytes, empty for none
    // Kept because a word already in the dictionary is found only after the whole list has been
    // read, and the report still has to name its line.
    long line = 0;
};

// Collects the lines not taken, by reason. The count is complete, but only the first LINES_SHOWN
// line numbers and the detail of the first line are kept, so a long faulty list stays cheap to
// hold and short to report.
struct Refusals {
    long count[REASON_COUNT] = {};
    std::vector<long> lines[REASON_COUNT];
    std::string first_detail[REASON_COUNT];

    void add(Reason r, long line, const std::string& detail = {}) {
        // The count before the increment is tested, so the detail is stored for the first line of
        // a reason and later ones are dropped.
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

// Strips spaces, tabs and carriage returns at both ends. In a string of nothing else a runs up to
// b, and the result is empty.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// For a text whose conversion failed: bad_char is the character that stopped it, and U+FFFD there
// stands for bytes that do not decode.
std::string char_detail(const KeyboardText& t) {
    if (t.bad_char == 0xFFFD) return "invalid UTF-8";
    return "\"" + describe_char(t.bad_char) + "\"";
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
    // Holds the words of accepted lines only. A word whose first line was refused for its clue can
    // therefore still be taken from a later line.
    std::set<std::string> seen;
    long line = 0;
    while (std::getline(in, raw)) {
        // Blank lines are counted too, so the numbers reported match those an editor shows.
        ++line;
        // A UTF-8 byte order mark would otherwise become part of the first word and have that line
        // refused.
        if (line == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (trim(raw).empty()) continue;
        // Only the first tab divides the line. Without one, substr(0, npos) gives the whole line
        // as the word and the clue stays empty.
        const size_t tab = raw.find('\t');
        const std::string word_text = trim(raw.substr(0, tab));
        const std::string clue_text = tab == std::string::npos ? "" : trim(raw.substr(tab + 1));

        // The checks run in order and each ends in continue, so a line with several faults is
        // counted once, under the first of them.
        const KeyboardText word = utf8_to_letter_codes(word_text, keep_yo);
        if (!word.ok) {
            refused.add(BAD_LETTER, line, char_detail(word) + " in \"" + word_text + "\"");
            continue;
        }
        // Counted in letter codes, not in bytes of the list: a Russian word of 3 letters takes 6
        // bytes in UTF-8 but has n = 3 and is accepted.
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
        // Measured after conversion, so a Russian letter counts once here although it takes two
        // bytes in the list.
        if (clue.bytes.size() > CLUE_RECORD_SIZE - 1) {
            refused.add(LONG_CLUE, line, std::to_string(clue.bytes.size()) + " characters");
            continue;
        }
        // Stored with the capital the program shows it with anyway.
        if (!clue.bytes.empty()) {
            // The cast keeps codes above 127 from turning negative where char is signed. A result
            // of 0 leaves the first character as it is.
            const char c = normalise_letter(static_cast<unsigned char>(clue.bytes[0]), false);
            if (c != 0) clue.bytes[0] = c;
        }
        // Compared after conversion, so without --keep-yo "ёлка" and "елка" are the same word and
        // the second is refused. The first line with a word wins, along with its clue.
        if (!seen.insert(word.bytes).second) {
            refused.add(REPEATED, line, "\"" + word_text + "\"");
            continue;
        }
        entries.push_back({word.bytes, clue.bytes, line});
    }
    lines_read = line;
    return true;
}

// The whole dictionary in memory while its files are replaced. Index i of a section is the record
// number, and words and clues run in parallel.
struct Stored {
    std::vector<std::string> words[SECTION_COUNT];
    std::vector<std::string> clues[SECTION_COUNT];
};

// Blocks a section needs for n words with room to grow: a quarter more, at
// least one block more; without room, just enough for n.
int64_t blocks_for(int s, int64_t n, bool room) {
    // Whole words that fit in a block; the remainder of the block stays unused, which is why room
    // is always reckoned in blocks.
    const int64_t per_block = BLOCK_SIZE / (s + MIN_WORD_LENGTH);
    int64_t slots = n;
    if (room) slots += std::max<int64_t>((n + 3) / 4, per_block);
    // Rounds up to whole blocks. With 100 words to a block, n = 1000 with room gives 1000 + 250 =
    // 1250 slots and 13 blocks, without room 10. An empty section still gets one block.
    return std::max<int64_t>(1, (slots + per_block - 1) / per_block);
}

// The sum is in words, not bytes: each section's blocks times the words of its length (s + 3) that
// fit in one.
int64_t total_capacity(const int64_t (&blocks)[SECTION_COUNT]) {
    int64_t total = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) total += blocks[s] * (BLOCK_SIZE / (s + 3));
    return total;
}

// Capacities in blocks for the given word counts: with room if the total
// allows, else as tight as it gets; false when even that is too much.
bool plan_blocks(const int64_t (&counts)[SECTION_COUNT], int64_t (&blocks)[SECTION_COUNT]) {
    // The roomy plan is all or nothing: if its total is over the limit, every section is planned
    // tight, not just the large ones. When that fails too, blocks keeps the tight plan, and the
    // caller quotes its capacity in the message.
    for (int s = 0; s < SECTION_COUNT; ++s) blocks[s] = blocks_for(s, counts[s], true);
    if (total_capacity(blocks) <= MAX_TOTAL_CAPACITY) return true;
    for (int s = 0; s < SECTION_COUNT; ++s) blocks[s] = blocks_for(s, counts[s], false);
    return total_capacity(blocks) <= MAX_TOTAL_CAPACITY;
}

// Creates a dictionary with these capacities; with_texts makes its .DSC.
bool create_laid_out(const char* base, const int64_t (&blocks)[SECTION_COUNT], bool with_texts) {
    // Each step runs only while st is OK, so any failure falls through to the single clean-up
    // below. On success the new dictionary is the open one, with sections ready for append_entry.
    DictionaryStatus st = begin_new_dictionary(base);
    if (st == DictionaryStatus::OK) {
        for (int s = 0; s < SECTION_COUNT; ++s) {
            // Asks for one block less than planned: 13 blocks of 100 words make a request of 1200,
            // a single block a request of 0.
            const int64_t requested = (blocks[s] - 1) * (BLOCK_SIZE / (s + 3));
            if (lay_out_section(dictionary.sections, s, requested, today) > MAX_TOTAL_CAPACITY) {
                st = DictionaryStatus::TOO_MANY_WORDS;
                break;
            }
        }
    }
    if (st == DictionaryStatus::OK) st = finish_new_word_file();
    if (st == DictionaryStatus::OK && with_texts && !create_new_text_file())
        st = DictionaryStatus::TEXT_FILE_FAILED;
    // The new files are given up before the message is printed; keep_new_dictionary is reached
    // only when every step has succeeded.
    if (st != DictionaryStatus::OK) {
        abandon_new_dictionary();
        std::fprintf(stderr, "veldorankis-words: %s: %s\n", base, status_text(st));
        return false;
    }
    keep_new_dictionary();
    return true;
}

// Adds the entry behind the last word of its section, so a word of 5 letters goes to section 2.
// The caller must have made sure there is room, as nothing is checked here. The count goes up
// after both writes, so it never covers a record that was not written.
void append_entry(const Entry& e) {
    const int s = static_cast<int>(e.word.size()) - MIN_WORD_LENGTH;
    DictionarySection& sec = dictionary.sections[s];
    write_word(e.word.c_str(), s, sec.word_count);
    // A record never written holds whatever the file had there.
    if (dictionary.has_clues) write_clue(e.clue.c_str(), s, sec.word_count);
    ++sec.word_count;
    sec.change_date = today;
}

// Keeps the slash, so a name can be appended directly: "data/WORDS.WRD" gives "data/". A path
// without a slash gives an empty string, and the result stays relative.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Lays the dictionary out anew with room for its words and the new ones:
// the words and clues it holds keep their order and its dates stay; the new
// files replace the old ones only when complete.
bool rebuild_with(const char* base, const std::vector<Entry>& entries, bool with_texts,
                  int64_t (&counts)[SECTION_COUNT]) {
    // Expects the old dictionary to be open and counts to include both old and new words.
    // Everything is read into memory first, because the old and the new dictionary take turns in
    // the one global dictionary.
    Stored old;
    DictionarySection dates[SECTION_COUNT];
    for (int s = 0; s < SECTION_COUNT; ++s) {
        dates[s] = dictionary.sections[s];
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            old.words[s].push_back(read_word(s, i));
            old.clues[s].push_back(dictionary.has_clues ? read_clue(s, i) : "");
        }
    }
    // Noted before closing, since the global is about to describe the new files. A dictionary that
    // had clues keeps its text file even if no new word brings one.
    const bool had_texts = dictionary.has_clues;
    char word_path[128], text_path[128];
    word_file_name(base, word_path);
    text_file_name(word_path, text_path);
    const std::string old_word = resolve_file_name(word_path);
    const std::string old_text = resolve_file_name(text_path);
    close_dictionary_files();
    detach_text_file();

    int64_t blocks[SECTION_COUNT];
    // The result needs no check: import_list has already planned the same counts and stopped if
    // they did not fit.
    plan_blocks(counts, blocks);
    // A name of its own without a dot, so that its text file is its own too.
    std::string name = old_word.substr(folder_of(old_word).size());
    // "data/WORDS.WRD" becomes "WORDS" here and "data/WORDS~import" below. The temporary files lie
    // in the folder of the old ones, so the final rename does not have to cross file systems.
    name = name.substr(0, name.find('.'));
    const std::string temp = folder_of(old_word) + name + "~import";
    if (!create_laid_out(temp.c_str(), blocks, with_texts || had_texts)) return false;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        for (size_t i = 0; i < old.words[s].size(); ++i) {
            write_word(old.words[s][i].c_str(), s, static_cast<int32_t>(i));
            if (dictionary.has_clues)
                write_clue(old.clues[s][i].c_str(), s, static_cast<int32_t>(i));
        }
        // Set by hand instead of through append_entry, which would stamp today's date on words
        // that are not new. It must precede the new entries, because append_entry writes at
        // word_count and would otherwise overwrite the old words from record 0.
        dictionary.sections[s].word_count = static_cast<int16_t>(old.words[s].size());
        dictionary.sections[s].change_date = dates[s].change_date;
        dictionary.sections[s].sort_date = dates[s].sort_date;
    }
    // Sections that receive a word get today's change date here; the others keep the one just
    // restored.
    for (const Entry& e : entries) append_entry(e);
    const bool texts = dictionary.has_clues;
    // Closing writes the catalogue with the final counts, so it has to succeed before the old
    // files are replaced.
    if (!close_dictionary_files()) {
        std::fprintf(stderr, "veldorankis-words: %s: catalogue cannot be written\n", temp.c_str());
        return false;
    }
    detach_text_file();
    if (std::rename((temp + ".WRD").c_str(), old_word.c_str()) != 0 ||
        (texts && std::rename((temp + ".DSC").c_str(), old_text.c_str()) != 0)) {
        std::fprintf(stderr, "veldorankis-words: cannot replace %s: %s\n", old_word.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

// Reads and checks the whole list, then takes one of three ways: creates the dictionary, appends
// in place, or rebuilds it with more room. All limits are checked before the first write, so the
// refusals above that point leave the files alone.
int import_list(const char* list, const char* base, bool keep_yo) {
    std::vector<Entry> entries;
    Refusals refused;
    long lines = 0;
    if (!read_list(list, keep_yo, entries, refused, lines)) return 1;

    const DictionaryStatus st = open_dictionary_files(base);
    const bool exists = st == DictionaryStatus::OK;
    // A missing dictionary is no error here, as import then creates it; any other status ends the
    // import.
    if (!exists && st != DictionaryStatus::NO_WORD_FILE) {
        std::fprintf(stderr, "veldorankis-words: %s: %s\n", base, status_text(st));
        return 1;
    }
    if (exists) {
        std::set<std::string> present;
        for (int s = 0; s < SECTION_COUNT; ++s)
            for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i)
                present.insert(read_word(s, i));
        std::vector<Entry> fresh;
        // Entries are moved, not copied, into fresh; a refused one is left in place so that its
        // word can still be printed.
        for (Entry& e : entries) {
            if (present.count(e.word))
                refused.add(ALREADY_THERE, e.line,
                            "\"" + letter_codes_to_utf8(e.word.c_str()) + "\"");
            else
                fresh.push_back(std::move(e));
        }
        entries.swap(fresh);
    }

    bool with_clues = false;
    int64_t counts[SECTION_COUNT] = {};
    for (const Entry& e : entries) {
        // Set only by the new entries. It decides whether a text file is made for a new
        // dictionary, or added to one that has none.
        with_clues = with_clues || !e.clue.empty();
        ++counts[e.word.size() - MIN_WORD_LENGTH];
    }
    // From here on counts holds what each section would contain after the import, not just what is
    // added.
    if (exists)
        for (int s = 0; s < SECTION_COUNT; ++s) counts[s] += dictionary.sections[s].word_count;

    int64_t total = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        total += counts[s];
        if (counts[s] > MAX_SECTION_WORDS) {
            std::fprintf(stderr,
                         "veldorankis-words: %lld words of %d letters; a dictionary holds at most "
                         "%d words of one length. Nothing was written.\n",
                         static_cast<long long>(counts[s]), s + 3, MAX_SECTION_WORDS);
            close_dictionary_files();
            return 1;
        }
    }
    // Used to create a new dictionary and for the message; a rebuild works out its own plan from
    // the same counts.
    int64_t blocks[SECTION_COUNT];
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
        if (!create_laid_out(base, blocks, with_clues)) return 1;
        for (const Entry& e : entries) append_entry(e);
        if (!close_dictionary_files()) {
            std::fprintf(stderr, "veldorankis-words: %s: catalogue cannot be written\n", base);
            return 1;
        }
        std::printf("%s: created with %zu words%s\n", base, entries.size(),
                    with_clues ? " and clues" : ", no clues");
        return 0;
    }

    // New clues need a text file, and append_entry would silently drop them without one, so that
    // case goes to the rebuild even if every word has room.
    bool fits = !(with_clues && !dictionary.has_clues);
    for (int s = 0; s < SECTION_COUNT; ++s)
        if (counts[s] > section_capacity(s)) fits = false;
    if (fits) {
        for (const Entry& e : entries) append_entry(e);
        if (!close_dictionary_files()) {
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

// ---- Export and statistics ----

int open_existing(const char* base) {
    // Returns 0 with the dictionary open, or 1 after telling why not, which the callers pass on as
    // the exit status.
    const DictionaryStatus st = open_dictionary_files(base);
    if (st != DictionaryStatus::OK) {
        std::fprintf(stderr, "veldorankis-words: %s: %s\n", base, status_text(st));
        return 1;
    }
    return 0;
}

int export_list(const char* base, const char* out_path) {
    // The dictionary is opened before the output file is truncated, so a mistyped BASE does not
    // empty an existing list.
    if (open_existing(base)) return 1;
    std::ofstream file;
    if (out_path) {
        file.open(out_path, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "veldorankis-words: cannot write %s: %s\n", out_path,
                         std::strerror(errno));
            close_dictionary_files();
            return 1;
        }
    }
    std::ostream& out = out_path ? static_cast<std::ostream&>(file) : std::cout;
    size_t unreadable = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        // The list comes out by word length and, within a length, in the order of the records;
        // nothing is sorted.
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            std::string line = letter_codes_to_utf8(read_word(s, i));
            if (dictionary.has_clues) {
                size_t bad = 0;
                const std::string clue = keyboard_to_utf8(read_clue(s, i), &bad);
                unreadable += bad;
                // A word without a clue gets no tab, so the line has the form import reads.
                if (!clue.empty()) line += "\t" + clue;
            }
            out << line << '\n';
        }
    }
    // Buffered output may fail only when it is flushed, so this comes before the stream is tested.
    // The stream remembers earlier failures, and one test at the end covers every line.
    out.flush();
    close_dictionary_files();
    if (unreadable)
        std::fprintf(stderr,
                     "veldorankis-words: %zu characters without a reading written as U+FFFD\n",
                     unreadable);
    if (!out) {
        std::fprintf(stderr, "veldorankis-words: write failed\n");
        return 1;
    }
    return 0;
}

// Prints a row for each word length and then the totals. A missing text file is reported as such,
// apart from a text file in which no word has a clue.
int show_stats(const char* base) {
    if (open_existing(base)) return 1;
    int64_t words = 0, room = 0, clued = 0;
    std::printf("length  words  capacity  changed     sorted\n");
    for (int s = 0; s < SECTION_COUNT; ++s) {
        const DictionarySection& sec = dictionary.sections[s];
        std::printf("%6d %6d %9d  %s  %s\n", s + 3, sec.word_count, section_capacity(s),
                    date_text(sec.change_date).c_str(), date_text(sec.sort_date).c_str());
        words += sec.word_count;
        room += section_capacity(s);
        if (dictionary.has_clues)
            for (int32_t i = 0; i < sec.word_count; ++i)
                if (read_clue(s, i)[0]) ++clued;
    }
    std::printf(" total %6lld %9lld\n", static_cast<long long>(words),
                static_cast<long long>(room));
    if (dictionary.has_clues)
        std::printf("clues: %lld of %lld words\n", static_cast<long long>(clued),
                    static_cast<long long>(words));
    else
        std::printf("clues: none (no text file)\n");
    close_dictionary_files();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The date and the failure handler are set before any command can open a dictionary: appended
    // sections are stamped with today, and a failed record must find its handler.
    set_today();
    set_dictionary_failure_handler(record_failure);
    std::vector<std::string> args(argv + 1, argv + argc);
    bool keep_yo = false;
    // Options may stand anywhere among the arguments. Each is erased once read and erase returns
    // the next position, so only a plain argument advances the iterator; what remains is the
    // command and its names.
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--keep-yo") {
            keep_yo = true;
            it = args.erase(it);
        } else if (*it == "--date" && it + 1 != args.end()) {
            unsigned y = 0, m = 0, d = 0;
            if (std::sscanf(it[1].c_str(), "%4u-%2u-%2u", &y, &m, &d) != 3 || m < 1 || m > 12 ||
                d < 1 || d > 31) {
                std::fprintf(stderr, "veldorankis-words: bad date %s\n", it[1].c_str());
                return 2;
            }
            // The fields go in the order year, day, month, unlike the text that was read:
            // 2024-03-09 is passed as 2024, 9, 3.
            today = DateStamp{static_cast<uint16_t>(y), static_cast<uint8_t>(d),
                              static_cast<uint8_t>(m)};
            it = args.erase(it, it + 2);
        } else if (*it == "--help" || *it == "-h") {
            // Help that was asked for goes to standard output with status 0; the same text after a
            // wrong call goes to standard error with status 2.
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            ++it;
        }
    }
    // A command is recognised only with its exact number of arguments; anything else falls through
    // to the usage text.
    if (args.size() == 3 && args[0] == "import")
        return import_list(args[1].c_str(), args[2].c_str(), keep_yo);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "export")
        return export_list(args[1].c_str(), args.size() == 3 ? args[2].c_str() : nullptr);
    if (args.size() == 2 && args[0] == "stats") return show_stats(args[1].c_str());
    std::fputs(USAGE, stderr);
    return 2;
}
