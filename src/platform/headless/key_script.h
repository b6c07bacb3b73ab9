#pragma once
// Key scripts for the headless machine: what a user types, holds, moves and
// when the screen is to be captured.
#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind { KEY, AHEAD, PAD, WAIT, SNAP, MOUSE, BUTTON, CLOSE, PASTE } kind = KEY;
    uint8_t ascii = 0, scan = 0;   // KEY, PAD (scan only)
    std::vector<ScriptEvent> keys; // AHEAD: the KEY events typed at once
    uint32_t ms = 0;               // PAD: hold time; WAIT
    std::string name;              // SNAP; PASTE: the UTF-8 text
    int dx = 0, dy = 0;            // MOUSE
    uint8_t button_bit = 0;        // BUTTON: 1 left, 2 middle, 4 right
    bool down = false;             // BUTTON
};

struct ScriptResult {
    std::vector<ScriptEvent> events;
    std::string error; // empty when the script parsed; else "line N: ..."
};

ScriptResult parse_key_script(const std::string& text);
