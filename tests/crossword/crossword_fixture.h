#pragma once
// Headless sessions of the crossword menu in a folder holding the shipped
// dictionary and grid library.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace crs {

// Main menu: compose the first library grid to the end, back to the main menu.
inline const std::string FILL = "\"2\" wait 1 \"5\" wait 60000 \"x\" wait 100 \"0\" wait 1 ";
// Main menu: the crossword menu.
inline const std::string MENU = "\"4\" wait 1 ";
// Crossword menu and main menu: back out and end.
inline const std::string QUIT = "\"0\" wait 1 \"0\"";

inline std::string prepare(const std::string& name) {
    const std::string folder = make_test_folder(name);
    const std::string share = std::string(VK_BINARY_DIR) + "/share";
    for (const char* f : {"WORDS.WRD", "WORDS.DSC", "GRATING.NET"})
        std::filesystem::copy_file(share + "/" + f, folder + "/" + f);
    return folder;
}

inline HeadlessRun run(const std::string& folder, const std::string& keys,
                       const std::vector<std::string>& args = {}) {
    return run_headless(folder, STARTUP_KEYS + keys, args);
}

inline std::vector<uint8_t> bytes_of(const std::string& path) {
    const std::string t = read_file_text(path);
    return std::vector<uint8_t>(t.begin(), t.end());
}

inline int i16_at(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b.at(at) | (b.at(at + 1) << 8));
}

} // namespace crs
