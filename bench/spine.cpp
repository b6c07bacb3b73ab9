// The cost of an empty poll_key, and the time from start to the main menu, headless.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/startup.h"
#include "bench_machine.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_hooks.h"
#include "shell/keys.h"

int main() {
    using clock = std::chrono::steady_clock;
    auto dir = std::filesystem::temp_directory_path() / "veldorankis-bench-spine";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // Start-up ends the program when it finds no dictionary.
    if (!std::filesystem::exists("WORDS.WRD")) {
        const int64_t one_each[SECTION_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        create_dictionary_files("WORDS", one_each);
        close_dictionary_files();
        detach_text_file();
    }

    // A script whose only event is a very long wait: every poll finds nothing.
    install_bench_machine("wait 36000000");
    const int polls = 2000000;
    auto t0 = clock::now();
    unsigned sink = 0;
    for (int i = 0; i < polls; ++i) sink += poll_key();
    double ns = std::chrono::duration<double, std::nano>(clock::now() - t0).count() / polls;
    std::printf("poll_key with no key waiting: %.1f ns per poll (target < 1000 ns: %s) (%u)\n", ns,
                ns < 1000 ? "met" : "MISSED", sink);

    // Start-up until the main menu looks for its first key.
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
        install_bench_machine("wait 1 Space"); // the key ends the title screen after its border
        auto s0 = clock::now();
        try {
            start_up(nullptr);
            set_quit_handler(throw_script_done);
            main_loop();
        } catch (const ScriptDone&) {
        }
        // The next start-up opens the dictionary afresh; left open, its lock
        // would make that start-up stop at the in-use message.
        close_dictionary();
        detach_text_file();
        best = std::min(best, std::chrono::duration<double, std::milli>(clock::now() - s0).count());
    }
    std::printf("start to main menu: %.2f ms (best of 20; target < 100 ms: %s)\n", best,
                best < 100 ? "met" : "MISSED");
    return 0;
}
