/*
 * Makes a headless machine running the given key script the current one and clears leftover
 * pointer and quit state, so a test starts fresh and a script that runs out surfaces as an
 * exception.
 */
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include "devices/keyboard.h"
#include "devices/pointer.h"
#include "devices/screen.h"

namespace {
void end_of_script() {
    throw ScriptEnded{};
}
} // namespace

HeadlessMachine& install_test_machine(const std::string& script, const std::string& trace_path) {
    HeadlessOptions o;
    ScriptResult r = parse_key_script(script);
    EXPECT_EQ(r.error, "");
    o.script = r.events;
    o.trace_path = trace_path;
    o.printer = "/dev/null";
    auto m = std::make_unique<HeadlessMachine>(std::move(o));
    // Taken before the move empties m; it stays valid only while this machine remains installed.
    HeadlessMachine& ref = *m;
    set_machine(std::move(m));
    attach_screen();
    close_pointing_devices(); // a previous test may have left them open
    clear_quit_request();
    reset_quit();
    set_quit_handler(end_of_script);
    return ref;
}
