// Sorting a shuffled section of 30,000 five-letter words with texts, headless
// with sound off, against std::sort of the same words in memory.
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

    std::vector<std::string> plain = words;
    const auto t1 = Clock::now();
    std::sort(plain.begin(), plain.end(), [](const std::string& a, const std::string& b) {
        return compare_words(a.c_str(), b.c_str()) < 0;
    });
    const double in_memory = seconds_since(t1);

    // The files hold the order std::sort found, every word with its own text.
    bool right = y != 0 && dictionary.sections[SECTION].word_count == WORDS;
    for (int32_t i = 0; right && i < WORDS; ++i) {
        right = plain[static_cast<size_t>(i)] == read_word(SECTION, i);
        right = right && ("Text of " + plain[static_cast<size_t>(i)]) == read_clue(SECTION, i);
    }
    close_dictionary_files();
    std::filesystem::remove_all(dir);

    std::printf("sorting %d shuffled words of %d letters with texts, headless, sound off\n", WORDS,
                LENGTH);
    std::printf("sort of the section: %.3f s (target < 2 s); std::sort in memory: %.4f s; "
                "ratio %.1f\n",
                program, in_memory, program / in_memory);
    if (!right) std::printf("the sorted section is wrong\n");
    return right ? 0 : 1;
}
