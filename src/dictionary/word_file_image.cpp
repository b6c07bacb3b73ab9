// The word file in memory: its image, the reads of words from it, and the
// writes of words and of the catalogue through it to the file.
#include "dictionary/open_pair.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"

using namespace open_pair;

namespace open_pair {

namespace {

// The word file's bytes, kept equal to the file: every write goes to the
// file first and then here. Blocks are read from the file once; the whole
// file is normally read at open.
std::vector<uint8_t> image;
std::vector<uint8_t> block_loaded;
// Words are copied 16 bytes at a time, so every buffer they come from has
// this much room behind its last block.
constexpr size_t COPY_SLACK = 16;
const uint8_t zero_block[BLOCK_SIZE + COPY_SLACK] = {};

// The block of the last read, so that reads in index order need no division.
struct ReadHint {
    int s = -1;
    uint16_t first_block = 0;
    int32_t first_index = 0, end_index = 0;
    const uint8_t* bytes = nullptr;
} hint;

// The image bytes of a block, reading it from the file if need be; zeroes for
// blocks behind the end of the file.
const uint8_t* block_bytes(int32_t block) {
    if (block < 0 || static_cast<size_t>(block) >= block_loaded.size()) return zero_block;
    uint8_t* p = image.data() + static_cast<size_t>(block) * BLOCK_SIZE;
    if (!block_loaded[static_cast<size_t>(block)]) {
        if (!read_upto(word_fd, p, BLOCK_SIZE, int64_t{block} * BLOCK_SIZE)) {
            fail(DictionaryFailure::WORD_READ);
            return zero_block;
        }
        block_loaded[static_cast<size_t>(block)] = 1;
    }
    return p;
}

void patch_image(int32_t block, int offset, const uint8_t* bytes, int n) {
    const size_t b = static_cast<size_t>(block);
    if (b >= block_loaded.size()) {
        // Written behind the old end: the file is zero up to here.
        image.resize((b + 1) * BLOCK_SIZE + COPY_SLACK, 0);
        block_loaded.resize(b + 1, 1);
        reset_hint();
    }
    if (block_loaded[b])
        std::memcpy(image.data() + b * BLOCK_SIZE + offset, bytes, static_cast<size_t>(n));
}

} // namespace

void forget_image() {
    image.clear();
    block_loaded.clear();
    reset_hint();
}

void reset_hint() {
    hint = ReadHint{};
}

void load_image() {
    image.clear();
    block_loaded.clear();
    struct stat st {};
    if (fstat(word_fd, &st) != 0 || st.st_size <= 0) return;
    // Only the blocks the catalogue can address: a huge file costs no memory.
    size_t addressable = 1;
    for (const DictionarySection& sec : dictionary.sections)
        addressable = std::max(addressable, size_t{sec.last_block} + 1);
    const size_t blocks =
        std::min(addressable, (static_cast<size_t>(st.st_size) + BLOCK_SIZE - 1) / BLOCK_SIZE);
    image.assign(blocks * BLOCK_SIZE + COPY_SLACK, 0);
    // Blocks that cannot be read now are read (and their failure reported)
    // when a word in them is first needed.
    const bool whole = read_upto(word_fd, image.data(), image.size(), 0);
    block_loaded.assign(blocks, whole ? 1 : 0);
}

bool overlay_word_writes(const std::vector<JournalWrite>& writes) {
    for (const JournalWrite& w : writes) {
        if (w.to_text_file) continue;
        for (size_t k = 0; k < w.bytes.size();) {
            const auto at = size_t{w.offset} + k;
            const auto block = static_cast<int32_t>(at / BLOCK_SIZE);
            const size_t in_block = at % BLOCK_SIZE;
            const size_t n = std::min(w.bytes.size() - k, BLOCK_SIZE - in_block);
            if (static_cast<size_t>(block) < block_loaded.size()) {
                if (block_bytes(block) == zero_block) return false;
            } else {
                image.resize((static_cast<size_t>(block) + 1) * BLOCK_SIZE + COPY_SLACK, 0);
                block_loaded.resize(static_cast<size_t>(block) + 1, 1);
            }
            std::memcpy(image.data() + at, w.bytes.data() + k, n);
            k += n;
        }
    }
    return true;
}

void start_new_image(int64_t blocks) {
    reset_hint();
    image.assign(static_cast<size_t>(blocks) * BLOCK_SIZE + COPY_SLACK, 0);
    block_loaded.assign(static_cast<size_t>(blocks), 1);
    std::memcpy(image.data(), saved_catalogue, CATALOGUE_SIZE);
}

} // namespace open_pair

bool write_catalogue() {
    if (!dictionary.dictionary_open || word_fd < 0 || read_only) return false;
    // A count beyond its section's room never reaches the file.
    if (catalogue_damaged(dictionary.sections)) return false;
    uint8_t cat[CATALOGUE_SIZE];
    encode_catalogue(dictionary.sections, cat);
    if (!write_all_at(word_fd, cat, sizeof cat, 0)) return false;
    std::memcpy(saved_catalogue, cat, sizeof cat);
    if (!image.empty()) std::memcpy(image.data(), cat, std::min(image.size(), sizeof cat));
    return true;
}

bool save_catalogue_if_changed() {
    if (!dictionary.dictionary_open || creating || read_only) return true;
    uint8_t cat[CATALOGUE_SIZE];
    encode_catalogue(dictionary.sections, cat);
    if (std::memcmp(cat, saved_catalogue, sizeof cat) == 0) return true;
    return write_catalogue();
}

const char* read_word(int s, int32_t i) {
    if (s != hint.s || i < hint.first_index || i >= hint.end_index ||
        dictionary.sections[s].first_block != hint.first_block) {
        if (s < 0 || s >= SECTION_COUNT || i < 0) {
            text_buffer[0] = 0;
            return text_buffer;
        }
        const DictionarySection* sec = dictionary.sections + s;
        const int32_t n = i / sec->words_per_block;
        hint.s = s;
        hint.first_block = sec->first_block;
        hint.first_index = n * sec->words_per_block;
        hint.end_index = hint.first_index + sec->words_per_block;
        hint.bytes = block_bytes(int32_t{sec->first_block} + n);
    }
    const int length = dictionary.sections[s].word_length;
    std::memcpy(text_buffer, hint.bytes + (i - hint.first_index) * length, COPY_SLACK);
    text_buffer[length] = 0;
    return text_buffer;
}

int32_t words_in_place(int s, int32_t i, const char** first) {
    if (s < 0 || s >= SECTION_COUNT || i < 0) return 0;
    const DictionarySection& sec = dictionary.sections[s];
    if (sec.words_per_block <= 0) return 0;
    const int32_t n = i / sec.words_per_block;
    const uint8_t* block = block_bytes(int32_t{sec.first_block} + n);
    *first = reinterpret_cast<const char*>(block) + (i - n * sec.words_per_block) * sec.word_length;
    return (n + 1) * sec.words_per_block - i;
}

void write_word(const char* word, int s, int32_t i) {
    if (!dictionary.dictionary_open || read_only || !valid_slot(s, i)) return;
    const DictionarySection& sec = dictionary.sections[s];
    const int length = sec.word_length;
    const int32_t block = int32_t{sec.first_block} + i / sec.words_per_block;
    const int offset = (i % sec.words_per_block) * length;
    uint8_t bytes[MAX_WORD_LENGTH] = {};
    std::memcpy(bytes, word, strnlen(word, static_cast<size_t>(length)));
    if (!write_all_at(word_fd, bytes, static_cast<size_t>(length),
                      int64_t{block} * BLOCK_SIZE + offset)) {
        fail(DictionaryFailure::WORD_WRITE);
        return;
    }
    patch_image(block, offset, bytes, length);
}
