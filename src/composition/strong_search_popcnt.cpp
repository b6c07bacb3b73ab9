// The strong search for processors with a population count instruction.
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC target("popcnt")
#define STRONG_ENGINE strong_engine_popcnt
#include "composition/strong_search_engine.h"
#endif
