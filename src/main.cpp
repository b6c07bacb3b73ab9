// veldorankis: a crossword composer.
#include <cstdio>

#include "app/options.h"
#include "app/startup.h"
#include "composition/strong_fill.h"
#include "devices/screen.h"
#include "platform/headless/headless_machine.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_machine.h"
#include "shell/random.h"

// Options are settled first, then one machine is installed, headless or window, and only then does
// the program run on it. Bad options and a machine that cannot be set up both end with status 2;
// help and version end with 0 before a machine is made, and help wins if both are given.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse_options(argc, argv, o, error)) {
        std::fprintf(stderr, "veldorankis: %s\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("veldorankis %s\n", VELDORANKIS_VERSION);
        return 0;
    }
    if (o.headless) {
        HeadlessOptions h;
        if (!prepare_headless(o, h, error)) {
            std::fprintf(stderr, "veldorankis: %s\n", error.c_str());
            return 2;
        }
        set_machine(std::make_unique<HeadlessMachine>(std::move(h)));
    } else {
        // The window has no virtual clock to make a trace or pictures repeatable.
        const bool trace = !o.trace_path.empty(), snaps = o.snapshots_given;
        // Only a warning: the window still opens. With --trace alone the text ends in "it is for
        // headless runs", with both options in "they are".
        if (trace || snaps)
            std::fprintf(
                stderr,
                "veldorankis: the window ignores %s%s%s: %s for headless runs (--headless)\n",
                trace ? "--trace" : "", trace && snaps ? " and " : "", snaps ? "--snapshots" : "",
                trace && snaps ? "they are" : "it is");
        SdlOptions s;
        s.scale = o.scale;
        s.fullscreen = o.fullscreen;
        s.keyboard = o.keyboard;
        s.printer = o.printer;
        s.date = o.date;
        s.date_given = o.date_given;
        auto m = make_sdl_machine(s, error);
        if (!m) {
            std::fprintf(stderr, "veldorankis: cannot open a window (%s); try --headless\n",
                         error.c_str());
            return 2;
        }
        set_machine(std::move(m));
    }
    // Without a given seed the random generator is left as it is.
    if (o.seed_given) fix_random_seed(o.seed);
    strong_fill_on = o.strong_fill;
    install_quit_signals();
    attach_screen();
    // An empty path is passed as null, so that no dictionary given differs from a name.
    run_program(o.dictionary.empty() ? nullptr : o.dictionary.c_str());
}
