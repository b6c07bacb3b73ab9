#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "shell/letters.h"

Dictionary dictionary;

namespace {

int word_fd = -1;
int text_fd = -1;
char word_path[128];
char text_path[128];

// The word file's bytes, kept equal to the file: every write goes to the
// file first and then here. Blocks are read from the file once; the whole
// file is normally read at open.
std::vector<uint8_t> image;
std::vector<uint8_t> block_loaded;
// Words are copied 16 bytes at a time, so every buffer they come from has
// this much room behind its last block.
constexpr size_t COPY_SLACK = 16;
const uint8_t zero_block[BLOCK_SIZE + COPY_SLACK] = {};

// The catalogue bytes the word file holds, to skip writes that change nothing.
uint8_t saved_catalogue[CATALOGUE_SIZE];

bool creating = false;
bool text_file_created = false;
char created_text_path[128];

// The block of the last read, so that reads in index order need no division.
struct ReadHint {
    int s = -1;
    uint16_t first_block = 0;
    int32_t first_index = 0, end_index = 0;
    const uint8_t* bytes = nullptr;
} hint;

DictionaryFailureHandler failure_handler = report_dictionary_failure;

void fail(DictionaryFailure f) {
    if (failure_handler) failure_handler(f);
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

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

bool write_all(int fd, const void* data, size_t n, int64_t at) {
    if (at < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        ssize_t w = pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= static_cast<size_t>(w), at += w;
    }
    return true;
}

// Reads up to n bytes; the part behind the end of the file is zeroed.
bool read_upto(int fd, void* data, size_t n, int64_t at) {
    if (at < 0) return false;
    auto* p = static_cast<uint8_t*>(data);
    while (n > 0) {
        ssize_t r = pread(fd, p, n, static_cast<off_t>(at));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) {
            std::memset(p, 0, n);
            return true;
        }
        p += r, n -= static_cast<size_t>(r), at += r;
    }
    return true;
}

bool extend_file(int fd, int64_t size) {
    if (size <= 0) return true;
    int e = posix_fallocate(fd, 0, static_cast<off_t>(size));
    // Some file systems cannot reserve space; a plain length change still
    // gives the file its size and zeroes.
    if (e == EOPNOTSUPP || e == EINVAL) return ftruncate(fd, static_cast<off_t>(size)) == 0;
    return e == 0;
}

void reset_hint() {
    hint = ReadHint{};
}

void load_image() {
    image.clear();
    block_loaded.clear();
    struct stat st {};
    if (fstat(word_fd, &st) != 0 || st.st_size <= 0) return;
    const size_t blocks = (static_cast<size_t>(st.st_size) + BLOCK_SIZE - 1) / BLOCK_SIZE;
    image.assign(blocks * BLOCK_SIZE + COPY_SLACK, 0);
    // Blocks that cannot be read now are read (and their failure reported)
    // when a word in them is first needed.
    const bool whole = read_upto(word_fd, image.data(), image.size(), 0);
    block_loaded.assign(blocks, whole ? 1 : 0);
}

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

bool valid_slot(int s, int32_t i) {
    return s >= 0 && s < SECTION_COUNT && i >= 0 && i < section_capacity(s);
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void forget_word_file() {
    close_fd(word_fd);
    dictionary.dictionary_open = false;
    image.clear();
    block_loaded.clear();
    reset_hint();
}

} // namespace

// ---- Catalogue arithmetic ----

void set_section_geometry(DictionarySection& section, int s) {
    section.word_length = static_cast<int16_t>(s + MIN_WORD_LENGTH);
    section.words_per_block = static_cast<int16_t>(BLOCK_SIZE / section.word_length);
}

int32_t section_capacity(const DictionarySection& section) {
    return (int32_t{section.last_block} - int32_t{section.first_block} + 1) *
           section.words_per_block;
}

int32_t section_capacity(int s) {
    if (s < 0 || s >= SECTION_COUNT) return 0;
    return section_capacity(dictionary.sections[s]);
}

bool section_full(int s) {
    if (s < 0 || s >= SECTION_COUNT) return true;
    const DictionarySection& sec = dictionary.sections[s];
    if (sec.word_count < 0 || sec.word_count >= MAX_SECTION_WORDS) return true;
    return int32_t{sec.first_block} + sec.word_count / sec.words_per_block >
           int32_t{sec.last_block};
}

int32_t text_position(int s, int32_t i) {
    int64_t slots = i;
    for (int t = 0; t < s && t < SECTION_COUNT; ++t) slots += section_capacity(t);
    return static_cast<int32_t>(slots * CLUE_RECORD_SIZE);
}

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

int64_t lay_out_section(DictionarySection (&sections)[SECTION_COUNT], int s, int64_t requested,
                        const DateStamp& date) {
    int64_t total = 0;
    for (int t = 0; t < s; ++t) total += section_capacity(sections[t]);
    DictionarySection& sec = sections[s];
    set_section_geometry(sec, s);
    const int64_t first = s == 0 ? 1 : int64_t{sections[s - 1].last_block} + 1;
    const int64_t blocks = (requested < 0 ? 0 : requested) / sec.words_per_block + 1;
    total += blocks * sec.words_per_block;
    if (total > MAX_TOTAL_CAPACITY) return total;
    sec.first_block = static_cast<uint16_t>(first);
    sec.last_block = static_cast<uint16_t>(first + blocks - 1);
    sec.word_count = 0;
    sec.change_date = date;
    sec.sort_date = date;
    return total;
}

// ---- Files ----

bool word_file_name(const char* base, char (&out)[128]) {
    const size_t n = std::strlen(base);
    if (n > static_cast<size_t>(MAX_BASE_NAME)) return false;
    std::memcpy(out, base, n);
    std::memcpy(out + n, ".WRD", 5);
    return true;
}

void text_file_name(const char* word_file, char (&out)[128]) {
    // The first dot of the file's own name, not of a folder on its way.
    const char* slash = std::strrchr(word_file, '/');
    const char* name = slash ? slash + 1 : word_file;
    const char* dot = std::strchr(name, '.');
    size_t keep = dot ? static_cast<size_t>(dot - word_file) : std::strlen(word_file);
    if (keep > sizeof out - 5) keep = sizeof out - 5;
    std::memcpy(out, word_file, keep);
    std::memcpy(out + keep, ".DSC", 5);
}

DictionaryStatus open_word_file(const char* base) {
    char path[128];
    if (!word_file_name(base, path)) return DictionaryStatus::OPEN_FAILED;
    const std::string found = resolve_file_name(path);
    struct stat st {};
    if (stat(found.c_str(), &st) != 0) return DictionaryStatus::NO_WORD_FILE;
    int fd = open(found.c_str(), O_RDWR);
    if (fd < 0) return DictionaryStatus::OPEN_FAILED;
    uint8_t cat[CATALOGUE_SIZE] = {};
    ssize_t got = 0;
    for (;;) {
        ssize_t r = pread(fd, cat + got, sizeof cat - static_cast<size_t>(got), got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            close(fd);
            return got < SIGNATURE_SIZE ? DictionaryStatus::NOT_A_DICTIONARY
                                        : DictionaryStatus::CATALOGUE_READ_FAILED;
        }
        if (r == 0) break;
        got += r;
        if (got == static_cast<ssize_t>(sizeof cat)) break;
    }
    if (got < SIGNATURE_SIZE || std::memcmp(cat, CATALOGUE_SIGNATURE, SIGNATURE_SIZE) != 0) {
        close(fd);
        return DictionaryStatus::NOT_A_DICTIONARY;
    }
    // A catalogue cut short would be taken for garbage counts and then
    // written back over the file: refused like a read error.
    if (got < static_cast<ssize_t>(sizeof cat)) {
        close(fd);
        return DictionaryStatus::CATALOGUE_READ_FAILED;
    }
    close_dictionary_files();
    word_fd = fd;
    std::memcpy(word_path, path, sizeof path);
    text_file_name(word_path, text_path);
    decode_catalogue(cat, dictionary.sections);
    std::memcpy(saved_catalogue, cat, sizeof cat);
    dictionary.dictionary_open = true;
    creating = false;
    reset_hint();
    load_image();
    return DictionaryStatus::OK;
}

bool attach_text_file() {
    int fd = open(resolve_file_name(text_path).c_str(), O_RDWR);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    detach_text_file();
    text_fd = fd;
    dictionary.has_clues = true;
    return true;
}

void detach_text_file() {
    close_fd(text_fd);
    dictionary.has_clues = false;
}

DictionaryStatus begin_new_dictionary(const char* base) {
    char path[128];
    if (!word_file_name(base, path)) return DictionaryStatus::CREATE_FAILED;
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return DictionaryStatus::CREATE_FAILED;
    close_dictionary_files();
    word_fd = fd;
    std::memcpy(word_path, path, sizeof path);
    text_file_name(word_path, text_path);
    for (int s = 0; s < SECTION_COUNT; ++s) {
        dictionary.sections[s] = DictionarySection{};
        set_section_geometry(dictionary.sections[s], s);
    }
    dictionary.dictionary_open = true;
    creating = true;
    text_file_created = false;
    reset_hint();
    image.clear();
    block_loaded.clear();
    return DictionaryStatus::OK;
}

DictionaryStatus finish_new_word_file() {
    const int64_t blocks = int64_t{dictionary.sections[SECTION_COUNT - 1].last_block} + 1;
    if (!extend_file(word_fd, blocks * BLOCK_SIZE)) return DictionaryStatus::CREATE_FAILED;
    if (!write_catalogue()) return DictionaryStatus::CATALOGUE_WRITE_FAILED;
    reset_hint();
    image.assign(static_cast<size_t>(blocks) * BLOCK_SIZE + COPY_SLACK, 0);
    block_loaded.assign(static_cast<size_t>(blocks), 1);
    std::memcpy(image.data(), saved_catalogue, CATALOGUE_SIZE);
    return DictionaryStatus::OK;
}

bool create_new_text_file() {
    const std::string path = resolve_file_name(text_path);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    std::memcpy(created_text_path, path.c_str(),
                std::min(path.size() + 1, sizeof created_text_path));
    created_text_path[sizeof created_text_path - 1] = 0;
    int64_t slots = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) slots += section_capacity(s);
    if (!extend_file(fd, slots * CLUE_RECORD_SIZE)) {
        // A text file of the wrong length would be taken for a good one next time.
        close(fd);
        unlink(created_text_path);
        return false;
    }
    detach_text_file();
    text_fd = fd;
    dictionary.has_clues = true;
    text_file_created = true;
    return true;
}

void keep_new_dictionary() {
    creating = false;
    text_file_created = false;
}

void abandon_new_dictionary() {
    if (!creating) return;
    forget_word_file();
    unlink(word_path);
    if (text_file_created) {
        detach_text_file();
        unlink(created_text_path);
    }
    creating = false;
    text_file_created = false;
}

bool creating_new_dictionary() {
    return creating;
}

DictionaryStatus open_dictionary_files(const char* base) {
    DictionaryStatus st = open_word_file(base);
    if (st != DictionaryStatus::OK) return st;
    if (!attach_text_file()) detach_text_file();
    return DictionaryStatus::OK;
}

DictionaryStatus create_dictionary_files(const char* base,
                                         const int64_t (&requested)[SECTION_COUNT]) {
    DictionaryStatus st = begin_new_dictionary(base);
    if (st != DictionaryStatus::OK) return st;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        if (lay_out_section(dictionary.sections, s, requested[s], today) > MAX_TOTAL_CAPACITY) {
            abandon_new_dictionary();
            return DictionaryStatus::TOO_MANY_WORDS;
        }
    }
    st = finish_new_word_file();
    if (st == DictionaryStatus::OK && !create_new_text_file())
        st = DictionaryStatus::TEXT_FILE_FAILED;
    if (st != DictionaryStatus::OK) {
        abandon_new_dictionary();
        return st;
    }
    keep_new_dictionary();
    return DictionaryStatus::OK;
}

bool write_catalogue() {
    if (!dictionary.dictionary_open || word_fd < 0) return false;
    uint8_t cat[CATALOGUE_SIZE];
    encode_catalogue(dictionary.sections, cat);
    if (!write_all(word_fd, cat, sizeof cat, 0)) return false;
    std::memcpy(saved_catalogue, cat, sizeof cat);
    if (!image.empty()) std::memcpy(image.data(), cat, std::min(image.size(), sizeof cat));
    return true;
}

bool save_catalogue_if_changed() {
    if (!dictionary.dictionary_open || creating) return true;
    uint8_t cat[CATALOGUE_SIZE];
    encode_catalogue(dictionary.sections, cat);
    if (std::memcmp(cat, saved_catalogue, sizeof cat) == 0) return true;
    return write_catalogue();
}

bool close_dictionary_files() {
    if (!dictionary.dictionary_open) return true;
    if (creating) {
        // Half made: nothing of it is worth keeping.
        abandon_new_dictionary();
        return true;
    }
    const bool written = write_catalogue();
    forget_word_file();
    return written;
}

// ---- Records ----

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
    if (!dictionary.dictionary_open || !valid_slot(s, i)) return;
    const DictionarySection& sec = dictionary.sections[s];
    const int length = sec.word_length;
    const int32_t block = int32_t{sec.first_block} + i / sec.words_per_block;
    const int offset = (i % sec.words_per_block) * length;
    uint8_t bytes[MAX_WORD_LENGTH] = {};
    std::memcpy(bytes, word, strnlen(word, static_cast<size_t>(length)));
    if (!write_all(word_fd, bytes, static_cast<size_t>(length),
                   int64_t{block} * BLOCK_SIZE + offset)) {
        fail(DictionaryFailure::WORD_WRITE);
        return;
    }
    patch_image(block, offset, bytes, length);
}

const char* read_clue(int s, int32_t i) {
    text_buffer[0] = 0;
    if (text_fd < 0 || s < 0 || s >= SECTION_COUNT || i < 0) return text_buffer;
    if (!read_upto(text_fd, text_buffer, CLUE_RECORD_SIZE, text_position(s, i))) {
        text_buffer[0] = 0;
        fail(DictionaryFailure::CLUE_READ);
        return text_buffer;
    }
    text_buffer[CLUE_RECORD_SIZE - 1] = 0;
    // The first letter reads as a capital whatever case it was typed in.
    char* p = text_buffer;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p) {
        char c = normalise_letter(static_cast<unsigned char>(*p), false);
        if (c != 0) *p = c;
    }
    return text_buffer;
}

void write_clue(const char* text, int s, int32_t i) {
    if (text_fd < 0 || !valid_slot(s, i)) return;
    char record[CLUE_RECORD_SIZE];
    const size_t n = strnlen(text, CLUE_RECORD_SIZE - 1);
    std::memcpy(record, text, n);
    record[n] = 0;
    if (!write_all(text_fd, record, n + 1, text_position(s, i)))
        fail(DictionaryFailure::CLUE_WRITE);
}

void set_dictionary_failure_handler(DictionaryFailureHandler handler) {
    failure_handler = handler;
}
