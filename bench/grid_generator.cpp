// Makes grids of several sizes with the generator, headless, sound off, fixed
// seeds; prints the attempts per accepted grid and the milliseconds per
// accepted grid (median and worst). Usage: bench_grid_generator [SEEDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/composition/eager_machine.h"
#include "grids/generator_layout.h"
#include "grids/generator_settings.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/random.h"

namespace {

// Keys are looked at before every try, as in the program.
bool poll_between_tries() {
    return poll_key() != KEY_ESCAPE;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    start_eager_fill_screen();
    const char* const sizes[] = {"11 11", "15", "15 13", "19 19", "25 23", "15 13."};
    std::printf("%d seeds per size\n", seeds);
    std::printf("%-7s %9s %9s %11s %11s %7s\n", "size", "attempts", "worst", "median ms",
                "worst ms", "slots");
    for (const char* size : sizes) {
        GeneratorSettings s;
        read_generator_size(size, s);
        std::vector<double> attempts, ms, slots;
        for (int seed = 1; seed <= seeds; ++seed) {
            seed_random(static_cast<uint32_t>(seed));
            const auto t0 = std::chrono::steady_clock::now();
            int n = 1;
            while (run_generator_attempt(s, poll_between_tries) != AttemptOutcome::ACCEPTED) ++n;
            close_generated_grid(s);
            const auto t1 = std::chrono::steady_clock::now();
            attempts.push_back(n);
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            slots.push_back(slot_table.slot_count);
        }
        std::printf("%-7s %9.1f %9.0f %11.2f %11.2f %7.1f\n", size, median(attempts),
                    *std::max_element(attempts.begin(), attempts.end()), median(ms),
                    *std::max_element(ms.begin(), ms.end()), median(slots));
    }
    return 0;
}
