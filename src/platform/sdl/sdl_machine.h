#pragma once
// The machine in a desktop window: SDL2 picture, keyboard, mouse, timer
// thread and a speaker made in the audio callback.
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/pc_keyboard.h"

struct SdlOptions {
    int scale = 0; // 0: as large as fits the desktop, in whole steps
    bool fullscreen = false;
    KeyboardLayout keyboard = KeyboardLayout::RUSSIAN;
    std::string printer = "PRINTER.PRN";
    CalendarDate date{};
    bool date_given = false;
};

// Opens the window; nullptr with a reason when there is no display.
std::unique_ptr<Machine> make_sdl_machine(const SdlOptions& opts, std::string& error);
