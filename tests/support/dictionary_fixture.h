#pragma once
// Dictionary files built byte by byte for tests, independently of the
// program's own encoder.
#include <cstdint>
#include <string>
#include <vector>

struct TestDictionary {
    // Blocks of each section (lengths 3..13), laid out one after another from block 1.
    int blocks[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<std::string> words[11];
    std::vector<std::string> clues[11]; // by word index; missing ones stay zero
    // Stored counts; -1 means the number of words.
    int count[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint16_t year = 2025;
    uint8_t day = 3, month = 9;
};

int test_words_per_block(int s);
int test_capacity(const TestDictionary& d, int s);
std::string test_wrd_bytes(const TestDictionary& d);
std::string test_dsc_bytes(const TestDictionary& d);
// The 159 catalogue bytes for the given blocks, counts and one date.
std::string test_catalogue(const int (&blocks)[11], const int (&counts)[11], uint16_t year,
                           uint8_t day, uint8_t month);
// Writes BASE.WRD and, with texts, BASE.DSC into folder.
void write_test_dictionary(const std::string& folder, const TestDictionary& d = {},
                           const std::string& base = "WORDS", bool with_texts = true);
