#include "composition/strong_jobs.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int SHARES_PER_JOB = 8;
}

int strong_default_jobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

StrongResult strong_search_jobs(const StrongProblem& problem, uint64_t seed, int jobs,
                                const StrongProgress& progress) {
    if (jobs <= 1) return strong_search(problem, seed, progress);
    std::atomic<bool> done{false};
    std::atomic<int> next_share{0};
    std::mutex hook;
    // More shares than jobs, taken in turn: a job whose share was quick to
    // prove empty takes the next one instead of waiting for the others. Every
    // other share is searched by letters, so that one of the two ways suits
    // the grid.
    const int shares = jobs * SHARES_PER_JOB;
    std::vector<StrongResult> results(static_cast<size_t>(jobs));
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs; ++k) {
        threads.emplace_back([&, k] {
            const StrongProgress own = [&](const StrongView& view) {
                if (done.load(std::memory_order_relaxed)) return false;
                if (!progress) return true;
                const std::lock_guard<std::mutex> lock(hook);
                if (done.load(std::memory_order_relaxed)) return false;
                if (!progress(view)) done = true;
                return !done.load();
            };
            StrongResult& mine = results[size_t(k)];
            mine.outcome = StrongOutcome::NO_FILL;
            for (int share; !done.load() && (share = next_share++) < shares;) {
                // Seeds far apart, so that no two shares draw alike.
                StrongResult r =
                    strong_search(problem, seed + uint64_t(share) * 0x9E3779B97F4A7C15ull, own,
                                  STRONG_FIRST_RESTART, StrongShare{share, shares, share % 2 == 1});
                r.stats.nodes += mine.stats.nodes;
                r.stats.failures += mine.stats.failures;
                r.stats.restarts += mine.stats.restarts;
                if (r.outcome == StrongOutcome::NO_FILL && mine.proving_variable >= 0)
                    r.proving_variable = mine.proving_variable;
                mine = r;
                if (r.outcome != StrongOutcome::NO_FILL) {
                    if (r.outcome == StrongOutcome::FILLED) done = true;
                    break;
                }
            }
            if (mine.outcome == StrongOutcome::NO_FILL && next_share.load() < shares)
                mine.outcome = StrongOutcome::STOPPED; // stopped before the shares ran out
        });
    }
    for (std::thread& t : threads) t.join();

    StrongStats total;
    for (const StrongResult& r : results) {
        total.nodes += r.stats.nodes;
        total.failures += r.stats.failures;
        total.restarts += r.stats.restarts;
    }
    // A fill if any job found one; no fill only when every job proved its share empty.
    StrongResult out;
    out.outcome = StrongOutcome::NO_FILL;
    for (const StrongResult& r : results) {
        if (r.outcome == StrongOutcome::FILLED) {
            out = r;
            break;
        }
        if (r.outcome == StrongOutcome::STOPPED) out.outcome = StrongOutcome::STOPPED;
    }
    // A job may have found every share taken before it started.
    if (out.outcome == StrongOutcome::NO_FILL)
        for (const StrongResult& r : results)
            if (r.proving_variable >= 0) {
                out.proving_variable = r.proving_variable;
                break;
            }
    if (out.outcome == StrongOutcome::NO_FILL && out.proving_variable < 0) out.proving_variable = 0;
    out.stats = total;
    out.stats.assigned = out.outcome == StrongOutcome::FILLED ? int(problem.variables.size()) : 0;
    return out;
}
