/*
 * Keeps the one machine behind a process-wide pointer, along with two separate requests to leave.
 * The quit flag, raised by a signal or by request_quit, stays up until it is cleared, while window
 * closes are counted and taken one at a time. A backend must be set before machine() is called,
 * since that aborts without one.
 */
#include "platform/machine.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
std::unique_ptr<Machine> the_machine;
volatile std::sig_atomic_t quit_signalled = 0;
std::atomic<int> close_requests{0};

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
    close_requests = 0;
}

void request_window_close() {
    ++close_requests;
}
bool take_window_close() {
    // A failed exchange reloads n, so the loop retries with the current count and never takes it
    // below zero: after two requests, two calls return true and the third false.
    int n = close_requests.load();
    while (n > 0 && !close_requests.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0;
}

void install_quit_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

CalendarDate system_date() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

uint32_t system_seconds_of_day() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<uint32_t>(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
}
