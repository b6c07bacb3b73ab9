// Reading a 30,000-word section in index order and searching it by mask,
// against a plain scan of the same bytes in memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench_machine.h"
#include "devices/keyboard.h"
#include "devices/screen.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/word_mask.h"
#include "shell/program_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int SECTION = 2; // five letters
constexpr int LENGTH = SECTION + MIN_WORD_LENGTH;
// Must fit an int16_t (at most 32,767), because the section's word_count is set from it through a
// cast to that type.
constexpr int32_t WORDS = 30000;
constexpr int RUNS = 200;
// As long as LENGTH, the length given to word_fits_mask along with it.
const char MASK[] = "=A-=-";

// Keeps the shortest of RUNS calls, so that a run disturbed by other work on the machine does not
// count. Since f is called RUNS times, it has to reset its own counters.
template <typename F> double best_us(F&& f) {
    double best = 1e18;
    for (int r = 0; r < RUNS; ++r) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return best;
}

// What a caller does with each word it reads, kept out of line in both
// scans so that neither can skip producing the word.
[[gnu::noinline]] unsigned use_word(const char* w) {
    // The sum depends on each letter and on its place; unsigned arithmetic lets it wrap
    // harmlessly. The word must end in a zero byte.
    unsigned sum = 0;
    while (*w) sum = sum * 31 + static_cast<unsigned char>(*w++);
    return sum;
}

} // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / "veldorankis-bench-dictionary";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "WORDS").string();

    int64_t requested[SECTION_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    requested[SECTION] = WORDS;
    if (create_dictionary_files(base.c_str(), requested) != DictionaryStatus::OK) {
        std::fprintf(stderr, "cannot create %s\n", base.c_str());
        return 1;
    }
    // A fixed seed gives the same words in every run. Words may repeat, and nothing below needs
    // them distinct.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < WORDS; ++i) {
        char w[LENGTH + 1];
        for (int c = 0; c < LENGTH; ++c) {
            // The letter comes from bits 16 and up, because the low bits of such a generator
            // repeat after short periods. A shifted value of 27 gives 27 % 26 = 1, the letter B.
            seed = seed * 1103515245u + 12345u;
            w[c] = static_cast<char>('A' + (seed >> 16) % 26);
        }
        w[LENGTH] = 0;
        write_word(w, SECTION, i);
    }
    // The count is set by hand, while the files are still open; they are then closed and opened
    // again, so the reads are timed on a freshly opened dictionary.
    dictionary.sections[SECTION].word_count = static_cast<int16_t>(WORDS);
    close_dictionary_files();
    detach_text_file();
    if (open_dictionary_files(base.c_str()) != DictionaryStatus::OK) return 1;
    detach_text_file(); // words only: the list shows no texts

    // The same bytes, scanned plainly.
    std::ifstream in(base + ".WRD", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    const DictionarySection sec = dictionary.sections[SECTION];
    // Walks the section block by block: word k of block b begins at b * BLOCK_SIZE + k * LENGTH,
    // and bytes left over at a block's end are passed over. Both loops test i, so the scan stops
    // inside the last block if that one is only partly used.
    auto plain_scan = [&](auto&& visit) {
        char w[LENGTH + 1];
        int32_t i = 0;
        for (size_t b = sec.first_block; i < WORDS; ++b)
            for (int k = 0; k < sec.words_per_block && i < WORDS; ++k, ++i) {
                std::memcpy(w, file.data() + b * BLOCK_SIZE + static_cast<size_t>(k) * LENGTH,
                            LENGTH);
                // Words lie side by side in the block with no terminator, so each is copied out
                // and ended here before use_word sees it.
                w[LENGTH] = 0;
                visit(w);
            }
    };

    // Storing the sums in a volatile keeps the compiler from dropping the scans as unused work.
    volatile unsigned sink = 0;
    const double plain_read = best_us([&] {
        unsigned sum = 0;
        plain_scan([&](const char* w) { sum += use_word(w); });
        sink = sink + sum;
    });
    const double program_read = best_us([&] {
        unsigned sum = 0;
        // Each word is used before the next read_word call, so no returned pointer is kept across
        // calls.
        for (int32_t k = 0; k < WORDS; ++k) sum += use_word(read_word(SECTION, k));
        sink = sink + sum;
    });
    unsigned plain_hits = 0, program_hits = 0;
    const double plain_mask = best_us([&] {
        // Reset on each run; otherwise the count would grow to RUNS times the real number of
        // matches.
        plain_hits = 0;
        plain_scan([&](const char* w) { plain_hits += word_fits_mask(MASK, w, LENGTH); });
    });
    const double program_mask = best_us([&] {
        program_hits = 0;
        for (int32_t k = 0; k < WORDS; ++k)
            program_hits += word_fits_mask(MASK, read_word(SECTION, k), LENGTH);
    });

    unsigned none_hits = 0;
    const double plain_none = best_us([&] {
        none_hits = 0;
        plain_scan([&](const char* w) { none_hits += word_fits_mask("ZZZZZ", w, LENGTH); });
    });

    // The menu entry itself, headless: a mask with no match, its message, Escape.
    double search = 1e18;
    // A tenth of the runs, 20 here. The key script is installed anew for each, and this setup
    // stays outside the timed part.
    for (int r = 0; r < RUNS / 10; ++r) {
        install_bench_machine("\"ZZZZZ\" Enter Space Esc");
        set_graphics_mode(1);
        install_glyph_table(own_glyph_table, 8, 32);
        sound_on = false;
        const auto t0 = Clock::now();
        try {
            mask_search();
        } catch (const ScriptDone&) {
        }
        // Taken after the catch, so the time is right whether the search returns or the end of the
        // script throws out of it.
        search =
            std::min(search, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    set_machine(nullptr);

    std::printf("section of %d words of %d letters (best of %d runs)\n", WORDS, LENGTH, RUNS);
    std::printf("read in index order: %.1f us, plain scan %.1f us, ratio %.2f\n", program_read,
                plain_read, program_read / plain_read);
    std::printf("mask %s (%u matches): %.1f us, plain scan %.1f us (%u), ratio %.2f\n", MASK,
                program_hits, program_mask, plain_mask, plain_hits, program_mask / plain_mask);
    std::printf(
        "mask search entry, ZZZZZ (%u matches) with its prompt and message, headless: %.1f us, "
        "plain scan %.1f us, ratio %.2f\n",
        none_hits, search, plain_none, search / plain_none);
    close_dictionary_files();
    std::filesystem::remove_all(dir);
    // The two mask scans must find the same number of words; a difference makes the program fail,
    // so the benchmark also checks read_word against the raw bytes.
    return program_hits == plain_hits ? 0 : 1;
}
