// Sorting a shuffled section of 30,000 five-letter words with texts, headless
// with sound off, against std::sort of the same records (word and 64-byte
// text) in memory. The sort's one write of the section to the files is timed
// apart: the same change committed again on its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "data/collation.h"
#include "devices/screen.h"
#include "dictionary/compare_words.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_operations.h"
#include "shell/program_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int SECTION = 2; // five letters
constexpr int LENGTH = SECTION + MIN_WORD_LENGTH;
constexpr int32_t WORDS = 30000;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / "veldorankis-bench-sort";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "WORDS").string();

    // Distinct words, shuffled: word n spells n in the 33 letter codes.
    std::vector<std::string> words;
    for (int32_t n = 0; n < WORDS; ++n) {
        std::string w(LENGTH, 'A');
        int32_t v = n * 7919 % (33 * 33 * 33 * 33);
        for (int c = LENGTH - 1; c >= 0; --c, v /= 33) w[c] = COLLATION_ORDER[v % 33];
        words.push_back(w);
    }
    std::mt19937 rng(12345);
    std::shuffle(words.begin(), words.end(), rng);

    int64_t requested[SECTION_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    requested[SECTION] = WORDS;
    today = DateStamp{2026, 15, 1};
    if (create_dictionary_files(base.c_str(), requested) != DictionaryStatus::OK) {
        std::fprintf(stderr, "cannot create %s\n", base.c_str());
        return 1;
    }
    for (int32_t i = 0; i < WORDS; ++i) {
        write_word(words[static_cast<size_t>(i)].c_str(), SECTION, i);
        write_clue(("text of " + words[static_cast<size_t>(i)]).c_str(), SECTION, i);
    }
    dictionary.sections[SECTION].word_count = static_cast<int16_t>(WORDS);
    close_dictionary_files();
    detach_text_file();
    if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK || !dictionary.has_clues)
        return 1;

    // The sort as the menu runs it, polling for Esc before every comparison.
    install_bench_machine("wait 36000000 wait 36000000 wait 36000000");
    set_graphics_mode(1);
    install_glyph_table(own_glyph_table, 8, 32);
    sound_on = false;
    const auto t0 = Clock::now();
    const int y = sort_section(SECTION, 35);
    const double program = seconds_since(t0);
    set_machine(nullptr);

    // Like with like: each word with its text, as the files hold them.
    struct Record {
        char word[MAX_WORD_LENGTH + 1];
        char text[CLUE_RECORD_SIZE];
    };
    std::vector<Record> records(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        std::snprintf(records[i].word, sizeof records[i].word, "%s", words[i].c_str());
        std::snprintf(records[i].text, sizeof records[i].text, "text of %s", words[i].c_str());
    }
    const auto t1 = Clock::now();
    std::sort(records.begin(), records.end(),
              [](const Record& a, const Record& b) { return compare_words(a.word, b.word) < 0; });
    const double in_memory = seconds_since(t1);
    std::vector<std::string> plain;
    for (const Record& r : records) plain.push_back(r.word);

    // The files hold the order std::sort found, every word with its own text.
    bool right = y != 0 && dictionary.sections[SECTION].word_count == WORDS;
    for (int32_t i = 0; right && i < WORDS; ++i) {
        right = plain[static_cast<size_t>(i)] == read_word(SECTION, i);
        right = right && ("Text of " + plain[static_cast<size_t>(i)]) == read_clue(SECTION, i);
    }

    // The write of the sorted section on its own: every word and text again.
    DictionaryChange change;
    for (int32_t i = 0; i < WORDS; ++i) {
        change.set_word(SECTION, i, plain[static_cast<size_t>(i)].c_str());
        change.set_clue(SECTION, i, ("Text of " + plain[static_cast<size_t>(i)]).c_str());
    }
    const auto t2 = Clock::now();
    const bool written = commit_change(change);
    const double writes = seconds_since(t2);
    right = right && written;
    close_dictionary_files();
    std::filesystem::remove_all(dir);

    const double sort_only = std::max(0.0, program - writes);
    std::printf("sorting %d shuffled words of %d letters with texts, headless, sound off\n", WORDS,
                LENGTH);
    std::printf("whole sort: %.3f s (target < 2 s: %s); of it the files' write %.3f s, "
                "the sort itself %.3f s\n",
                program, program < 2 ? "met" : "MISSED", writes, sort_only);
    std::printf("std::sort of the same records in memory: %.4f s; sort itself / std::sort %.1f\n",
                in_memory, sort_only / in_memory);
    if (!right) std::printf("the sorted section is wrong\n");
    return right ? 0 : 1;
}
