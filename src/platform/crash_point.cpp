/*
 * Takes a step name and a count from the environment and kills the process once that step has been
 * reached often enough.
 */
#include "platform/crash_point.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Target {
    bool armed = false;
    std::string step;
    long remaining = 1;
};

const Target& target() {
    // Read once, at the first crash point; later changes of the variable have no effect.
    static const Target t = [] {
        Target t;
        const char* v = std::getenv("VELDORANKIS_CRASH_AT");
        if (!v || !*v) return t;
        t.armed = true;
        t.step = v;
        const size_t hash = t.step.find('#');
        if (hash != std::string::npos) {
            // "save#3" waits for the third hit of "save"; "save#0" acts at the first.
            t.remaining = std::max(1L, std::strtol(t.step.c_str() + hash + 1, nullptr, 10));
            t.step.resize(hash);
        }
        return t;
    }();
    return t;
}

long hits = 0;

} // namespace

void crash_point(const char* step) {
    const Target& t = target();
    if (!t.armed || t.step != step) return;
    if (++hits >= t.remaining) raise(SIGKILL);
}
