// CPU time the music player takes per second of tune: the title tune, played
// in a loop on the headless machine, whose virtual clock fires the 72.8 Hz
// ticks as fast as they can run.
#include <cstdio>
#include <ctime>
#include <memory>

#include "data/tunes.h"
#include "devices/music.h"
#include "devices/timer.h"
#include "platform/headless/headless_machine.h"

int main() {
    set_machine(std::make_unique<HeadlessMachine>(HeadlessOptions{}));
    start_timer_chain();
    set_tune_repeats(1000);
    play_tune(title_tune);

    constexpr uint32_t SECONDS = 3600; // an hour of tune
    const std::clock_t c0 = std::clock();
    for (uint32_t s = 0; s < SECONDS; ++s) machine().wait_ms(1000);
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    const bool still = tune_playing();
    stop_tune();

    const double us_per_second = cpu * 1e6 / SECONDS;
    std::printf("music player: %.2f us of CPU per second of tune (%.5f%% of a core)%s\n",
                us_per_second, us_per_second / 1e4, still ? "" : " [tune ended early]");
    return 0;
}
