/*
 * Builds the bytes of a word file and its clue file in memory and writes them out. The word file
 * is a run of 512-byte blocks: block 0 holds the catalogue, and the eleven sections follow in
 * order of word length. The clue file has a 64-byte slot for each place a word could take, so both
 * files must use the same block counts.
 */
#include "support/dictionary_fixture.h"

#include "support/headless_run.h"

// Words never cross a block border: for s = 0 there are 512 / 3 = 170 words and 2 bytes left over.
int test_words_per_block(int s) {
    return 512 / (s + 3);
}

int test_capacity(const TestDictionary& d, int s) {
    return d.blocks[s] * test_words_per_block(s);
}

// Five letters plus 11 entries of 14 bytes make 159: three 16-bit numbers, then the same 4-byte
// date twice.
std::string test_catalogue(const int (&blocks)[11], const int (&counts)[11], uint16_t year,
                           uint8_t day, uint8_t month) {
    std::string c = "Words";
    // Low byte first.
    auto u16 = [&c](int v) {
        c += static_cast<char>(v & 0xFF);
        c += static_cast<char>((v >> 8) & 0xFF);
    };
    int first = 1;
    for (int s = 0; s < 11; ++s) {
        u16(first);
        u16(first + blocks[s] - 1);
        u16(counts[s]);
        for (int k = 0; k < 2; ++k) {
            u16(year);
            c += static_cast<char>(day);
            c += static_cast<char>(month);
        }
        first += blocks[s];
    }
    return c;
}

std::string test_wrd_bytes(const TestDictionary& d) {
    int counts[11];
    // Starts at 1 for the catalogue block.
    int total_blocks = 1;
    for (int s = 0; s < 11; ++s) {
        counts[s] = d.count[s] >= 0 ? d.count[s] : static_cast<int>(d.words[s].size());
        total_blocks += d.blocks[s];
    }
    std::string f(static_cast<size_t>(total_blocks) * 512, '\0');
    f.replace(0, 159, test_catalogue(d.blocks, counts, d.year, d.day, d.month));
    int first = 1;
    for (int s = 0; s < 11; ++s) {
        const int len = s + 3, per = test_words_per_block(s);
        for (size_t i = 0; i < d.words[s].size(); ++i) {
            // For s = 0, word 170 is the first of the section's second block: (1 + 170 / 170) *
            // 512 = 1024.
            const size_t at = static_cast<size_t>(first + static_cast<int>(i) / per) * 512 +
                              (i % static_cast<size_t>(per)) * static_cast<size_t>(len);
            // Longer words are cut. A word shorter than len would shrink the file and shift all
            // that follows, so each needs at least len characters.
            f.replace(at, static_cast<size_t>(len),
                      d.words[s][i].substr(0, static_cast<size_t>(len)));
        }
        first += d.blocks[s];
    }
    return f;
}

std::string test_dsc_bytes(const TestDictionary& d) {
    size_t slots = 0;
    for (int s = 0; s < 11; ++s) slots += static_cast<size_t>(test_capacity(d, s));
    std::string f(slots * 64, '\0');
    size_t base = 0;
    for (int s = 0; s < 11; ++s) {
        for (size_t i = 0; i < d.clues[s].size(); ++i)
            f.replace((base + i) * 64, d.clues[s][i].size(), d.clues[s][i]);
        // Moves on by capacity, not by clue count, so empty places keep their slots. A clue over
        // 64 bytes would run into the next slot.
        base += static_cast<size_t>(test_capacity(d, s));
    }
    return f;
}

void write_test_dictionary(const std::string& folder, const TestDictionary& d,
                           const std::string& base, bool with_texts) {
    write_file_text(folder + "/" + base + ".WRD", test_wrd_bytes(d));
    if (with_texts) write_file_text(folder + "/" + base + ".DSC", test_dsc_bytes(d));
}
