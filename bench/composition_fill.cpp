// Fills every grid of a library with a dictionary, headless, sound off, fixed
// seeds; prints steps per second and the median time per grid, with letters
// drawn and without. Usage: bench_composition_fill [DICTIONARY_BASE LIBRARY]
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
#include "composition/fill_driver.h"
#include "composition/word_search.h"
#include "devices/screen.h"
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
    close_dictionary();
    return 0;
}
