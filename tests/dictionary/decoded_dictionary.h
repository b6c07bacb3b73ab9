/*
 * Parses the bytes of a word file and its optional text file into plain vectors, so that tests can
 * compare contents without using the program's own reader. The word file opens with a table of
 * eleven sections, each giving its block range, word count and dates. Words and texts are matched
 * by slot number. Check ok before using the result: it stays false when the data ends too early,
 * even if some sections are already filled.
 */
#pragma once
// Dictionary files read back byte by byte, independently of the program.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/headless_run.h"

struct DecodedSection {
    int first_block = 0, last_block = 0, count = 0;
    uint16_t change_year = 0, sort_year = 0;
    uint8_t change_day = 0, change_month = 0, sort_day = 0, sort_month = 0;
    std::vector<std::string> words;
    std::vector<std::string> texts; // empty without a text file
};

struct DecodedDictionary {
    bool ok = false;
    DecodedSection sections[11];
};

inline DecodedDictionary decode_dictionary(const std::string& wrd, const std::string& dsc) {
    DecodedDictionary d;
    // The 5 byte signature and eleven 14 byte entries make 5 + 154 = 159 bytes, so the reads of
    // the table below stay inside the string.
    if (wrd.size() < 159 || wrd.compare(0, 5, "Words") != 0) return d;
    auto u16 = [&wrd](size_t at) {
        return static_cast<uint8_t>(wrd[at]) | (static_cast<uint8_t>(wrd[at + 1]) << 8);
    };
    size_t slots_before = 0;
    for (int s = 0; s < 11; ++s) {
        DecodedSection& sec = d.sections[s];
        const size_t e = 5 + 14 * static_cast<size_t>(s);
        sec.first_block = u16(e);
        sec.last_block = u16(e + 2);
        sec.count = u16(e + 4);
        sec.change_year = static_cast<uint16_t>(u16(e + 6));
        sec.change_day = static_cast<uint8_t>(wrd[e + 8]);
        sec.change_month = static_cast<uint8_t>(wrd[e + 9]);
        sec.sort_year = static_cast<uint16_t>(u16(e + 10));
        sec.sort_day = static_cast<uint8_t>(wrd[e + 12]);
        sec.sort_month = static_cast<uint8_t>(wrd[e + 13]);
        // Section s holds words of s + 3 letters, and no word crosses a block. Five letter words
        // fit 102 to a block, leaving 2 bytes unused.
        const size_t len = static_cast<size_t>(s) + 3, per = 512 / len;
        const size_t capacity = static_cast<size_t>(sec.last_block - sec.first_block + 1) * per;
        for (size_t i = 0; i < static_cast<size_t>(sec.count); ++i) {
            const size_t at =
                (static_cast<size_t>(sec.first_block) + i / per) * 512 + (i % per) * len;
            if (at + len > wrd.size()) return d;
            sec.words.push_back(wrd.substr(at, len));
            if (!dsc.empty()) {
                // Texts follow slots, not stored words: unused slots of earlier sections take up
                // 64 bytes each too. That is why slots_before grows by capacity and not by count.
                const size_t t = (slots_before + i) * 64;
                if (t + 64 > dsc.size()) return d;
                // A text that fills all 64 bytes has no terminating NUL, so the length is bounded.
                sec.texts.push_back(std::string(dsc.data() + t, strnlen(dsc.data() + t, 64)));
            }
        }
        slots_before += capacity;
    }
    d.ok = true;
    return d;
}

inline DecodedDictionary decode_folder(const std::string& folder,
                                       const std::string& base = "WORDS") {
    return decode_dictionary(read_file_text(folder + "/" + base + ".WRD"),
                             read_file_text(folder + "/" + base + ".DSC"));
}
