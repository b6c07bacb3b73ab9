/*
 * Builds bitsets for each word length that tell which words have a given letter class at a given
 * position. index_dictionary copies one section's words at a time and hands them to index_section,
 * which numbers the distinct ones from 0 in order of first appearance. That number is the word's
 * bit in by_letter, start_allowed and all, so sets for different positions can be ANDed together.
 */
#include "composition/word_index.h"

#include <cstring>

#include "data/pattern_marks.h"
#include "dictionary/dictionary_access.h"

namespace {

constexpr char LETTER_CODES[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ<>:{\"?}";
static_assert(sizeof LETTER_CODES - 1 == LETTER_CLASSES - 1);

struct ClassTable {
    int8_t of[256];
    ClassTable() {
        // Class 33 is the default. The loop then overwrites the 33 listed codes, so 'A' becomes 0
        // and 'Z' 25.
        std::memset(of, LETTER_CLASSES - 1, sizeof of);
        for (int c = 0; c < LETTER_CLASSES - 1; ++c)
            of[static_cast<uint8_t>(LETTER_CODES[c])] = static_cast<int8_t>(c);
    }
};
const ClassTable classes;

} // namespace

int letter_class(uint8_t code) {
    return classes.of[code];
}

int32_t SectionWords::find(const uint8_t* w) const {
    const auto it = id_of.find(std::string(reinterpret_cast<const char*>(w), size_t(length)));
    return it == id_of.end() ? -1 : it->second;
}

void index_section(SectionWords& out, int length, const std::vector<std::string>& words) {
    out = SectionWords{};
    out.length = length;
    for (const std::string& w : words) {
        if (static_cast<int>(w.size()) < length) continue;
        std::string key = w.substr(0, size_t(length));
        // A repeat takes no number, so ids stay dense and match the word's place in letters.
        // Longer words were cut above, so two that share their first length letters count as one.
        if (!out.id_of.emplace(key, out.count).second) continue;
        out.letters.insert(out.letters.end(), key.begin(), key.end());
        ++out.count;
    }
    // Rounds up: 64 words need 1 block, 65 need 2.
    out.blocks = (out.count + 63) / 64;
    const size_t b = size_t(out.blocks);
    out.by_letter.assign(size_t(length) * LETTER_CLASSES * b, 0);
    out.start_allowed.assign(size_t(length) * b, 0);
    out.all.assign(b, 0);
    out.classes.resize(out.letters.size());
    for (size_t k = 0; k < out.letters.size(); ++k)
        out.classes[k] = static_cast<uint8_t>(letter_class(out.letters[k]));
    for (int32_t i = 0; i < out.count; ++i) {
        const uint64_t bit = uint64_t{1} << (i % 64);
        const size_t block = size_t(i / 64);
        out.all[block] |= bit;
        const uint8_t* w = out.word(i);
        for (int k = 0; k < length; ++k) {
            const int c = letter_class(w[k]);
            // With 3 blocks, word 70 with class 5 at position 2 sets bit 6 of element (2 * 34 + 5)
            // * 3 + 1 = 220.
            out.by_letter[(size_t(k) * LETTER_CLASSES + size_t(c)) * b + block] |= bit;
            out.present[k] |= uint64_t{1} << c;
            if (!forbidden_at_start(static_cast<char>(w[k])))
                out.start_allowed[size_t(k) * b + block] |= bit;
        }
    }
}

void index_dictionary(WordIndex& out) {
    std::vector<std::string> words;
    for (int s = 0; s < INDEX_SECTIONS; ++s) {
        const int16_t n = section_word_count(s);
        words.clear();
        words.reserve(size_t(n));
        for (int16_t i = 0; i < n; ++i) words.emplace_back(section_word(s, i));
        index_section(out.sections[s], s + MIN_WORD_LENGTH, words);
    }
}
