// The strong search itself, compiled twice: once for any x86-64 and once
// for processors with a population count instruction (counting candidates is
// most of its work), chosen at run time by strong_search(). Included only by
// strong_search.cpp and strong_search_popcnt.cpp, each inside its own
// namespace; everything here has internal linkage, so neither copy's code
// can stand in for the other's.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "composition/strong_search.h"

namespace STRONG_ENGINE {

namespace {

// Builtins, not std templates: an inline template instantiated in both
// copies could be merged into the other copy's code.
inline int bits_set(uint64_t x) {
    return __builtin_popcountll(x);
}
inline int lowest_bit(uint64_t x) {
    return __builtin_ctzll(x);
}

constexpr double RESTART_GROWTH = 1.5;
// Candidates scored per choice, and how many of the best the choice draws from.
constexpr int SCORED_CANDIDATES = 64;
constexpr int BEST_DRAWN = 3;
// Up to this many candidates per live 64-word block, a variable's words are
// looked at one by one.
constexpr int FEW_PER_BLOCK = 2;
// Searching by letters, a variable with more candidates than this is decided
// a letter at a time.
constexpr int WORD_CHOICE_BELOW = 16;

struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
};

struct Arc {
    int p, other, q, crossing;
};

// What a variable was before the first change under one decision.
struct Saved {
    int v;
    int lo, hi;
    int32_t size;
    uint16_t dirty;
    int saved_level;
    size_t blocks_at; // where its blocks lie in the block trail
    uint64_t masks[MAX_WORD_LENGTH];
};

// A decision gives a variable one word, or one letter at one position.
struct Decision {
    int v;
    int32_t word; // -1: the letter c at position p
    int p, c;
    size_t trail_mark, block_mark;
};

class Search {
  public:
    Search(const StrongProblem& p, uint64_t seed, StrongShare share)
        : problem_(p), random_{seed}, by_letters_(share.by_letters) {
        const int n = static_cast<int>(p.variables.size());
        offset_.resize(size_t(n) + 1, 0);
        for (int v = 0; v < n; ++v)
            offset_[size_t(v) + 1] =
                offset_[size_t(v)] + size_t(p.variables[size_t(v)].words->blocks);
        domain_.assign(offset_[size_t(n)], 0);
        lo_.assign(size_t(n), 0);
        hi_.assign(size_t(n), 0);
        size_.assign(size_t(n), 0);
        dirty_.assign(size_t(n), 0xFFFF);
        masks_.assign(size_t(n) * MAX_WORD_LENGTH, 0);
        saved_level_.assign(size_t(n), -1);
        queued_.assign(size_t(n), 0);
        arcs_.resize(size_t(n));
        weight_.assign(p.crossings.size(), 1);
        own_weight_.assign(size_t(n), 0);
        for (int v = 0; v < n; ++v) {
            const StrongVariable& var = p.variables[size_t(v)];
            const int blocks = var.words->blocks;
            for (int b = 0; b < blocks && b < static_cast<int>(var.candidates.size()); ++b)
                domain_[offset_[size_t(v)] + size_t(b)] =
                    var.candidates[size_t(b)] & var.words->all[size_t(b)];
            hi_[size_t(v)] = blocks;
            for (int k = 0; k < var.words->length; ++k)
                masks_[size_t(v) * MAX_WORD_LENGTH + size_t(k)] = var.words->present[k];
            tighten(v);
        }
        for (size_t c = 0; c < p.crossings.size(); ++c) {
            const StrongCrossing& x = p.crossings[c];
            arcs_[size_t(x.a)].push_back(Arc{x.pa, x.b, x.pb, static_cast<int>(c)});
            arcs_[size_t(x.b)].push_back(Arc{x.pb, x.a, x.pa, static_cast<int>(c)});
        }
        // Variables of one length share a section and must differ.
        same_length_.resize(size_t(n));
        for (int v = 0; v < n; ++v)
            for (int w = 0; w < n; ++w)
                if (w != v && p.variables[size_t(w)].words == p.variables[size_t(v)].words)
                    same_length_[size_t(v)].push_back(w);
        take_transpose(p);
        take_share(share);
    }

    StrongResult run(const StrongProgress& progress, uint64_t first_restart) {
        StrongResult r;
        const int n = static_cast<int>(problem_.variables.size());
        for (int v = 0; v < n; ++v) {
            if (size_[size_t(v)] == 0) return no_fill(r, v);
            enqueue(v);
        }
        if (!propagate()) return no_fill(r, wiped_);
        uint64_t limit = first_restart > 0 ? first_restart : 1;
        uint64_t failures_in_run = 0;
        for (;;) {
            // The first node too, so that a limit already passed stops at once.
            if (++stats_.nodes % STRONG_PROGRESS_NODES == 1 && progress) {
                stats_.assigned = assigned_count();
                const StrongView view{stats_, [this](int v) { return single_word(v); }};
                if (!progress(view)) {
                    r.outcome = StrongOutcome::STOPPED;
                    r.stats = stats_;
                    return r;
                }
            }
            const int v = choose_variable();
            if (v < 0) break; // every variable has its one word
            Decision choice{v, -1, -1, -1, trail_.size(), block_trail_.size()};
            if (!by_letters_ || size_[size_t(v)] <= WORD_CHOICE_BELOW)
                choice.word = choose_word(v);
            else
                choose_letter(v, choice.p, choice.c);
            decisions_.push_back(choice);
            ++level_;
            if (choice.word >= 0 ? assign(v, choice.word)
                                 : restrict_letter(v, choice.p, choice.c, true))
                continue;
            // Undo decisions until the refutation of one of them holds.
            bool recovered = false;
            while (!recovered) {
                ++stats_.failures;
                ++failures_in_run;
                if (decisions_.empty()) return no_fill(r, wiped_);
                const Decision d = decisions_.back();
                decisions_.pop_back();
                undo_to(d.trail_mark, d.block_mark);
                --level_;
                recovered =
                    d.word >= 0 ? exclude(d.v, d.word) : restrict_letter(d.v, d.p, d.c, false);
            }
            if (failures_in_run > limit) {
                // What level 0 learned stays; everything above is undone.
                undo_to(0, 0);
                decisions_.clear();
                level_ = 0;
                ++stats_.restarts;
                failures_in_run = 0;
                limit = static_cast<uint64_t>(static_cast<double>(limit) * RESTART_GROWTH) + 1;
            }
        }
        r.outcome = StrongOutcome::FILLED;
        r.words.resize(size_t(n));
        for (int v = 0; v < n; ++v) r.words[size_t(v)] = single_word(v);
        stats_.assigned = n;
        r.stats = stats_;
        return r;
    }

  private:
    const StrongProblem& problem_;
    Random random_;
    // Decides large candidate sets a letter at a time: smaller proofs on
    // dense grids, slower to find a fill on open ones.
    bool by_letters_;
    std::vector<size_t> offset_;
    std::vector<uint64_t> domain_;
    std::vector<int> lo_, hi_;
    std::vector<int32_t> size_;
    std::vector<uint16_t> dirty_; // positions whose letter mask must be worked out again
    std::vector<uint64_t> masks_; // letter classes left at each position
    std::vector<int> saved_level_;
    std::vector<uint8_t> queued_;
    std::vector<int> queue_;
    std::vector<std::vector<Arc>> arcs_;
    std::vector<std::vector<int>> same_length_;
    // A pair of variables that mirror each other: the word of the first comes
    // before the word of the second (-1: no such pair is known).
    int order_a_ = -1, order_b_ = -1;
    std::vector<uint32_t> weight_, own_weight_;
    std::vector<Saved> trail_;
    std::vector<uint64_t> block_trail_;
    std::vector<Decision> decisions_;
    int level_ = 0;
    int wiped_ = -1;
    StrongStats stats_;

    StrongResult& no_fill(StrongResult& r, int v) {
        r.outcome = StrongOutcome::NO_FILL;
        r.proving_variable = v;
        r.stats = stats_;
        return r;
    }

    uint64_t* dom(int v) { return domain_.data() + offset_[size_t(v)]; }
    const SectionWords& words(int v) const { return *problem_.variables[size_t(v)].words; }

    // Shrinks the live block range and counts the candidates.
    void tighten(int v) {
        const uint64_t* d = dom(v);
        int lo = lo_[size_t(v)], hi = hi_[size_t(v)];
        while (lo < hi && d[lo] == 0) ++lo;
        while (hi > lo && d[hi - 1] == 0) --hi;
        int32_t n = 0;
        for (int b = lo; b < hi; ++b) n += bits_set(d[b]);
        lo_[size_t(v)] = lo;
        hi_[size_t(v)] = hi;
        size_[size_t(v)] = n;
    }

    void save(int v) {
        if (level_ == 0 || saved_level_[size_t(v)] == level_) return;
        Saved s;
        s.v = v;
        s.lo = lo_[size_t(v)];
        s.hi = hi_[size_t(v)];
        s.size = size_[size_t(v)];
        s.dirty = dirty_[size_t(v)];
        s.saved_level = saved_level_[size_t(v)];
        s.blocks_at = block_trail_.size();
        std::memcpy(s.masks, &masks_[size_t(v) * MAX_WORD_LENGTH], sizeof s.masks);
        const uint64_t* d = dom(v);
        block_trail_.insert(block_trail_.end(), d + s.lo, d + s.hi);
        trail_.push_back(s);
        saved_level_[size_t(v)] = level_;
    }

    void undo_to(size_t mark, size_t block_mark) {
        while (trail_.size() > mark) {
            const Saved& s = trail_.back();
            uint64_t* d = dom(s.v);
            // Blocks outside the saved range were zero then and are zero now.
            std::memcpy(d + s.lo, block_trail_.data() + s.blocks_at,
                        size_t(s.hi - s.lo) * sizeof(uint64_t));
            lo_[size_t(s.v)] = s.lo;
            hi_[size_t(s.v)] = s.hi;
            size_[size_t(s.v)] = s.size;
            dirty_[size_t(s.v)] = s.dirty;
            saved_level_[size_t(s.v)] = s.saved_level;
            std::memcpy(&masks_[size_t(s.v) * MAX_WORD_LENGTH], s.masks, sizeof s.masks);
            trail_.pop_back();
        }
        block_trail_.resize(block_mark);
        for (int v : queue_) queued_[size_t(v)] = 0;
        queue_.clear();
    }

    void enqueue(int v) {
        if (queued_[size_t(v)]) return;
        queued_[size_t(v)] = 1;
        queue_.push_back(v);
    }

    bool has(int v, int32_t w) { return (dom(v)[w >> 6] >> (w & 63)) & 1; }

    void changed(int v) {
        tighten(v);
        dirty_[size_t(v)] = 0xFFFF;
    }

    // Few candidates are cheaper to look at one by one than the bitsets of
    // every letter over every live block.
    bool few(int v) const {
        return size_[size_t(v)] <= FEW_PER_BLOCK * (hi_[size_t(v)] - lo_[size_t(v)]);
    }

    // Letter classes that some candidate of v has at position p.
    uint64_t letters(int v, int p) {
        uint64_t& m = masks_[size_t(v) * MAX_WORD_LENGTH + size_t(p)];
        if (!(dirty_[size_t(v)] >> p & 1)) return m;
        const SectionWords& sw = words(v);
        const uint64_t* d = dom(v);
        const int lo = lo_[size_t(v)], hi = hi_[size_t(v)];
        uint64_t out = 0;
        if (few(v)) {
            const int length = sw.length;
            const uint8_t* classes = sw.classes.data() + p;
            for (int b = lo; b < hi; ++b)
                for (uint64_t x = d[b]; x; x &= x - 1)
                    out |= uint64_t{1} << classes[size_t(b * 64 + lowest_bit(x)) * size_t(length)];
        } else {
            for (uint64_t rest = m; rest; rest &= rest - 1) {
                const int c = lowest_bit(rest);
                const uint64_t* with = sw.with_letter(p, c);
                for (int b = lo; b < hi; ++b) {
                    if (d[b] & with[b]) {
                        out |= uint64_t{1} << c;
                        break;
                    }
                }
            }
        }
        m = out;
        dirty_[size_t(v)] &= static_cast<uint16_t>(~(1u << p));
        return m;
    }

    // Keeps only the candidates of y whose letter at q some candidate of x
    // has at p. False when y is left with none.
    bool revise(const Arc& a, int x) {
        const int y = a.other;
        const uint64_t allowed = letters(x, a.p);
        const uint64_t present = letters(y, a.q);
        const uint64_t drop = present & ~allowed;
        if (!drop) return true;
        save(y);
        const SectionWords& sw = words(y);
        uint64_t* d = dom(y);
        const int lo = lo_[size_t(y)], hi = hi_[size_t(y)];
        if (few(y)) {
            const int length = sw.length;
            const uint8_t* classes = sw.classes.data() + a.q;
            for (int b = lo; b < hi; ++b)
                for (uint64_t x = d[b]; x; x &= x - 1) {
                    const int bit = lowest_bit(x);
                    if (drop >> classes[size_t(b * 64 + bit) * size_t(length)] & 1)
                        d[b] &= ~(uint64_t{1} << bit);
                }
        } else {
            for (uint64_t rest = drop; rest; rest &= rest - 1) {
                const uint64_t* with = sw.with_letter(a.q, lowest_bit(rest));
                for (int b = lo; b < hi; ++b) d[b] &= ~with[b];
            }
        }
        changed(y);
        masks_[size_t(y) * MAX_WORD_LENGTH + size_t(a.q)] = present & allowed;
        dirty_[size_t(y)] &= static_cast<uint16_t>(~(1u << a.q));
        if (size_[size_t(y)] == 0) {
            ++weight_[size_t(a.crossing)];
            wiped_ = y;
            return false;
        }
        enqueue(y);
        return true;
    }

    // When the problem is the same as its mirror image across the diagonal
    // (variable v taking the place of transpose[v]), every fill has a mirror
    // fill; the search keeps only the one whose first mirrored pair has its
    // words in index order. That halves the work of proving there is none.
    void take_transpose(const StrongProblem& p) {
        const int n = static_cast<int>(p.variables.size());
        if (static_cast<int>(p.transpose.size()) != n) return;
        for (int v = 0; v < n; ++v) {
            const int m = p.transpose[size_t(v)];
            if (m < 0 || m >= n || p.transpose[size_t(m)] != v) return;
            if (p.variables[size_t(m)].words != p.variables[size_t(v)].words) return;
            const int blocks = p.variables[size_t(v)].words->blocks;
            if (std::memcmp(dom(v), dom(m), size_t(blocks) * sizeof(uint64_t)) != 0) return;
        }
        auto key = [](int a, int pa, int b, int pb) {
            if (a > b) {
                std::swap(a, b);
                std::swap(pa, pb);
            }
            return ((uint64_t(a) * 64 + uint64_t(pa)) * 1024 + uint64_t(b)) * 64 + uint64_t(pb);
        };
        std::vector<uint64_t> keys;
        for (const StrongCrossing& x : p.crossings) keys.push_back(key(x.a, x.pa, x.b, x.pb));
        std::sort(keys.begin(), keys.end());
        for (const StrongCrossing& x : p.crossings) {
            const uint64_t image =
                key(p.transpose[size_t(x.a)], x.pa, p.transpose[size_t(x.b)], x.pb);
            if (!std::binary_search(keys.begin(), keys.end(), image)) return;
        }
        for (int v = 0; v < n; ++v) {
            if (p.transpose[size_t(v)] > v) {
                order_a_ = v;
                order_b_ = p.transpose[size_t(v)];
                return;
            }
        }
    }

    // One share of the search: the variable the mirror orders first (or the
    // one with the fewest candidates) keeps every count-th of its candidates,
    // from the index-th on. The shares together cover every choice once.
    void take_share(StrongShare share) {
        if (share.count <= 1 || problem_.variables.empty()) return;
        int v = order_a_;
        if (v < 0) {
            v = 0;
            for (int w = 1; w < static_cast<int>(size_.size()); ++w)
                if (size_[size_t(w)] < size_[size_t(v)]) v = w;
        }
        uint64_t* d = dom(v);
        int k = 0;
        for (int b = lo_[size_t(v)]; b < hi_[size_t(v)]; ++b)
            for (uint64_t x = d[b]; x; x &= x - 1, ++k)
                if (k % share.count != share.index) d[b] &= ~(x & -x);
        tighten(v);
        dirty_[size_t(v)] = 0xFFFF;
    }

    int32_t lowest_word(int v) {
        const uint64_t* d = dom(v);
        return lo_[size_t(v)] * 64 + lowest_bit(d[lo_[size_t(v)]]);
    }
    int32_t highest_word(int v) {
        const uint64_t* d = dom(v);
        const int b = hi_[size_t(v)] - 1;
        return b * 64 + 63 - __builtin_clzll(d[b]);
    }

    // Keeps only the candidates of v that lie after word `above` and before
    // word `below`. False when v is left with none.
    bool keep_range(int v, int32_t below, int32_t above) {
        uint64_t* d = dom(v);
        const int lo = lo_[size_t(v)], hi = hi_[size_t(v)];
        bool any = false;
        for (int b = lo; b < hi; ++b) {
            uint64_t keep = ~uint64_t{0};
            const int32_t first = b * 64;
            if (first + 63 >= below)
                keep &= below <= first ? 0 : (uint64_t{1} << (below - first)) - 1;
            if (first <= above)
                keep &= above >= first + 63 ? 0 : ~uint64_t{0} << (above - first + 1);
            if (d[b] & ~keep) {
                if (!any) save(v);
                any = true;
                d[b] &= keep;
            }
        }
        if (!any) return true;
        return shrunk(v);
    }

    // word(order_a_) < word(order_b_).
    bool revise_order() {
        if (size_[size_t(order_a_)] == 0 || size_[size_t(order_b_)] == 0) return true;
        return keep_range(order_a_, highest_word(order_b_), -1) &&
               keep_range(order_b_, INT32_MAX, lowest_word(order_a_));
    }

    // After v lost candidates by its own constraint: false when none is left
    // (its failure weight grows), else its crossings are to be revised.
    bool shrunk(int v) {
        changed(v);
        if (size_[size_t(v)] == 0) {
            ++own_weight_[size_t(v)];
            wiped_ = v;
            return false;
        }
        enqueue(v);
        return true;
    }

    bool remove_word(int v, int32_t w) {
        if (!has(v, w)) return true;
        save(v);
        dom(v)[w >> 6] &= ~(uint64_t{1} << (w & 63));
        return shrunk(v);
    }

    bool propagate() {
        while (!queue_.empty()) {
            const int x = queue_.back();
            queue_.pop_back();
            queued_[size_t(x)] = 0;
            if ((x == order_a_ || x == order_b_) && !revise_order()) {
                clear_queue();
                return false;
            }
            if (size_[size_t(x)] == 1) {
                const int32_t w = single_word(x);
                for (int y : same_length_[size_t(x)]) {
                    if (!remove_word(y, w)) {
                        clear_queue();
                        return false;
                    }
                }
            }
            for (const Arc& a : arcs_[size_t(x)]) {
                if (!revise(a, x)) {
                    clear_queue();
                    return false;
                }
            }
        }
        return true;
    }

    void clear_queue() {
        for (int v : queue_) queued_[size_t(v)] = 0;
        queue_.clear();
    }

    bool assign(int v, int32_t w) {
        save(v);
        uint64_t* d = dom(v);
        for (int b = lo_[size_t(v)]; b < hi_[size_t(v)]; ++b) d[b] = 0;
        d[w >> 6] = uint64_t{1} << (w & 63);
        changed(v);
        enqueue(v);
        return propagate();
    }

    bool exclude(int v, int32_t w) { return remove_word(v, w) && propagate(); }

    // Keeps (or drops) the candidates of v with letter class c at position p.
    bool restrict_letter(int v, int p, int c, bool keep) {
        save(v);
        uint64_t* d = dom(v);
        const uint64_t* with = words(v).with_letter(p, c);
        const int lo = lo_[size_t(v)], hi = hi_[size_t(v)];
        if (keep)
            for (int b = lo; b < hi; ++b) d[b] &= with[b];
        else
            for (int b = lo; b < hi; ++b) d[b] &= ~with[b];
        uint64_t& m = masks_[size_t(v) * MAX_WORD_LENGTH + size_t(p)];
        const uint64_t mask = keep ? uint64_t{1} << c : m & ~(uint64_t{1} << c);
        if (!shrunk(v)) return false;
        m = mask;
        dirty_[size_t(v)] &= static_cast<uint16_t>(~(1u << p));
        return propagate();
    }

    // The position of v with the fewest letters left (two at least), and of
    // them the letter most candidates of v and of its crossing share.
    void choose_letter(int v, int& p, int& c) {
        const SectionWords& sw = words(v);
        int best_p = -1, best_n = 0, ties = 0;
        for (int k = 0; k < sw.length; ++k) {
            const int n = bits_set(letters(v, k));
            if (n < 2) continue;
            if (best_p < 0 || n < best_n) {
                best_p = k;
                best_n = n;
                ties = 1;
            } else if (n == best_n && random_.below(uint32_t(++ties)) == 0) {
                best_p = k;
            }
        }
        p = best_p;
        const Arc* cross = nullptr;
        for (const Arc& a : arcs_[size_t(v)])
            if (a.p == p && size_[size_t(a.other)] > 1) cross = &a;
        const uint64_t* d = dom(v);
        const int lo = lo_[size_t(v)], hi = hi_[size_t(v)];
        double best_score = -1;
        for (uint64_t rest = letters(v, p); rest; rest &= rest - 1) {
            const int k = lowest_bit(rest);
            const uint64_t* with = sw.with_letter(p, k);
            double n = 0;
            for (int b = lo; b < hi; ++b) n += bits_set(d[b] & with[b]);
            if (cross) {
                const uint64_t* od = dom(cross->other);
                const uint64_t* owith = words(cross->other).with_letter(cross->q, k);
                double m = 0;
                for (int b = lo_[size_t(cross->other)]; b < hi_[size_t(cross->other)]; ++b)
                    m += bits_set(od[b] & owith[b]);
                n *= m;
            }
            n *= 1.0 + double(random_.next() & 1023) * 1e-6; // ties in a random order
            if (n > best_score) {
                best_score = n;
                c = k;
            }
        }
    }

    int32_t single_word(int v) const {
        if (size_[size_t(v)] != 1) return -1;
        const uint64_t* d = domain_.data() + offset_[size_t(v)];
        const int b = lo_[size_t(v)];
        return b * 64 + lowest_bit(d[b]);
    }

    int assigned_count() const {
        int n = 0;
        for (int32_t s : size_) n += s == 1;
        return n;
    }

    // Fewest candidates per failure weight; ties drawn at random.
    int choose_variable() {
        int best = -1, ties = 0;
        double best_score = 0;
        const int n = static_cast<int>(size_.size());
        for (int v = 0; v < n; ++v) {
            if (size_[size_t(v)] <= 1) continue;
            uint64_t wdeg = 1 + own_weight_[size_t(v)];
            for (const Arc& a : arcs_[size_t(v)])
                if (size_[size_t(a.other)] > 1) wdeg += weight_[size_t(a.crossing)];
            const double score = static_cast<double>(size_[size_t(v)]) / static_cast<double>(wdeg);
            if (best < 0 || score < best_score) {
                best = v;
                best_score = score;
                ties = 1;
            } else if (score == best_score && random_.below(uint32_t(++ties)) == 0) {
                best = v;
            }
        }
        return best;
    }

    // A random set bit of v's candidates.
    int32_t random_candidate(int v) {
        const uint64_t* d = dom(v);
        const int lo = lo_[size_t(v)], span = hi_[size_t(v)] - lo;
        for (;;) {
            const int b = lo + static_cast<int>(random_.below(uint32_t(span)));
            const int bits = bits_set(d[b]);
            if (bits == 0) continue;
            uint64_t x = d[b];
            for (int k = static_cast<int>(random_.below(uint32_t(bits))); k > 0; --k) x &= x - 1;
            return b * 64 + lowest_bit(x);
        }
    }

    // Scores words by how many candidates each leaves its crossings (the sum
    // of the logarithms), and draws one of the best few.
    int32_t choose_word(int v) {
        const SectionWords& sw = words(v);
        struct Support {
            int p;
            float log_count[LETTER_CLASSES];
        };
        Support support[MAX_WORD_LENGTH];
        int supports = 0;
        for (const Arc& a : arcs_[size_t(v)]) {
            if (size_[size_t(a.other)] <= 1) continue;
            Support& s = support[supports++];
            s.p = a.p;
            const SectionWords& ow = words(a.other);
            const uint64_t* d = dom(a.other);
            const int lo = lo_[size_t(a.other)], hi = hi_[size_t(a.other)];
            const uint64_t mine = letters(v, a.p);
            for (int c = 0; c < LETTER_CLASSES; ++c) {
                s.log_count[c] = -1e9f;
                if (!(mine >> c & 1)) continue;
                const uint64_t* with = ow.with_letter(a.q, c);
                int32_t n = 0;
                for (int b = lo; b < hi; ++b) n += bits_set(d[b] & with[b]);
                if (n > 0) s.log_count[c] = std::log(static_cast<float>(n));
            }
        }
        // The best few of every candidate, ties broken at random.
        struct Scored {
            int32_t word;
            float score;
        };
        Scored best[BEST_DRAWN];
        int count = 0;
        const uint8_t* classes = sw.classes.data();
        const size_t length = size_t(sw.length);
        const uint64_t* d = dom(v);
        for (int b = lo_[size_t(v)]; b < hi_[size_t(v)]; ++b) {
            for (uint64_t x = d[b]; x; x &= x - 1) {
                const int32_t w = b * 64 + lowest_bit(x);
                const uint8_t* of = classes + size_t(w) * length;
                // A little noise, so that equal scores come out in a random order.
                float score = float(random_.next() & 1023) * 1e-6f;
                for (int i = 0; i < supports; ++i) score += support[i].log_count[of[support[i].p]];
                if (count < BEST_DRAWN) {
                    best[count++] = Scored{w, score};
                } else {
                    int worst = 0;
                    for (int k = 1; k < BEST_DRAWN; ++k)
                        if (best[k].score < best[worst].score) worst = k;
                    if (score <= best[worst].score) continue;
                    best[worst] = Scored{w, score};
                }
            }
        }
        return best[random_.below(uint32_t(count))].word;
    }
};

} // namespace

StrongResult run_strong_search(const StrongProblem& problem, uint64_t seed,
                               const StrongProgress& progress, uint64_t first_restart,
                               StrongShare share) {
    Search search(problem, seed, share);
    return search.run(progress, first_restart);
}

} // namespace STRONG_ENGINE
