/*
 * Orders words through a rank table built at compile time, together with its inverse.
 * compare_words ranks the first differing bytes, sort_key writes the same ranks out as a
 * fixed-size key, and key_word turns a key back into letters.
 */
#include "dictionary/compare_words.h"

#include <array>
#include <cstddef>

#include "data/collation.h"

namespace {

struct RankTables {
    std::array<uint8_t, 256> rank{};
    std::array<char, 256> byte{};
};

constexpr RankTables make_tables() {
    RankTables t{};
    std::array<bool, 256> letter{};
    for (int p = 0; p < COLLATION_SIZE; ++p) {
        const auto c = static_cast<unsigned char>(COLLATION_ORDER[p]);
        t.rank[c] = static_cast<uint8_t>(p);
        letter[c] = true;
    }
    // 222 other non-NUL bytes fit between the letters (0..32) and the end (255).
    int next = COLLATION_SIZE;
    for (int c = 1; c < 256; ++c)
        if (!letter[static_cast<std::size_t>(c)])
            t.rank[static_cast<std::size_t>(c)] = static_cast<uint8_t>(next++);
    // The other bytes took ranks 33 to 254, so 255 belongs to NUL alone and the table can be
    // inverted.
    t.rank[0] = KEY_END;
    for (int c = 0; c < 256; ++c)
        t.byte[t.rank[static_cast<std::size_t>(c)]] = static_cast<char>(c);
    return t;
}

constexpr RankTables tables = make_tables();
static_assert(COLLATION_SIZE + 222 == KEY_END);

} // namespace

int compare_words(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // Equal bytes here mean that both words ended together.
    if (*a == *b) return 0;
    return tables.rank[static_cast<unsigned char>(*a)] > tables.rank[static_cast<unsigned char>(*b)]
               ? 1
               : -1;
}

SortKey sort_key(const char* word, int length) {
    SortKey k;
    int i = 0;
    // Nothing checks length against SORT_KEY_SIZE: a longer word would write past the key.
    for (; i < length && word[i]; ++i) k.rank[i] = tables.rank[static_cast<unsigned char>(word[i])];
    // The padding puts a word after its own extensions: with letters A, B and C, AB sorts after
    // ABC, as in compare_words.
    for (; i < SORT_KEY_SIZE; ++i) k.rank[i] = KEY_END;
    return k;
}

void key_word(const SortKey& key, int length, char* out) {
    for (int i = 0; i < length; ++i) out[i] = tables.byte[key.rank[i]];
    out[length] = 0;
}
