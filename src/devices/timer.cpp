/*
 * Routes each machine tick either to a handler that has taken the timer over or, without one, to
 * system_tick and its optional hook. While a handler is installed system_tick runs only if that
 * handler calls it.
 */
#include "devices/timer.h"

#include <atomic>

#include "platform/machine.h"

namespace {
std::atomic<TickHandler> fast_handler{nullptr};
std::atomic<TickHandler> user_hook{nullptr};

void timer_interrupt() {
    // Loaded once, so that the pointer tested is the pointer called even if it is cleared in
    // between.
    TickHandler h = fast_handler.load();
    if (h)
        h();
    else
        system_tick();
}
} // namespace

void start_timer_chain() {
    machine().set_timer_handler(timer_interrupt);
    machine().set_timer_divisor(DEFAULT_TIMER_DIVISOR);
}

void set_timer_interrupt(TickHandler handler, uint32_t divisor) {
    fast_handler.store(handler);
    machine().set_timer_divisor(divisor);
}

void restore_timer_interrupt() {
    fast_handler.store(nullptr);
    machine().set_timer_divisor(DEFAULT_TIMER_DIVISOR);
}

bool timer_taken_over() {
    return fast_handler.load() != nullptr;
}

void system_tick() {
    TickHandler h = user_hook.load();
    if (h) h();
}

void set_user_tick_hook(TickHandler hook) {
    user_hook.store(hook);
}
