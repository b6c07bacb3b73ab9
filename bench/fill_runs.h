#pragma once
// What the fill benchmarks share: timing, a program run with a time limit,
// shuffled word lists, and the deck of a grid for Qxw's batch filler.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grids/grid.h"
#include "grids/slots.h"

namespace fill_runs {

using Clock = std::chrono::steady_clock;
inline constexpr const char* QXW = "/usr/games/qxw";

inline double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline void shuffle(std::vector<std::string>& v, uint32_t seed) {
    std::mt19937 rng(seed);
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng() % i]);
}

struct Run {
    const char* outcome = "-";
    double seconds = 0;
    std::string out; // what the program wrote on its standard output
};

// A program run to its end or killed at the limit; its wall time counts its
// start and the reading of its word list. Standard output is kept when
// keep_output is set, else dropped with standard error.
inline Run run_program(const std::vector<std::string>& args, double limit, int filled, int no_fill,
                       bool keep_output = false) {
    Run r;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe_fds[2] = {-1, -1};
    if (keep_output && pipe(pipe_fds) != 0) keep_output = false;
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(keep_output ? pipe_fds[1] : null, 1);
        dup2(null, 2);
        if (keep_output) {
            close(pipe_fds[0]);
            close(pipe_fds[1]);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (keep_output) {
        close(pipe_fds[1]);
        fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    }
    auto drain = [&] {
        if (!keep_output) return;
        char buf[4096];
        for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
    };
    int status = 0;
    for (;;) {
        drain();
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (since(t0) >= limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.seconds = since(t0);
            r.outcome = "time limit";
            if (keep_output) close(pipe_fds[0]);
            return r;
        }
        usleep(200);
    }
    r.seconds = since(t0);
    drain();
    if (keep_output) close(pipe_fds[0]);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.outcome = code == filled ? "filled" : code == no_fill ? "no fill" : "failed";
    return r;
}

// Each slot of the grid in memory as the cells it covers, one line each, for
// Qxw's batch filler: no word twice, random order.
inline std::string qxw_deck() {
    std::ostringstream d;
    d << ".UNIQUE 1\n.RANDOM 1\n";
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            const CellPos c = slot_cell(s, k);
            d << (k ? " " : "") << cell_index(c.x, c.y);
        }
        d << '\n';
    }
    return d.str();
}

inline Run qxw_fill(const std::string& list, const std::string& deck, double limit,
                    bool keep_output = false) {
    return run_program({QXW, "-b", "-a", "RU", "-d", list, deck}, limit, 0, 4, keep_output);
}

} // namespace fill_runs
