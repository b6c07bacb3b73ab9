#pragma once
// Runs the program headless in a fresh folder with a key script, and gives
// back what it left: exit status, trace lines, pictures, files.
#include <cstdint>
#include <string>
#include <vector>

// Keys that bring a script from the start to the main menu.
extern const char* const STARTUP_KEYS;

struct HeadlessRun {
    int status = -1;    // exit status, or -1 when it did not exit normally
    std::string folder; // the program's current folder (kept for inspection)
    std::string stderr_text;
    std::vector<std::string> trace;

    // A snap written by the script, as 640 x 350 colour indices; empty if missing.
    std::vector<uint8_t> picture(const std::string& name) const;
    bool trace_has(const std::string& line) const;
    // Index of the first trace line containing text at or after from; -1 if none.
    int trace_find(const std::string& text, int from = 0) const;
};

// A fresh empty folder under the build tree, unique per test.
std::string make_test_folder(const std::string& name);

// A fresh folder, and a copy of the program, that an unprivileged user can
// reach: the build tree may sit in a home folder only its owner can enter.
std::string make_public_test_folder(const std::string& name);
const std::string& public_program();

// Runs the program in folder with --headless --keys (script) --trace --seed 1
// --date 2026-01-15 plus extra_args. The folder is created if needed. Start-up
// ends the program without a dictionary, so a folder without any *.WRD file
// first gets an empty WORDS dictionary (one block per length, with texts).
HeadlessRun run_headless(const std::string& folder, const std::string& script,
                         const std::vector<std::string>& extra_args = {});
// The same, with the folder exactly as it is.
HeadlessRun run_headless_bare(const std::string& folder, const std::string& script,
                              const std::vector<std::string>& extra_args = {});

// Pieces of a run, for tests that start the program in their own way.
// The arguments of a headless run whose script, trace and snaps are in io.
std::vector<std::string> headless_args(const std::string& io,
                                       const std::vector<std::string>& extra = {});
// In a forked child: enter folder, send stderr to err_path, become the program.
[[noreturn]] void exec_program(const std::string& folder, const std::string& err_path,
                               std::vector<std::string> args);
// Status, stderr and trace of a finished run whose files are in io.
void collect_run(HeadlessRun& r, int wait_status, const std::string& io);

// Colour index of one pixel of a picture.
inline uint8_t pixel_at(const std::vector<uint8_t>& pic, int x, int y) {
    return pic.at(static_cast<size_t>(y) * 640 + static_cast<size_t>(x));
}

// A text as the trace quotes it, and the trace line of a message or prompt
// drawn on the status line.
std::string quoted(const std::string& text);
std::string status_text(const std::string& text);

std::string read_file_text(const std::string& path);
void write_file_text(const std::string& path, const std::string& text);
