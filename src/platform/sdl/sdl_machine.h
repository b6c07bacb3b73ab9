#pragma once
// The machine in a desktop window: SDL2 picture, keyboard, mouse, timer
// thread and a speaker made in the audio callback.
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/pc_keyboard.h"

struct SdlOptions {
    int scale = 0; // 0: the largest 4:3 size the desktop holds
    bool fullscreen = false;
    KeyboardLayout keyboard = KeyboardLayout::RUSSIAN;
    std::string printer = "PRINTER.PRN";
    CalendarDate date{};
    bool date_given = false;
};

// Opens the window; nullptr with a reason when there is no display.
std::unique_ptr<Machine> make_sdl_machine(const SdlOptions& opts, std::string& error);
