#include "shell/exit.h"

#include <cstdlib>

#include "platform/machine.h"

namespace {
ExitCleanup exit_cleanup = nullptr;
} // namespace

void set_exit_cleanup(ExitCleanup cleanup) {
    exit_cleanup = cleanup;
}

void exit_program() {
    static bool exiting = false;
    if (!exiting) {
        exiting = true;
        if (exit_cleanup) exit_cleanup();
    }
    // Destroying the machine stops its timer and sound and shows the last picture.
    set_machine(nullptr);
    std::exit(0);
}
