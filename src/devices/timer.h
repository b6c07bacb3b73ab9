#pragma once
// The system timer: one tick, normally 18.2 times a second. Whoever takes the
// tick over (the music player) speeds it up and passes every fourth tick on to
// system_tick, so that the keypad motion keeps its pace.
#include <cstdint>

using TickHandler = void (*)();

// Connects the chain to the machine: ticks go to system_tick at 18.2 Hz.
void start_timer_chain();
// Ticks go to handler at PIT_HZ / divisor Hz until restore_timer_interrupt.
void set_timer_interrupt(TickHandler handler, uint32_t divisor);
void restore_timer_interrupt();
bool timer_taken_over();

// The 18.2 Hz user tick: runs the hooks installed below.
void system_tick();
void set_user_tick_hook(TickHandler hook); // nullptr removes it
