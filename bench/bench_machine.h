#pragma once
// A headless machine for benchmarks: the script's end throws ScriptDone
// instead of ending the program.
#include <memory>

#include "devices/keyboard.h"
#include "devices/screen.h"
#include "platform/headless/headless_machine.h"

struct ScriptDone {};

inline void throw_script_done() {
    throw ScriptDone{};
}

inline void install_bench_machine(const char* script) {
    HeadlessOptions o;
    o.script = parse_key_script(script).events;
    o.printer = "/dev/null";
    set_machine(std::make_unique<HeadlessMachine>(std::move(o)));
    attach_screen();
    clear_quit_request();
    reset_quit();
    set_quit_handler(throw_script_done);
}
