// Fills every grid of a library with a dictionary, headless, sound off, fixed
// seeds; prints steps per second and the median time per grid, with letters
// drawn and without, and the cost of the fill's steps against a plain scan of
// the same words in memory with the same patterns and starts (the scan does
// only the comparisons). Both sides are timed the same way: the best of
// ROUNDS repetitions of the whole set. A fill's fixed costs (loading and
// drawing the grid before its first step, the duplicate check and the end
// after its last) are kept apart from the cost of its steps; the first step
// of every fill is left out on both sides.
// Usage: bench_composition_fill [DICTIONARY_BASE LIBRARY] (default: the
// shipped dictionary and library when they are built, else the test fixtures).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/composition/eager_machine.h"
#include "../tests/composition/fixture_dictionary.h"
#include "composition/fill_driver.h"
#include "composition/word_search.h"
#include "devices/screen.h"
#include "dictionary/dictionary_access.h"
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
constexpr int ROUNDS = 5;
using Clock = std::chrono::steady_clock;
// A fill still running after this many steps is given up (it counts as stopped).
constexpr long STEP_LIMIT = 200000;

long steps = 0;
Clock::time_point first_step, last_step;
struct GiveUp {};
void count_step(int16_t) {
    last_step = Clock::now();
    if (++steps == 1) first_step = last_step;
    if (steps > STEP_LIMIT) throw GiveUp{};
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct GridResult {
    int number = 0;
    int slots = 0;
    std::vector<double> ms;
    long steps = 0;
    int completed = 0;
    // Steps after each fill's first one, and their time; the rest of the time.
    long later_steps = 0;
    double later_ms = 0, fixed_ms = 0;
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
            const auto t0 = Clock::now();
            try {
                fill_grid();
            } catch (GiveUp&) {
            }
            const auto t1 = Clock::now();
            r.ms.push_back(ms_between(t0, t1));
            r.steps += steps;
            if (steps > 0) {
                r.later_steps += steps - 1;
                r.later_ms += ms_between(first_step, last_step);
                r.fixed_ms += ms_between(t0, t1) - ms_between(first_step, last_step);
            }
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
    if (steps > 0) scans.push_back(Scan{section, pattern, start, visited}); // not a first step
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
    const fs::path shipped = fs::path(VK_BINARY_DIR) / "share";
    if (argc >= 3) {
        base = fs::absolute(argv[1]).string();
        library = fs::absolute(argv[2]).string();
    } else if (fs::exists(shipped / "WORDS.WRD") && fs::exists(shipped / "GRATING.NET")) {
        // A copy, so that a program working on the shipped files never holds this up.
        for (const char* f : {"WORDS.WRD", "WORDS.DSC", "GRATING.NET"})
            fs::copy_file(shipped / f, dir / f, fs::copy_options::overwrite_existing);
        base = (dir / "WORDS").string();
        library = (dir / "GRATING.NET").string();
    } else {
        std::printf("the shipped dictionary is not built: the test fixtures instead (too few "
                    "steps for the target to mean much)\n");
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

    // The same fills again, letters not drawn, ROUNDS times; then once with
    // the scans recorded (the sequence is the same for the same seeds).
    double best_fill = 1e300, fixed_ms = 0;
    long later_steps = 0, fills = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        double later_ms = 0;
        long n = 0, f = 0;
        fixed_ms = 0;
        for (const GridResult& r : fill_library(numbers)) {
            later_ms += r.later_ms;
            fixed_ms += r.fixed_ms;
            n += r.later_steps;
            f += static_cast<long>(r.ms.size());
        }
        best_fill = std::min(best_fill, later_ms);
        later_steps = n;
        fills = f;
    }
    set_pick_observer(record_scan);
    fill_library(numbers);
    set_pick_observer(nullptr);
    long fitting = 0;
    double best_scan = 1e300;
    for (int round = 0; round < ROUNDS; ++round)
        best_scan = std::min(best_scan, plain_scan_ms(fitting));
    long compared = 0;
    for (const Scan& sc : scans) compared += sc.visited;
    const double ratio = best_scan > 0 ? best_fill / best_scan : 0.0;
    std::printf("fixed costs of a fill (grid loaded and drawn, duplicate check, end): %.3f ms "
                "a fill over %ld fills\n",
                fixed_ms / std::max(1L, fills), fills);
    std::printf(
        "classic fill: %ld steps after the first of each fill, %.3f us a step (best of %d); "
        "plain scan of the same %zu scans (%ld words, %ld fitting): %.3f us a step "
        "(best of %d)\n",
        later_steps, 1000 * best_fill / std::max(1L, later_steps), ROUNDS, scans.size(), compared,
        fitting, 1000 * best_scan / std::max(1L, later_steps), ROUNDS);
    std::printf("fill step / plain scan: %.2f (target <= 3: %s)\n", ratio,
                ratio <= 3 ? "met" : "MISSED");
    close_dictionary();
    return 0;
}
