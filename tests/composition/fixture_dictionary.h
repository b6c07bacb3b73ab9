#pragma once
// Dictionaries for the composition tests and benchmarks, written byte by byte
// from the file layout (not through the dictionary code), and word lists
// generated from a fixed seed.
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fixture {

inline constexpr int SECTIONS = 11;

struct Entry {
    std::string word, clue;
};
using Sections = std::vector<Entry>[SECTIONS];

inline void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// BASE.WRD and BASE.DSC holding these words (section s has length s + 3),
// each section with one block more than its words need.
inline bool write_dictionary(const std::string& base, const Sections& sections) {
    std::vector<uint8_t> wrd(512, 0), dsc;
    const char sig[] = "Words";
    for (int i = 0; i < 5; ++i) wrd[static_cast<size_t>(i)] = static_cast<uint8_t>(sig[i]);
    int next_block = 1;
    for (int s = 0; s < SECTIONS; ++s) {
        const int len = s + 3, per_block = 512 / len;
        const int n = static_cast<int>(sections[s].size());
        const int first = next_block, last = first + n / per_block;
        next_block = last + 1;
        const size_t e = 5 + 14 * static_cast<size_t>(s);
        put16(wrd, e, first);
        put16(wrd, e + 2, last);
        put16(wrd, e + 4, n);
        for (size_t d : {e + 6, e + 10}) { // 2026-01-15: year, day, month
            put16(wrd, d, 2026);
            wrd[d + 2] = 15;
            wrd[d + 3] = 1;
        }
        wrd.resize(static_cast<size_t>(next_block) * 512, 0);
        const size_t records = dsc.size() / 64;
        dsc.resize((records + static_cast<size_t>((last - first + 1) * per_block)) * 64, 0);
        for (int i = 0; i < n; ++i) {
            const Entry& en = sections[s][static_cast<size_t>(i)];
            const size_t at = static_cast<size_t>(first + i / per_block) * 512 +
                              static_cast<size_t>((i % per_block) * len);
            for (int k = 0; k < len; ++k)
                wrd[at + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(en.word[static_cast<size_t>(k)]);
            const size_t r = (records + static_cast<size_t>(i)) * 64;
            for (size_t k = 0; k < en.clue.size() && k < 63; ++k)
                dsc[r + k] = static_cast<uint8_t>(en.clue[k]);
        }
    }
    for (const auto& [name, bytes] :
         {std::pair{base + ".WRD", &wrd}, std::pair{base + ".DSC", &dsc}}) {
        FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
        if (std::fclose(f) != 0 || !ok) return false;
    }
    return true;
}

// Words over a small alphabet, none starting with the letters no word may
// start with, each with a clue of its own that no other clue resembles. count[s] words of length s
// + 3 (fewer when the alphabet has not that many).
inline void generate_words(Sections& out, const std::vector<int>& counts, uint32_t seed,
                           const std::string& letters = "AOTMSK",
                           const std::string& starts = "AOTK") {
    std::mt19937 rng(seed);
    for (int s = 0; s < SECTIONS; ++s) {
        out[s].clear();
        const int want = s < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(s)] : 0;
        std::set<std::string> seen;
        for (int tries = 0; static_cast<int>(out[s].size()) < want && tries < want * 50; ++tries) {
            std::string w(1, starts[rng() % starts.size()]);
            for (int k = 1; k < s + 3; ++k) w += letters[rng() % letters.size()];
            if (!seen.insert(w).second) continue;
            // One blank-free word per clue: no two clues are alike.
            out[s].push_back({w, w + "&" + std::to_string(out[s].size())});
        }
    }
}

// The dictionary the fill sessions and the benchmark use with the fixture
// library: sections dense enough that its grids can be filled.
inline void fill_dictionary_words(Sections& out) {
    generate_words(out, {100, 500, 2500, 3000, 8000, 3000, 20000, 1000, 5000, 500, 500}, 11,
                   "AOTKM", "AOTK");
}

} // namespace fixture
