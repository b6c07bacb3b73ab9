#pragma once
// The command line.
#include <cstdint>
#include <string>

#include "platform/headless/headless_machine.h"
#include "platform/pc_keyboard.h"

struct Options {
    bool headless = false;
    std::string keys_path;
    std::string snapshots_dir = ".";
    bool snapshots_given = false;
    std::string trace_path;
    bool seed_given = false;
    uint32_t seed = 0;
    bool date_given = false;
    CalendarDate date{};
    std::string printer = "PRINTER.PRN";
    int scale = 0; // 0: the largest 4:3 size the desktop holds
    bool fullscreen = false;
    KeyboardLayout keyboard = KeyboardLayout::RUSSIAN;
    bool strong_fill = false; // the composition menu fills with the strong engine
    bool help = false, version = false;
    std::string dictionary; // empty: the default
};

// Parses argv; on a bad command line returns false with a one-line reason.
bool parse_options(int argc, char** argv, Options& out, std::string& error);
// Reads and checks what the options name (key script, snapshot folder).
bool prepare_headless(const Options& o, HeadlessOptions& h, std::string& error);
const char* usage_text();
