// The catalogue in block 0 of the word file: its bytes, and the arithmetic
// of the sections it describes.
#include "dictionary/dictionary_file.h"

#include <cstring>

namespace {

// Low byte first, whatever the byte order of the machine; get16 reads it back the same way.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The day is stored before the month, and get_date relies on that order.
void put_date(uint8_t* p, const DateStamp& d) {
    put16(p, d.year);
    p[2] = d.day;
    p[3] = d.month;
}

DateStamp get_date(const uint8_t* p) {
    DateStamp d;
    d.year = get16(p);
    d.day = p[2];
    d.month = p[3];
    return d;
}

} // namespace

void set_section_geometry(DictionarySection& section, int s) {
    section.word_length = static_cast<int16_t>(s + MIN_WORD_LENGTH);
    // The division rounds down, so a word never straddles two blocks and the rest of a block stays
    // unused.
    section.words_per_block = static_cast<int16_t>(BLOCK_SIZE / section.word_length);
}

int32_t section_capacity(const DictionarySection& section) {
    // Both end blocks count, hence the + 1; the sum is done in 32 bits because block numbers go up
    // to 65535.
    return (int32_t{section.last_block} - int32_t{section.first_block} + 1) *
           section.words_per_block;
}

int32_t section_capacity(int s) {
    if (s < 0 || s >= SECTION_COUNT) return 0;
    return section_capacity(dictionary.sections[s]);
}

bool section_full(int s) {
    // A section that does not exist counts as full, so nothing is added to it; so does one with a
    // negative count below.
    if (s < 0 || s >= SECTION_COUNT) return true;
    const DictionarySection& sec = dictionary.sections[s];
    if (sec.word_count < 0 || sec.word_count >= MAX_SECTION_WORDS) return true;
    // This is the block the next word would go to. With 100 words per block in blocks 1 to 2, 199
    // words give block 2, which still has room, and 200 give block 3, past the end.
    return int32_t{sec.first_block} + sec.word_count / sec.words_per_block >
           int32_t{sec.last_block};
}

int32_t text_position(int s, int32_t i) {
    int64_t slots = i;
    // Earlier sections count with their capacity, not their word count, so adding a word to one
    // does not shift the text records of those after it.
    for (int t = 0; t < s && t < SECTION_COUNT; ++t) slots += section_capacity(t);
    return static_cast<int32_t>(slots * CLUE_RECORD_SIZE);
}

// Each entry fills 14 bytes: two block numbers, the count and two dates. Word length and words per
// block are not stored, since they follow from the section's index.
void encode_catalogue(const DictionarySection (&sections)[SECTION_COUNT],
                      uint8_t (&out)[CATALOGUE_SIZE]) {
    std::memcpy(out, CATALOGUE_SIGNATURE, SIGNATURE_SIZE);
    for (int s = 0; s < SECTION_COUNT; ++s) {
        uint8_t* p = out + SIGNATURE_SIZE + CATALOGUE_ENTRY_SIZE * s;
        put16(p, sections[s].first_block);
        put16(p + 2, sections[s].last_block);
        put16(p + 4, static_cast<uint16_t>(sections[s].word_count));
        put_date(p + 6, sections[s].change_date);
        put_date(p + 10, sections[s].sort_date);
    }
}

// The signature is not checked here, nor are the values; open_word_file does the first itself and
// leaves the second to catalogue_damaged.
void decode_catalogue(const uint8_t (&in)[CATALOGUE_SIZE],
                      DictionarySection (&sections)[SECTION_COUNT]) {
    for (int s = 0; s < SECTION_COUNT; ++s) {
        const uint8_t* p = in + SIGNATURE_SIZE + CATALOGUE_ENTRY_SIZE * s;
        DictionarySection& sec = sections[s];
        set_section_geometry(sec, s);
        sec.first_block = get16(p);
        sec.last_block = get16(p + 2);
        sec.word_count = static_cast<int16_t>(get16(p + 4));
        sec.change_date = get_date(p + 6);
        sec.sort_date = get_date(p + 10);
    }
}

// Sections must be laid out in rising order, because each starts after the last block of the one
// before. Returns the total capacity up to and including section s.
int64_t lay_out_section(DictionarySection (&sections)[SECTION_COUNT], int s, int64_t requested,
                        const DateStamp& date) {
    int64_t total = 0;
    for (int t = 0; t < s; ++t) total += section_capacity(sections[t]);
    DictionarySection& sec = sections[s];
    set_section_geometry(sec, s);
    const int64_t first = s == 0 ? 1 : int64_t{sections[s - 1].last_block} + 1;
    // Always one block more than the full ones: at 100 words per block, 250 requested words get 3
    // blocks, 200 also get 3, and 0 gets 1.
    const int64_t blocks = (requested < 0 ? 0 : requested) / sec.words_per_block + 1;
    total += blocks * sec.words_per_block;
    // Over the limit the blocks, count and dates stay untouched, so the caller has to compare the
    // result with MAX_TOTAL_CAPACITY. Leaving here also keeps oversized block numbers out of the
    // 16-bit fields.
    if (total > MAX_TOTAL_CAPACITY) return total;
    sec.first_block = static_cast<uint16_t>(first);
    sec.last_block = static_cast<uint16_t>(first + blocks - 1);
    sec.word_count = 0;
    sec.change_date = date;
    sec.sort_date = date;
    return total;
}

bool catalogue_damaged(const DictionarySection (&sections)[SECTION_COUNT]) {
    int32_t previous_last = 0; // block 0 is the catalogue's
    for (const DictionarySection& sec : sections) {
        if (sec.words_per_block <= 0) return true;
        // Sections must rise without overlapping, but gaps between them are accepted.
        if (int32_t{sec.first_block} <= previous_last || sec.last_block < sec.first_block)
            return true;
        // A count equal to the capacity is still valid: the section is just full.
        if (sec.word_count < 0 || sec.word_count > section_capacity(sec)) return true;
        previous_last = sec.last_block;
    }
    return false;
}
