#pragma once

// Runs the program from start-up to the end; never returns.
[[noreturn]] void run_program(const char* dictionary_name);

// Start-up up to the main menu, for tests and benchmarks that go on from there.
void start_up(const char* dictionary_name);
[[noreturn]] void main_loop();
