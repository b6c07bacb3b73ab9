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
    std::atomic<bool> done{false}, proved{false};
    std::atomic<int> next_share{0}, finished_shares{0};
    std::mutex hook, found_lock;
    StrongResult found;
    // Half the jobs search the whole problem, each with its own seed: on a
    // grid with few fills the luckiest of them finds one long before the
    // rest. The other half divide the problem into shares, more shares than
    // jobs, taken in turn, so that a proof of no fill divides among them;
    // every other share is searched by letters, so that one of the two ways
    // suits the grid. Any job that finds a fill, or proves the whole problem
    // has none, ends them all.
    const int whole = jobs / 2, sharing = jobs - whole;
    const int shares = sharing * SHARES_PER_JOB;
    std::vector<StrongStats> stats(static_cast<size_t>(jobs));
    std::vector<std::thread> threads;
    auto finish = [&](const StrongResult& r) {
        const std::lock_guard<std::mutex> lock(found_lock);
        if (done.load()) return;
        found = r;
        done = true;
    };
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
            StrongStats& mine = stats[size_t(k)];
            auto count = [&](const StrongResult& r) {
                mine.nodes += r.stats.nodes;
                mine.failures += r.stats.failures;
                mine.restarts += r.stats.restarts;
            };
            if (k < whole) {
                // Seeds far apart, so that no two jobs draw alike.
                const StrongResult r =
                    strong_search(problem, seed + uint64_t(k + 1) * 0x9E3779B97F4A7C15ull, own);
                count(r);
                if (r.outcome == StrongOutcome::NO_FILL) proved = true;
                if (r.outcome != StrongOutcome::STOPPED) finish(r);
                return;
            }
            for (int share; !done.load() && (share = next_share++) < shares;) {
                const StrongResult r = strong_search(
                    problem, seed + uint64_t(whole + share + 1) * 0x9E3779B97F4A7C15ull, own,
                    STRONG_FIRST_RESTART, StrongShare{share, shares, share % 2 == 1});
                count(r);
                if (r.outcome == StrongOutcome::FILLED) finish(r);
                if (r.outcome != StrongOutcome::NO_FILL) break;
                if (++finished_shares == shares) {
                    proved = true;
                    finish(r);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();

    StrongResult out;
    if (found.outcome == StrongOutcome::FILLED) {
        out = found;
    } else if (proved.load()) {
        out.outcome = StrongOutcome::NO_FILL;
        out.proving_variable = found.proving_variable >= 0 ? found.proving_variable : 0;
    } else {
        out.outcome = StrongOutcome::STOPPED;
    }
    out.stats = StrongStats{};
    for (const StrongStats& st : stats) {
        out.stats.nodes += st.nodes;
        out.stats.failures += st.failures;
        out.stats.restarts += st.restarts;
    }
    out.stats.assigned = out.outcome == StrongOutcome::FILLED ? int(problem.variables.size()) : 0;
    return out;
}
