#include "dictionary/shell_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
// The keys as two big-endian halves: two integer comparisons instead of a
// call to memcmp, in the same order.
uint64_t half(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

int compare_keys(const SortKey& a, const SortKey& b) {
    static_assert(SORT_KEY_SIZE == 16);
    uint64_t x = half(a.rank), y = half(b.rank);
    if (x == y) x = half(a.rank + 8), y = half(b.rank + 8);
    return (x > y) - (x < y);
}
} // namespace

int sort_passes(int32_t count) {
    int passes = 0;
    for (int32_t gap = count / 2; gap > 0; gap /= 2) ++passes;
    return passes;
}

bool shell_sort(SortSection& sec, SortWatcher& watcher) {
    std::vector<SortKey>& keys = sec.keys;
    std::vector<int32_t>& origin = sec.origin;
    auto at = [](int32_t i) { return static_cast<size_t>(i); };
    for (int32_t gap = sec.count / 2; gap > 0; gap /= 2) {
        // After a duplicate at d the pass goes on from d again, up to the
        // highest index it had reached (rewalk_to). Only the indices of d's
        // chain (d + gap, d + 2 gap, ...) can have moved: every other pair on
        // the way is still in order and would end its comparison at once, so
        // those comparisons are left out. The result is the same, without
        // the quadratic walks of a section full of duplicates.
        int32_t rewalk_to = -1;
        for (int32_t i = gap; i < sec.count;) {
            int32_t j = i - gap;
            while (j >= 0) {
                if (watcher.stop()) return false;
                const int32_t d = j + gap;
                const int c = compare_keys(keys[at(j)], keys[at(d)]);
                if (c < 0) break;
                if (c == 0) {
                    --sec.count;
                    watcher.duplicate(sec, j, d);
                    if (d >= sec.count) break;
                    keys[at(d)] = keys[at(sec.count)];
                    origin[at(d)] = origin[at(sec.count)];
                    // The pair (j, d) is compared again, and the pass goes on from d.
                    rewalk_to = std::max(rewalk_to, i);
                    i = d;
                    continue;
                }
                std::swap(keys[at(j)], keys[at(d)]);
                std::swap(origin[at(j)], origin[at(d)]);
                j -= gap;
            }
            if (rewalk_to >= 0 && i < rewalk_to) {
                i += gap;
                if (i <= rewalk_to) continue;
                i = rewalk_to;
            }
            rewalk_to = -1;
            ++i;
        }
        watcher.pass_done();
    }
    return true;
}
