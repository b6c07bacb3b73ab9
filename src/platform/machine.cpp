#include "platform/machine.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
std::unique_ptr<Machine> the_machine;
volatile std::sig_atomic_t quit_signalled = 0;

extern "C" void on_quit_signal(int) {
    quit_signalled = 1;
}
} // namespace

Machine& machine() {
    if (!the_machine) {
        std::fputs("veldorankis: no machine backend installed\n", stderr);
        std::abort();
    }
    return *the_machine;
}

void set_machine(std::unique_ptr<Machine> m) {
    the_machine = std::move(m);
}
bool machine_installed() {
    return the_machine != nullptr;
}

void request_quit() {
    quit_signalled = 1;
}
bool quit_flag() {
    return quit_signalled != 0;
}
void clear_quit_request() {
    quit_signalled = 0;
}

void install_quit_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
