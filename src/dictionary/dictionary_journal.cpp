#include "dictionary/dictionary_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/crash_point.h"
#include "platform/files.h"

namespace {

// Journal layout, integers little-endian:
//   "VKJ1", u32 record count,
//   per record: u8 file (0 word file, 1 text file), u32 offset, u16 length, the bytes,
//   u32 FNV-1a checksum of everything before it, "Done".
constexpr char MAGIC[4] = {'V', 'K', 'J', '1'};
constexpr char TRAILER[4] = {'D', 'o', 'n', 'e'};
constexpr uint8_t TO_WORD_FILE = 0, TO_TEXT_FILE = 1;
constexpr size_t HEADER_SIZE = 8, RECORD_HEAD = 7, TAIL_SIZE = 8;

PendingCommit pending = nullptr;

void put32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}
uint32_t get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t fnv1a(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void add_record(std::string& out, uint8_t file, uint32_t offset, const void* bytes, size_t n) {
    out += static_cast<char>(file);
    put32(out, offset);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>((n >> 8) & 0xFF);
    out.append(static_cast<const char*>(bytes), n);
}


bool sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

std::string temporary_name(const std::string& journal) {
    return journal + "~";
}

// Where word i of section s lies in the open dictionary's word file.
uint32_t word_offset(int s, int32_t i) {
    const DictionarySection& sec = dictionary.sections[s];
    const int32_t block = int32_t{sec.first_block} + i / sec.words_per_block;
    return static_cast<uint32_t>(block) * BLOCK_SIZE +
           static_cast<uint32_t>((i % sec.words_per_block) * sec.word_length);
}

std::string encode(const DictionaryChange& change) {
    std::string out(MAGIC, sizeof MAGIC);
    const size_t clues = dictionary.has_clues ? change.clues.size() : 0;
    put32(out, static_cast<uint32_t>(change.words.size() + clues + 1));
    for (const auto& w : change.words) {
        uint8_t bytes[MAX_WORD_LENGTH] = {};
        const int length = dictionary.sections[w.s].word_length;
        std::memcpy(bytes, w.letters, strnlen(w.letters, static_cast<size_t>(length)));
        add_record(out, TO_WORD_FILE, word_offset(w.s, w.i), bytes, static_cast<size_t>(length));
    }
    for (size_t k = 0; k < clues; ++k) {
        const auto& c = change.clues[k];
        const size_t n = strnlen(c.text, CLUE_RECORD_SIZE - 1);
        char record[CLUE_RECORD_SIZE] = {};
        std::memcpy(record, c.text, n);
        add_record(out, TO_TEXT_FILE, static_cast<uint32_t>(text_position(c.s, c.i)), record,
                   n + 1);
    }
    uint8_t cat[CATALOGUE_SIZE];
    encode_catalogue(change.sections, cat);
    add_record(out, TO_WORD_FILE, 0, cat, sizeof cat);
    put32(out, fnv1a(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
    out.append(TRAILER, sizeof TRAILER);
    return out;
}

struct Record {
    uint8_t file;
    uint32_t offset;
    const uint8_t* bytes;
    uint16_t length;
};

// The records of a complete journal; false for anything else.
bool decode(const std::string& journal, std::vector<Record>& records) {
    const auto* p = reinterpret_cast<const uint8_t*>(journal.data());
    const size_t n = journal.size();
    if (n < HEADER_SIZE + TAIL_SIZE || std::memcmp(p, MAGIC, sizeof MAGIC) != 0) return false;
    if (std::memcmp(p + n - 4, TRAILER, sizeof TRAILER) != 0) return false;
    if (fnv1a(p, n - TAIL_SIZE) != get32(p + n - TAIL_SIZE)) return false;
    const uint32_t count = get32(p + 4);
    size_t at = HEADER_SIZE;
    records.clear();
    for (uint32_t r = 0; r < count; ++r) {
        if (n - TAIL_SIZE - at < RECORD_HEAD) return false;
        Record rec{p[at], get32(p + at + 1), nullptr,
                   static_cast<uint16_t>(p[at + 5] | (p[at + 6] << 8))};
        at += RECORD_HEAD;
        if (rec.file > TO_TEXT_FILE || n - TAIL_SIZE - at < rec.length) return false;
        rec.bytes = p + at;
        at += rec.length;
        records.push_back(rec);
    }
    return at == n - TAIL_SIZE;
}

bool read_whole(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            close(fd);
            return false;
        }
        if (r == 0) break;
        out.append(buf, static_cast<size_t>(r));
    }
    close(fd);
    return true;
}

bool write_journal(const std::string& journal, const std::string& bytes) {
    const std::string temp = temporary_name(journal);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    bool ok = write_all_at(fd, bytes.data(), bytes.size(), 0) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    crash_point("journal-written");
    // The rename makes it complete in one step: a journal is there whole or not at all.
    if (!ok || rename(temp.c_str(), journal.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    sync_folder_of(journal);
    return true;
}

void remove_journal(const std::string& journal) {
    unlink(journal.c_str());
    sync_folder_of(journal);
}

} // namespace

DictionaryChange::DictionaryChange() {
    for (int s = 0; s < SECTION_COUNT; ++s) sections[s] = dictionary.sections[s];
}

void DictionaryChange::set_word(int s, int32_t i, const char* word) {
    Word w{static_cast<int16_t>(s), i, {}};
    std::strncpy(w.letters, word, MAX_WORD_LENGTH);
    words.push_back(w);
}

void DictionaryChange::set_clue(int s, int32_t i, const char* text) {
    Clue c{static_cast<int16_t>(s), i, {}};
    std::strncpy(c.text, text, CLUE_RECORD_SIZE - 1);
    clues.push_back(c);
}

bool DictionaryChange::empty() const {
    if (!words.empty() || !clues.empty()) return false;
    uint8_t now[CATALOGUE_SIZE], after[CATALOGUE_SIZE];
    encode_catalogue(dictionary.sections, now);
    encode_catalogue(sections, after);
    return std::memcmp(now, after, sizeof now) == 0;
}

bool commit_change(const DictionaryChange& change) {
    if (!dictionary.dictionary_open) return false;
    if (change.empty()) return true;
    const std::string journal = journal_name(word_file_path());
    if (!write_journal(journal, encode(change))) return false;
    crash_point("journal-in-place");

    const size_t half = change.words.size() / 2;
    for (size_t k = 0; k < change.words.size(); ++k) {
        if (k == half) crash_point("words-half");
        const auto& w = change.words[k];
        write_word(w.letters, w.s, w.i);
    }
    if (dictionary.has_clues) {
        const size_t half_clues = change.clues.size() / 2;
        for (size_t k = 0; k < change.clues.size(); ++k) {
            if (k == half_clues) crash_point("texts-half");
            const auto& c = change.clues[k];
            write_clue(c.text, c.s, c.i);
        }
    }
    for (int s = 0; s < SECTION_COUNT; ++s) {
        DictionarySection& sec = dictionary.sections[s];
        sec.word_count = change.sections[s].word_count;
        sec.change_date = change.sections[s].change_date;
        sec.sort_date = change.sections[s].sort_date;
    }
    // A catalogue or sync that fails leaves the journal to finish the change.
    if (!write_catalogue() || !sync_dictionary_files()) return false;
    crash_point("applied");
    remove_journal(journal);
    return true;
}

std::string journal_name(const char* word_path) {
    std::string name = word_path;
    // In any case: opening passes the name found on the disk ("words.wrd"),
    // a change the name typed ("WORDS.WRD"); both must give one journal.
    if (name.size() >= 4 && strncasecmp(name.c_str() + name.size() - 4, ".WRD", 4) == 0)
        name.resize(name.size() - 4);
    return name + ".JNL";
}

bool finish_dictionary_journal(const char* word_path) {
    const std::string journal = resolve_file_name(journal_name(word_path));
    unlink(temporary_name(journal).c_str()); // never complete, never applied
    std::string bytes;
    if (!read_whole(journal, bytes)) return true; // no journal
    std::vector<Record> records;
    if (!decode(bytes, records)) {
        remove_journal(journal);
        return true;
    }
    int word_fd = open(resolve_file_name(word_path).c_str(), O_RDWR);
    if (word_fd < 0 && errno == ENOENT) {
        // Nothing left that it could finish.
        remove_journal(journal);
        return true;
    }
    if (word_fd < 0) return false;
    int text_fd = -1;
    for (const Record& r : records) {
        if (r.file != TO_TEXT_FILE) continue;
        char text_path[128];
        text_file_name(word_path, text_path);
        // Without its text file the dictionary opens without texts anyway.
        text_fd = open(resolve_file_name(text_path).c_str(), O_RDWR);
        break;
    }
    bool ok = true;
    for (const Record& r : records) {
        const int fd = r.file == TO_WORD_FILE ? word_fd : text_fd;
        if (fd >= 0) ok = write_all_at(fd, r.bytes, r.length, static_cast<int64_t>(r.offset)) && ok;
    }
    ok = fsync(word_fd) == 0 && ok;
    if (text_fd >= 0) ok = fsync(text_fd) == 0 && ok;
    close(word_fd);
    if (text_fd >= 0) close(text_fd);
    if (ok) remove_journal(journal);
    return ok;
}

void set_pending_commit(PendingCommit commit) {
    pending = commit;
}

void commit_pending_work() {
    PendingCommit commit = pending;
    pending = nullptr;
    if (commit) commit();
}
