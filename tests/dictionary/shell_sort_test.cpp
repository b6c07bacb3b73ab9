// The section sort against the sort as the documents describe it, step by
// step: the same order, the same duplicates removed with the same texts, the
// same passes, on sections full of duplicates.
#include "dictionary/shell_sort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Records what a sort reports as one text, so that two runs can be compared by their duplicates,
// their passes and the order of both.
struct Log final : SortWatcher {
    std::string events;
    int32_t stop_after = -1; // comparisons before stopping; -1 never
    int32_t comparisons = 0;
    bool stop() override {
        // Counted before the test, so a stopped sort ends with comparisons at stop_after + 1; with
        // stop_after 0 the first request already stops it.
        ++comparisons;
        return stop_after >= 0 && comparisons > stop_after;
    }
    void duplicate(const SortSection& s, int32_t kept, int32_t dropped) override {
        // Logs the starting positions held in origin, as kept and dropped are only places at that
        // moment.
        events += "dup " + std::to_string(s.origin[static_cast<size_t>(kept)]) + " " +
                  std::to_string(s.origin[static_cast<size_t>(dropped)]) + ";";
    }
    void pass_done() override { events += "pass;"; }
};

// The described algorithm, literally: after a duplicate the pass goes on from d.
bool described_sort(SortSection& sec, SortWatcher& w) {
    auto at = [](int32_t i) { return static_cast<size_t>(i); };
    // The first gap comes from the starting count, while the inner loop rereads sec.count, which
    // shrinks as duplicates go. With 0 or 1 words no pass runs.
    for (int32_t gap = sec.count / 2; gap > 0; gap /= 2) {
        for (int32_t i = gap; i < sec.count; ++i) {
            int32_t j = i - gap;
            while (j >= 0) {
                if (w.stop()) return false;
                const int32_t d = j + gap;
                const int c =
                    std::memcmp(sec.keys[at(j)].rank, sec.keys[at(d)].rank, SORT_KEY_SIZE);
                if (c < 0) break;
                if (c == 0) {
                    // Lowered first, so that sec.count is the index of the last word, which fills
                    // the hole at d. With 5 words and d = 4 the count becomes 4 and nothing needs
                    // moving.
                    --sec.count;
                    w.duplicate(sec, j, d);
                    if (d >= sec.count) break;
                    sec.keys[at(d)] = sec.keys[at(sec.count)];
                    sec.origin[at(d)] = sec.origin[at(sec.count)];
                    // The word moved in is compared with j next. If a walk begun at i = 5 with gap
                    // 1 finds its duplicate at d = 3, the pass resumes at 4.
                    i = d;
                    continue;
                }
                std::swap(sec.keys[at(j)], sec.keys[at(d)]);
                std::swap(sec.origin[at(j)], sec.origin[at(d)]);
                j -= gap;
            }
        }
        w.pass_done();
    }
    return true;
}

SortSection random_section(std::mt19937& rng, int n, int letters) {
    SortSection s;
    for (int i = 0; i < n; ++i) {
        char w[4] = {static_cast<char>('A' + rng() % letters),
                     static_cast<char>('A' + rng() % letters),
                     static_cast<char>('A' + rng() % letters), 0};
        s.keys.push_back(sort_key(w, 3));
        // The starting index travels with its key, which tells equal words apart after sorting.
        s.origin.push_back(i);
    }
    s.count = n;
    return s;
}

} // namespace

TEST(ShellSort, DoesWhatTheDescribedSortDoes) {
    std::mt19937 rng(11);
    int64_t ours_total = 0, theirs_total = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = static_cast<int>(rng() % 300);
        const int letters = 1 + static_cast<int>(rng() % 6); // 1 to 216 distinct words
        SortSection ours = random_section(rng, n, letters), theirs = ours;
        Log a, b;
        ASSERT_TRUE(shell_sort(ours, a));
        ASSERT_TRUE(described_sort(theirs, b));
        ASSERT_EQ(a.events, b.events) << "round " << round;
        ASSERT_EQ(ours.count, theirs.count);
        // Entries from count on are leftovers of removed duplicates, so they are cut off before
        // comparing.
        ours.keys.resize(static_cast<size_t>(ours.count));
        theirs.keys.resize(static_cast<size_t>(theirs.count));
        ours.origin.resize(static_cast<size_t>(ours.count));
        theirs.origin.resize(static_cast<size_t>(theirs.count));
        ASSERT_EQ(ours.origin, theirs.origin);
        // Written as i + 1 < size because size - 1 would wrap around on an empty section. Strictly
        // rising keys also prove that no duplicate remains.
        for (size_t i = 0; i + 1 < ours.keys.size(); ++i)
            ASSERT_LT(std::memcmp(ours.keys[i].rank, ours.keys[i + 1].rank, SORT_KEY_SIZE), 0);
        EXPECT_LE(a.comparisons, b.comparisons);
        ours_total += a.comparisons;
        theirs_total += b.comparisons;
    }
    EXPECT_LT(ours_total, theirs_total); // the walks it leaves out
}

TEST(ShellSort, StoppedSortKeepsEveryWord) {
    std::mt19937 rng(5);
    for (int32_t stop = 0; stop < 2000; stop += 97) {
        // Three letters give at most 27 different words, so 200 words are sure to contain
        // duplicates.
        SortSection s = random_section(rng, 200, 3);
        Log log;
        log.stop_after = stop;
        const bool finished = shell_sort(s, log);
        EXPECT_EQ(finished, log.comparisons <= stop);
        // Every index below the count holds one word of its own.
        std::vector<bool> seen(200, false);
        for (int32_t i = 0; i < s.count; ++i) {
            const auto o = static_cast<size_t>(s.origin[static_cast<size_t>(i)]);
            ASSERT_FALSE(seen[o]);
            seen[o] = true;
        }
    }
}
