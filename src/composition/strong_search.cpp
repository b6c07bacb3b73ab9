/*
 * Builds the baseline copy of the search engine in this translation unit and forwards each call to
 * it or to the popcnt copy, whichever the processor can run.
 */
#include "composition/strong_search.h"

#define STRONG_ENGINE strong_engine_plain
#include "composition/strong_search_engine.h"
#undef STRONG_ENGINE

namespace strong_engine_popcnt {
// Defined in strong_search_popcnt.cpp; the parameter types must match the engine header's
// definition, or the call below fails to link.
StrongResult run_strong_search(const StrongProblem& problem, uint64_t seed,
                               const StrongProgress& progress, uint64_t first_restart,
                               StrongShare share);
}

StrongResult strong_search(const StrongProblem& problem, uint64_t seed,
                           const StrongProgress& progress, uint64_t first_restart,
                           StrongShare share) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Static, so the processor is queried only on the first call.
    static const bool has_popcnt = __builtin_cpu_supports("popcnt");
    if (has_popcnt)
        return strong_engine_popcnt::run_strong_search(problem, seed, progress, first_restart,
                                                       share);
#endif
    // Other compilers and architectures always come here, since the popcnt copy is not built for
    // them.
    return strong_engine_plain::run_strong_search(problem, seed, progress, first_restart, share);
}
