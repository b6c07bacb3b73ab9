#include "dictionary/dictionary_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/crash_point.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/output_files.h"

namespace {

// Journal layout, integers little-endian:
//   "VKJ2", u32 word file size, u32 text file size (NO_TEXT_FILE: none attached),
//   the 159 catalogue bytes the word file held before the change, u32 record count,
//   per record: u8 file (0 word file, 1 text file), u32 offset, u16 length, the bytes,
//   u32 FNV-1a checksum of everything before it, "Done".
// The last record is the new catalogue. Sizes and the old catalogue tie the
// journal to the files it was written for.
constexpr char MAGIC[4] = {'V', 'K', 'J', '2'};
constexpr char TRAILER[4] = {'D', 'o', 'n', 'e'};
constexpr uint8_t TO_WORD_FILE = 0, TO_TEXT_FILE = 1;
constexpr uint32_t NO_TEXT_FILE = 0xFFFFFFFFu;
constexpr size_t HEADER_SIZE = 4 + 4 + 4 + CATALOGUE_SIZE + 4, RECORD_HEAD = 7, TAIL_SIZE = 8;
// Every offset the catalogue can address: 65,536 blocks of 512 bytes.
constexpr uint64_t ADDRESSABLE = uint64_t{65536} * BLOCK_SIZE;
constexpr char TEMP_MARK[] = "~";
constexpr char SET_ASIDE_SUFFIX[] = ".unmatched";

PendingCommit pending = nullptr;
JournalOutcome last_outcome = JournalOutcome::NONE;
std::string set_aside_as;
bool folder_failure = false;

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

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool sync_folder_of(const std::string& path) {
    int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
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
    int64_t word_size = 0, text_size = -1;
    open_file_sizes(word_size, text_size);
    const bool texts = dictionary.has_clues && text_size >= 0;
    put32(out, static_cast<uint32_t>(word_size));
    put32(out, texts ? static_cast<uint32_t>(text_size) : NO_TEXT_FILE);
    out.append(reinterpret_cast<const char*>(stored_catalogue()), CATALOGUE_SIZE);
    const size_t clues = texts ? change.clues.size() : 0;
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

struct Journal {
    uint32_t word_size = 0, text_size = NO_TEXT_FILE;
    const uint8_t* before = nullptr; // catalogue bytes
    const uint8_t* after = nullptr;
    uint64_t word_end = 0, text_end = 0; // the furthest byte a record writes
    std::vector<Record> records;
};

enum class Decoded : uint8_t { COMPLETE, TORN, INVALID };

// The two catalogues lay out the same blocks; the change only moves words.
bool same_layout(const DictionarySection (&a)[SECTION_COUNT],
                 const DictionarySection (&b)[SECTION_COUNT]) {
    for (int s = 0; s < SECTION_COUNT; ++s)
        if (a[s].first_block != b[s].first_block || a[s].last_block != b[s].last_block)
            return false;
    return true;
}

// A complete journal, whose records stay inside what its catalogue gives the
// files; TORN when it never got complete, INVALID when whole yet impossible.
Decoded decode(const std::string& bytes, Journal& j) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 4 || std::memcmp(p, MAGIC, 3) != 0) return Decoded::TORN;
    if (n < 4 + TAIL_SIZE || std::memcmp(p + n - 4, TRAILER, sizeof TRAILER) != 0 ||
        fnv1a(p, n - TAIL_SIZE) != get32(p + n - TAIL_SIZE))
        return Decoded::TORN;
    // Complete, yet not of this layout (an older one carried nothing to tie it to its files).
    if (p[3] != MAGIC[3] || n < HEADER_SIZE + TAIL_SIZE) return Decoded::INVALID;
    j.word_size = get32(p + 4);
    j.text_size = get32(p + 8);
    j.before = p + 12;
    uint8_t cat[CATALOGUE_SIZE];
    std::memcpy(cat, j.before, sizeof cat);
    DictionarySection before[SECTION_COUNT];
    decode_catalogue(cat, before);
    if (std::memcmp(cat, CATALOGUE_SIGNATURE, SIGNATURE_SIZE) != 0 || catalogue_damaged(before))
        return Decoded::INVALID;
    uint64_t word_room = 0, text_room = 0;
    for (const DictionarySection& sec : before) {
        word_room = std::max<uint64_t>(word_room, (uint64_t{sec.last_block} + 1) * BLOCK_SIZE);
        text_room += static_cast<uint64_t>(section_capacity(sec)) * CLUE_RECORD_SIZE;
    }
    word_room = std::min(word_room, ADDRESSABLE);
    const uint32_t count = get32(p + HEADER_SIZE - 4);
    size_t at = HEADER_SIZE;
    j.records.clear();
    for (uint32_t r = 0; r < count; ++r) {
        if (n - TAIL_SIZE - at < RECORD_HEAD) return Decoded::INVALID;
        Record rec{p[at], get32(p + at + 1), nullptr,
                   static_cast<uint16_t>(p[at + 5] | (p[at + 6] << 8))};
        at += RECORD_HEAD;
        if (rec.file > TO_TEXT_FILE || n - TAIL_SIZE - at < rec.length) return Decoded::INVALID;
        const uint64_t end = uint64_t{rec.offset} + rec.length;
        if (rec.file == TO_WORD_FILE) {
            if (end > word_room) return Decoded::INVALID;
            j.word_end = std::max(j.word_end, end);
        } else {
            if (j.text_size == NO_TEXT_FILE || end > text_room) return Decoded::INVALID;
            j.text_end = std::max(j.text_end, end);
        }
        rec.bytes = p + at;
        at += rec.length;
        j.records.push_back(rec);
    }
    if (at != n - TAIL_SIZE || j.records.empty()) return Decoded::INVALID;
    const Record& last = j.records.back();
    if (last.file != TO_WORD_FILE || last.offset != 0 || last.length != CATALOGUE_SIZE)
        return Decoded::INVALID;
    j.after = last.bytes;
    std::memcpy(cat, j.after, sizeof cat);
    DictionarySection after[SECTION_COUNT];
    decode_catalogue(cat, after);
    if (std::memcmp(cat, CATALOGUE_SIGNATURE, SIGNATURE_SIZE) != 0 || catalogue_damaged(after) ||
        !same_layout(before, after))
        return Decoded::INVALID;
    return Decoded::COMPLETE;
}

// Whether a file's size is one the change could have left: as before, or
// grown by its writes behind the old end.
bool size_fits(int fd, uint32_t before, uint64_t end) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto size = static_cast<uint64_t>(st.st_size);
    return size >= before && size <= std::max<uint64_t>(before, end);
}

// Whether the journal was written for these files: the word file holds the
// catalogue from before the change or the one after it, and the sizes fit.
bool belongs_to(const Journal& j, int word_fd, int text_fd) {
    uint8_t cat[CATALOGUE_SIZE] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof cat)) {
        const ssize_t r = pread(word_fd, cat + got, sizeof cat - static_cast<size_t>(got), got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += r;
    }
    if (std::memcmp(cat, j.before, sizeof cat) != 0 && std::memcmp(cat, j.after, sizeof cat) != 0)
        return false;
    if (!size_fits(word_fd, j.word_size, j.word_end)) return false;
    if (j.text_size == NO_TEXT_FILE) return true;
    return text_fd >= 0 && size_fits(text_fd, j.text_size, j.text_end);
}

// Reads a journal, at most what a valid one can hold.
bool read_whole(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    out.clear();
    // Every addressable byte once, and each record's head.
    constexpr size_t LIMIT = 2 * ADDRESSABLE;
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
        if (out.size() > LIMIT) break; // invalid anyway: its checksum cannot match
    }
    close(fd);
    return true;
}

std::string text_path_of(const char* word_path) {
    char text[128];
    text_file_name(word_path, text);
    return resolve_file_name(text);
}

bool write_journal(const std::string& journal, const std::string& bytes) {
    // A fresh name that nothing can have planted a link at.
    std::string temp = journal + TEMP_MARK + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        folder_failure = errno == EACCES || errno == EROFS || errno == EPERM;
        return false;
    }
    // Held while it is written, so that a cleanup never takes a living one;
    // readable by whoever may open the dictionary next, as its files are.
    try_flock(fd, LOCK_EX);
    struct stat word_file {};
    if (stat(resolve_file_name(word_file_path()).c_str(), &word_file) == 0)
        fchmod(fd, word_file.st_mode & 0666);
    bool ok = write_all_at(fd, bytes.data(), bytes.size(), 0) && fsync(fd) == 0;
    crash_point("journal-written");
    // The rename makes it complete in one step: a journal is there whole or not at all.
    if (!ok || rename(temp.c_str(), journal.c_str()) != 0) {
        unlink(temp.c_str());
        close(fd);
        return false;
    }
    close(fd);
    sync_folder_of(journal);
    return true;
}

void remove_journal(const std::string& journal) {
    unlink(journal.c_str());
    sync_folder_of(journal);
}

// Renames a journal that is not for these files under a name of its own,
// never over an earlier one; false when that cannot be done.
bool set_aside(const std::string& journal) {
    for (int k = 1; k < 100; ++k) {
        std::string name = journal + SET_ASIDE_SUFFIX;
        if (k > 1) name += "-" + std::to_string(k);
        if (link(journal.c_str(), name.c_str()) == 0) {
            unlink(journal.c_str());
            sync_folder_of(journal);
            set_aside_as = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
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
    folder_failure = false;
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

JournalOutcome finish_dictionary_journal(const char* word_path) {
    set_aside_as.clear();
    const std::string journal = resolve_file_name(journal_name(word_path));
    std::string bytes;
    if (!read_whole(journal, bytes))
        return errno == ENOENT ? JournalOutcome::NONE : JournalOutcome::FAILED;
    Journal j;
    const Decoded d = decode(bytes, j);
    if (d == Decoded::TORN) {
        remove_journal(journal);
        return JournalOutcome::DROPPED;
    }
    int word_fd = open(resolve_file_name(word_path).c_str(), O_RDWR | O_CLOEXEC);
    if (word_fd < 0 && errno == ENOENT) {
        // Nothing left that it could finish.
        remove_journal(journal);
        return JournalOutcome::DROPPED;
    }
    if (word_fd < 0) return JournalOutcome::FAILED;
    int text_fd = -1;
    if (d == Decoded::COMPLETE && j.text_size != NO_TEXT_FILE)
        text_fd = open(text_path_of(word_path).c_str(), O_RDWR | O_CLOEXEC);
    if (d != Decoded::COMPLETE || !belongs_to(j, word_fd, text_fd)) {
        close(word_fd);
        if (text_fd >= 0) close(text_fd);
        // Not applied either way: where it cannot be renamed (a folder that
        // cannot be written) it stays, ignored, and the files open as they are.
        return set_aside(journal) ? JournalOutcome::SET_ASIDE : JournalOutcome::NOT_MATCHING;
    }
    bool ok = true;
    for (const Record& r : j.records) {
        const int fd = r.file == TO_WORD_FILE ? word_fd : text_fd;
        ok = write_all_at(fd, r.bytes, r.length, static_cast<int64_t>(r.offset)) && ok;
    }
    ok = fsync(word_fd) == 0 && ok;
    if (text_fd >= 0) ok = fsync(text_fd) == 0 && ok;
    close(word_fd);
    if (text_fd >= 0) close(text_fd);
    if (!ok) return JournalOutcome::FAILED;
    remove_journal(journal);
    return JournalOutcome::FINISHED;
}

JournalOutcome read_dictionary_journal(const char* word_path, std::vector<JournalWrite>& writes) {
    writes.clear();
    const std::string journal = resolve_file_name(journal_name(word_path));
    std::string bytes;
    if (!read_whole(journal, bytes))
        return errno == ENOENT ? JournalOutcome::NONE : JournalOutcome::FAILED;
    Journal j;
    const Decoded d = decode(bytes, j);
    if (d == Decoded::TORN) return JournalOutcome::DROPPED;
    if (d == Decoded::INVALID) return JournalOutcome::NOT_MATCHING;
    int word_fd = open(resolve_file_name(word_path).c_str(), O_RDONLY | O_CLOEXEC);
    if (word_fd < 0) return JournalOutcome::NOT_MATCHING;
    int text_fd = -1;
    if (j.text_size != NO_TEXT_FILE)
        text_fd = open(text_path_of(word_path).c_str(), O_RDONLY | O_CLOEXEC);
    const bool ours = belongs_to(j, word_fd, text_fd);
    close(word_fd);
    if (text_fd >= 0) close(text_fd);
    if (!ours) return JournalOutcome::NOT_MATCHING;
    for (const Record& r : j.records)
        writes.push_back({r.file == TO_TEXT_FILE, r.offset,
                          std::string(reinterpret_cast<const char*>(r.bytes), r.length)});
    return JournalOutcome::IN_MEMORY;
}

JournalOutcome last_journal_outcome() {
    return last_outcome;
}

void set_last_journal_outcome(JournalOutcome outcome) {
    last_outcome = outcome;
}

const std::string& journal_set_aside_name() {
    return set_aside_as;
}

void remove_stale_journal_temporaries(const char* word_path) {
    const std::string journal = resolve_file_name(journal_name(word_path));
    const size_t slash = journal.rfind('/');
    const std::string own = name_of(journal) + TEMP_MARK;
    const std::string folder = slash == std::string::npos ? "" : journal.substr(0, slash + 1);
    for (const std::string& name : find_files(folder + own + "*")) {
        const std::string leaf = name_of(name);
        // Only the names a journal is written under: NAME.JNL~ and NAME.JNL~XXXXXX.
        const size_t tail = leaf.size() - own.size();
        if (tail != 0 && tail != 6) continue;
        const std::string& path = name;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ELOOP) unlink(path.c_str()); // a link planted there
            continue;
        }
        if (try_flock(fd, LOCK_EX) != LockResult::BUSY) unlink(path.c_str());
        close(fd);
    }
}

bool change_failed_on_folder() {
    return folder_failure;
}

void set_pending_commit(PendingCommit commit) {
    pending = commit;
}

void commit_pending_work() {
    PendingCommit commit = pending;
    pending = nullptr;
    if (commit) commit();
}
