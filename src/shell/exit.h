#pragma once
// The one orderly way out, reachable from every subsystem: the program's top
// registers what must be closed, and exit_program runs it once and ends with status 0.

using ExitCleanup = void (*)();
void set_exit_cleanup(ExitCleanup cleanup);

// Catalogue written, hooks removed, text mode, status 0.
[[noreturn]] void exit_program();
