#include "dictionary/shell_sort.h"

#include <cstring>
#include <utility>

namespace {
int compare_keys(const SortKey& a, const SortKey& b) {
    return std::memcmp(a.rank, b.rank, SORT_KEY_SIZE);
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
    for (int32_t gap = sec.count / 2; gap > 0; gap /= 2) {
        for (int32_t i = gap; i < sec.count; ++i) {
            int32_t j = i - gap;
            while (j >= 0) {
                if (watcher.stop()) return false;
                const int32_t d = j + gap;
                const int c =
                    compare_keys(keys[static_cast<size_t>(j)], keys[static_cast<size_t>(d)]);
                if (c < 0) break;
                if (c == 0) {
                    --sec.count;
                    watcher.duplicate(sec, j, d);
                    if (d >= sec.count) break;
                    keys[static_cast<size_t>(d)] = keys[static_cast<size_t>(sec.count)];
                    origin[static_cast<size_t>(d)] = origin[static_cast<size_t>(sec.count)];
                    // The pair (j, d) is compared again, and the pass goes on from d.
                    i = d;
                    continue;
                }
                std::swap(keys[static_cast<size_t>(j)], keys[static_cast<size_t>(d)]);
                std::swap(origin[static_cast<size_t>(j)], origin[static_cast<size_t>(d)]);
                j -= gap;
            }
        }
        watcher.pass_done();
    }
    return true;
}
