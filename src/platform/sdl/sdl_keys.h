#pragma once
// The window's keys as the keys of a PC keyboard.
#include <SDL.h>

#include <cstdint>

// PC scan code of a key, or 0 for keys the PC keyboard did not have.
uint8_t pc_scan_of(SDL_Scancode s);
