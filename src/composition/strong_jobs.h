#pragma once
// The strong search on several cores: each job searches its own share of the
// problem with its own seed, so the jobs together cover every choice once.
// The first fill found ends them all; "no fill" holds once every share is
// proved empty.
#include "composition/strong_search.h"

// The cores there are (at least 1).
int strong_default_jobs();

// One job is strong_search itself. The progress hook is called by one job at
// a time; when it asks to stop, every job stops.
StrongResult strong_search_jobs(const StrongProblem& problem, uint64_t seed, int jobs,
                                const StrongProgress& progress = nullptr);
