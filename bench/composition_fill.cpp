// Fills every grid of a library with a dictionary, headless, sound off, fixed
// seeds; prints steps per second and the median time per grid, with letters
// drawn and without, and the cost of the fill's steps against a plain scan of
// the same words in memory with the same patterns and starts (the scan does
// only the comparisons). Usage: bench_composition_fill [DICTIONARY_BASE LIBRARY]
// (default: the test fixtures, a generated dictionary and their library).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/composition/eager_machine.h"
#include "../tests/composition/fixture_dictionary.h"
#include "composition/dictionary_access.h"
#include "composition/fill_driver.h"
#include "composition/word_search.h"
#include "devices/screen.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_hooks.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/program_state.h"
#include "shell/random.h"

namespace {

constexpr int SEEDS = 5;
// A fill still running after this many steps is given up (it counts as stopped).
constexpr long STEP_LIMIT = 200000;

long steps = 0;
struct GiveUp {};
void count_step(int16_t) {
    if (++steps > STEP_LIMIT) throw GiveUp{};
}

struct GridResult {
    int number = 0;
    int slots = 0;
    std::vector<double> ms;
    long steps = 0;
    int completed = 0;
};

std::vector<GridResult> fill_library(const std::vector<int>& numbers) {
    std::vector<GridResult> results;
    for (int n : numbers) {
        GridResult r;
        r.number = n;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            search_memory = SearchMemory{};
            grid.grid_number = static_cast<int16_t>(n);
            grid.grid_source = GRID_NONE;
            seed_random(static_cast<uint32_t>(seed));
            steps = 0;
            const auto t0 = std::chrono::steady_clock::now();
            try {
                fill_grid();
            } catch (GiveUp&) {
            }
            const auto t1 = std::chrono::steady_clock::now();
            r.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            r.steps += steps;
            r.slots = slot_table.slot_count;
            r.completed +=
                fill_state.pending_count == 0 && fill_state.placed_count == slot_table.slot_count;
        }
        results.push_back(r);
    }
    return results;
}

// ---- the plain scan ----

struct Scan {
    int section;
    std::string pattern;
    int16_t start, visited;
};
std::vector<Scan> scans;
void record_scan(int section, const char* pattern, int16_t start, int16_t visited) {
    scans.push_back(Scan{section, pattern, start, visited});
}

// The comparisons of the word search and nothing else: the positions that
// hold a letter, then those where a word starts (free ones are not looked at).
struct PlainTest {
    int letters = 0, starts = 0;
    int letter_at[13], start_at[13];
    char letter[13];
    explicit PlainTest(const std::string& pattern) {
        for (int k = 0; k < static_cast<int>(pattern.size()); ++k) {
            const char p = pattern[size_t(k)];
            if (p == '-') continue;
            if (p == '=') {
                start_at[starts++] = k;
            } else {
                letter_at[letters] = k;
                letter[letters++] = p;
            }
        }
    }
    bool fits(const char* word) const {
        for (int i = 0; i < letters; ++i)
            if (word[letter_at[i]] != letter[i]) return false;
        for (int i = 0; i < starts; ++i) {
            const char c = word[start_at[i]];
            if (c == '}' || c == 'M' || c == 'S' || c == 'Q') return false;
        }
        return true;
    }
};

// Time of one plain scan of every recorded scan, over each section's words
// copied side by side into memory.
double plain_scan_ms(long& fitting) {
    std::vector<std::string> words(SECTION_COUNT);
    for (int s = 0; s < SECTION_COUNT; ++s)
        for (int16_t i = 0; i < section_word_count(s); ++i) words[size_t(s)] += section_word(s, i);
    fitting = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Scan& sc : scans) {
        const int n = sc.section + 3;
        const int count = static_cast<int>(words[size_t(sc.section)].size()) / n;
        const char* all = words[size_t(sc.section)].data();
        const PlainTest test(sc.pattern);
        int index = sc.start;
        for (int v = 0; v < sc.visited; ++v) {
            fitting += test.fits(all + index * n);
            if (++index == count) index = 0;
        }
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Total time and steps of a set of fills.
double report(const char* title, const std::vector<GridResult>& results) {
    std::printf("%s\n", title);
    std::vector<double> all;
    double total_ms = 0;
    long total_steps = 0;
    for (const GridResult& r : results) {
        double sum = 0;
        for (double t : r.ms) sum += t;
        total_ms += sum;
        total_steps += r.steps;
        all.push_back(median(r.ms));
        std::printf("  grid %3d: %2d slots, %d/%d complete, median %8.2f ms, %9.0f steps/s\n",
                    r.number, r.slots, r.completed, static_cast<int>(r.ms.size()), median(r.ms),
                    sum > 0 ? r.steps / (sum / 1000) : 0.0);
    }
    std::printf("  all grids: median of the grid medians %.2f ms, %.0f steps/s\n", median(all),
                total_ms > 0 ? total_steps / (total_ms / 1000) : 0.0);
    return total_ms / std::max(1L, total_steps);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string base, library;
    const fs::path dir = fs::temp_directory_path() / "veldorankis-bench-composition";
    fs::create_directories(dir);
    if (argc >= 3) {
        base = fs::absolute(argv[1]).string();
        library = fs::absolute(argv[2]).string();
    } else {
        fixture::Sections sections;
        fixture::fill_dictionary_words(sections);
        base = (dir / "FILL").string();
        if (!fixture::write_dictionary(base, sections)) {
            std::fprintf(stderr, "cannot write the dictionary into %s\n", dir.c_str());
            return 1;
        }
        library = std::string(VK_SOURCE_DIR) + "/tests/composition/fixtures/GRATING.NET";
    }

    start_eager_fill_screen();
    open_dictionary(base.c_str());
    if (!dictionary_is_open()) {
        std::fprintf(stderr, "cannot open the dictionary %s\n", base.c_str());
        return 1;
    }
    library_file = std::fopen(library.c_str(), "r");
    library_present = library_file != nullptr;
    if (!library_present) {
        std::fprintf(stderr, "cannot open the library %s\n", library.c_str());
        return 1;
    }
    std::vector<int> numbers;
    for (int n = 1; n < 1000; ++n)
        if (read_library_grid(library_file, n, false) == LibraryStatus::OK) numbers.push_back(n);
    std::printf("dictionary %s, library %s: %zu grids, %d seeds each\n", base.c_str(),
                library.c_str(), numbers.size(), SEEDS);

    set_fill_step_hook(count_step);
    show_letters = true;
    const double with_letters = report("letters drawn:", fill_library(numbers));
    show_letters = false;
    const double without = report("letters not drawn:", fill_library(numbers));
    std::printf("time per step with letters drawn / without: %.2f\n",
                without > 0 ? with_letters / without : 0.0);

    // The same fills again, letters not drawn, once timed and once with the
    // scans recorded (the sequence is the same for the same seeds).
    double fill_ms = 0;
    long fill_steps = 0;
    for (const GridResult& r : fill_library(numbers)) {
        for (double t : r.ms) fill_ms += t;
        fill_steps += r.steps;
    }
    set_pick_observer(record_scan);
    fill_library(numbers);
    set_pick_observer(nullptr);
    long fitting = 0;
    double scan_ms = 1e300;
    for (int round = 0; round < 5; ++round) scan_ms = std::min(scan_ms, plain_scan_ms(fitting));
    long compared = 0;
    for (const Scan& sc : scans) compared += sc.visited;
    std::printf("classic fill: %ld steps, %.3f us a step; plain scan of the same %zu scans "
                "(%ld words, %ld fitting): %.3f us a step; ratio %.2f (target <= 3)\n",
                fill_steps, 1000 * fill_ms / std::max(1L, fill_steps), scans.size(), compared,
                fitting, 1000 * scan_ms / std::max(1L, fill_steps),
                scan_ms > 0 ? fill_ms / scan_ms : 0.0);
    close_dictionary();
    return 0;
}
