#include "dictionary/dictionary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dictionary/dictionary_journal.h"
#include "platform/crash_point.h"
#include "platform/file_lock.h"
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

// A reader of a dictionary beside a journal that belongs to it sees the
// files as the journal would leave them: the word writes are in the image,
// the text writes here (whole records by offset), and nothing is written.
std::vector<JournalWrite> pending_text_writes; // until the text file is attached
std::unordered_map<uint32_t, ClueRecord> text_overlay;

bool creating = false;
bool relayout = false;
bool read_only = false;
bool text_busy = false;
bool text_file_created = false;
char created_text_path[128];
// A new dictionary's text file still under its temporary name, to be named
// with the word file once its records are written.
bool text_name_pending = false;
// A new word file just made, before it takes the place of word_fd, and the
// lock file taken for it.
int new_word_fd = -1;
std::string new_lock_key;
// The old pair during a re-layout, kept open so that its locks hold.
int held_word_fd = -1;
int held_text_fd = -1;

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

// Takes a lock without waiting; false only when another program holds one.
// A file system that cannot lock leaves it to the lock file of the word file
// (take_word_lock_file), which the caller takes when unsupported is set.
bool take_lock(int fd, int lock, bool* unsupported = nullptr) {
    const LockResult r = try_flock(fd, lock);
    if (unsupported) *unsupported = r == LockResult::UNSUPPORTED;
    return r != LockResult::BUSY;
}

// Opens path and takes the lock without waiting; busy tells whether another
// program holds it. When the name was given to another file between the open
// and the lock (a re-layout renaming into place), the new file is taken.
int open_locked(const std::string& path, int flags, int lock, bool* busy,
                bool* unsupported = nullptr) {
    *busy = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return -1;
        if (!take_lock(fd, lock, unsupported)) {
            *busy = true;
            close(fd);
            return -1;
        }
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

// The lock file this process holds for the open (or new) dictionary, named
// after its word file; empty when flock does the locking.
std::string held_lock_key;

void drop_lock_file() {
    if (held_lock_key.empty()) return;
    release_lock_file(held_lock_key);
    held_lock_key.clear();
}

// Renames reach the disk only when their folder is synced.
void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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
    drop_lock_file();
    text_overlay.clear();
    pending_text_writes.clear();
    read_only = false;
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

bool catalogue_damaged(const DictionarySection (&sections)[SECTION_COUNT]) {
    int32_t previous_last = 0; // block 0 is the catalogue's
    for (const DictionarySection& sec : sections) {
        if (sec.words_per_block <= 0) return true;
        if (int32_t{sec.first_block} <= previous_last || sec.last_block < sec.first_block)
            return true;
        if (sec.word_count < 0 || sec.word_count > section_capacity(sec)) return true;
        previous_last = sec.last_block;
    }
    return false;
}

namespace {

// Removes a leftover temporary of an interrupted creation or re-layout; a
// temporary another program still holds locked is its work under way.
enum class Leftover : uint8_t { NONE, REMOVED, IN_USE };

// Whether another program holds the lock file of a word file.
bool lock_file_of_another(const std::string& word_file) {
    return held_lock_key != word_file && lock_file_held(word_file);
}

Leftover remove_leftover(const std::string& path, const std::string& word_file) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Leftover::NONE;
    bool unsupported = false;
    if (!take_lock(fd, LOCK_EX, &unsupported) || (unsupported && lock_file_of_another(word_file))) {
        close(fd);
        return Leftover::IN_USE;
    }
    unlink(path.c_str());
    close(fd);
    return Leftover::REMOVED;
}

// Finishes the renames of a marked re-layout of word_file, whose old file
// the caller holds locked: the new text file, then the new word file, then
// the mark goes. A pair is only marked once complete, so going forward is
// always right.
bool finish_relayout(const std::string& word_file) {
    const std::string mark = word_file + SWAP_MARK_SUFFIX;
    const std::string new_word = word_file + NEW_WORD_SUFFIX;
    const std::string new_text = word_file + NEW_TEXT_SUFFIX;
    char text[128];
    text_file_name(word_file.c_str(), text);
    const std::string text_target = resolve_file_name(text);
    struct stat st {};
    if (stat(new_text.c_str(), &st) == 0 && rename(new_text.c_str(), text_target.c_str()) != 0)
        return false;
    if (stat(new_word.c_str(), &st) == 0 && rename(new_word.c_str(), word_file.c_str()) != 0)
        return false;
    sync_folder_of(word_file);
    if (unlink(mark.c_str()) != 0 && errno != ENOENT) return false;
    sync_folder_of(word_file);
    return true;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The temporaries next to a word file, when no mark says they are a
// complete new pair.
Leftover remove_leftovers(const std::string& word_file) {
    Leftover worst = Leftover::NONE;
    for (const char* suffix : {NEW_WORD_SUFFIX, NEW_TEXT_SUFFIX}) {
        const Leftover l = remove_leftover(word_file + suffix, word_file);
        if (l == Leftover::IN_USE) worst = l;
    }
    return worst;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Whether another word file in the folder uses this text file: every word
// file whose name up to its first dot is the text file's ("A.B.WRD" and
// "A.WRD" both use A.DSC).
bool text_file_taken(const char* text_file, const char* word_file) {
    auto split = [](const std::string& path) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return std::pair<std::string, std::string>(".", path);
        return std::pair<std::string, std::string>(path.substr(0, slash + 1),
                                                   path.substr(slash + 1));
    };
    const auto [folder, text_name] = split(text_file);
    const std::string own = split(word_file).second;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool taken = false;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() < 4 || !same_name(name.substr(name.size() - 4), ".WRD")) continue;
        if (same_name(name, own)) continue;
        char its_text[128];
        if (name.size() >= sizeof its_text) continue;
        text_file_name(name.c_str(), its_text);
        if (same_name(its_text, text_name)) {
            taken = true;
            break;
        }
    }
    closedir(dir);
    return taken;
}

} // namespace

namespace {

// Releases a lock file taken for an opening that did not get through.
struct LockFileGuard {
    std::string key;
    ~LockFileGuard() {
        if (!key.empty()) release_lock_file(key);
    }
};

// The journal's word writes into the image; false when a block they touch
// cannot be read.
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

} // namespace

DictionaryStatus open_word_file(const char* base, OpenMode mode) {
    char path[128];
    set_last_journal_outcome(JournalOutcome::NONE);
    if (!word_file_name(base, path)) return DictionaryStatus::OPEN_FAILED;
    const bool update = mode == OpenMode::UPDATE;
    int fd = -1;
    std::string found;
    LockFileGuard lock_file;
    // Twice at most: a marked re-layout is finished and the new file opened.
    for (int attempt = 0;; ++attempt) {
        found = resolve_file_name(path);
        struct stat st {};
        if (stat(found.c_str(), &st) != 0) {
            // A creation that never finished left its temporaries; one under
            // way holds them locked.
            if (remove_leftovers(found) == Leftover::IN_USE) return DictionaryStatus::IN_USE;
            return DictionaryStatus::NO_WORD_FILE;
        }
        bool busy = false, unsupported = false;
        fd = open_locked(found, update ? O_RDWR : O_RDONLY, update ? LOCK_EX : LOCK_SH, &busy,
                         &unsupported);
        if (fd < 0) return busy ? DictionaryStatus::IN_USE : DictionaryStatus::OPEN_FAILED;
        if (unsupported && lock_file.key != found) {
            // No flock here: the lock file keeps a second program off. A
            // reader that cannot make one still reads, unless it is held.
            const LockFileResult r = take_lock_file(found);
            const bool go_on =
                r == LockFileResult::TAKEN ||
                (r == LockFileResult::CANNOT_CREATE && !update && !lock_file_of_another(found));
            if (!go_on) {
                close(fd);
                return r == LockFileResult::CANNOT_CREATE ? DictionaryStatus::LOCK_FAILED
                                                          : DictionaryStatus::IN_USE;
            }
            if (r == LockFileResult::TAKEN) lock_file.key = found;
        }
        if (!file_exists(found + SWAP_MARK_SUFFIX)) {
            // Unmarked temporaries are an unfinished new pair: the old pair
            // stands. Whoever makes one holds the word file exclusively, so
            // none is under way while we hold any lock on it.
            remove_leftovers(found);
            break;
        }
        if (attempt > 0) {
            close(fd);
            return DictionaryStatus::RELAYOUT_UNFINISHED;
        }
        if (!update) {
            close(fd);
            fd = open_locked(found, O_RDONLY, LOCK_EX, &busy);
            if (fd < 0) return busy ? DictionaryStatus::IN_USE : DictionaryStatus::OPEN_FAILED;
        }
        const bool finished = finish_relayout(found);
        close(fd);
        fd = -1;
        if (!finished) return DictionaryStatus::RELAYOUT_UNFINISHED;
    }
    // A change a crash left half made is finished before anything is read;
    // the dictionary is never used in a mixed state. A reader, who must not
    // write, sees the change in memory instead.
    std::vector<JournalWrite> journal_writes;
    JournalOutcome journal = JournalOutcome::NONE;
    if (update) {
        remove_stale_journal_temporaries(found.c_str());
        journal = finish_dictionary_journal(found.c_str());
        if (journal == JournalOutcome::FAILED) {
            close(fd);
            return DictionaryStatus::OPEN_FAILED;
        }
    } else {
        journal = read_dictionary_journal(found.c_str(), journal_writes);
        if (journal == JournalOutcome::FAILED) {
            close(fd);
            return DictionaryStatus::OPEN_FAILED;
        }
    }
    set_last_journal_outcome(journal);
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
    // The journal's last write is the catalogue after the change.
    if (!journal_writes.empty()) std::memcpy(cat, journal_writes.back().bytes.data(), sizeof cat);
    DictionarySection sections[SECTION_COUNT];
    decode_catalogue(cat, sections);
    if (catalogue_damaged(sections)) {
        close(fd);
        return DictionaryStatus::CATALOGUE_DAMAGED;
    }
    close_dictionary_files();
    word_fd = fd;
    read_only = !update;
    held_lock_key = lock_file.key;
    lock_file.key.clear();
    std::memcpy(word_path, path, sizeof path);
    text_file_name(word_path, text_path);
    std::memcpy(dictionary.sections, sections, sizeof sections);
    std::memcpy(saved_catalogue, cat, sizeof cat);
    dictionary.dictionary_open = true;
    creating = false;
    reset_hint();
    load_image();
    if (!overlay_word_writes(journal_writes)) {
        forget_word_file();
        return DictionaryStatus::CATALOGUE_READ_FAILED;
    }
    for (JournalWrite& w : journal_writes)
        if (w.to_text_file) pending_text_writes.push_back(std::move(w));
    return DictionaryStatus::OK;
}

bool attach_text_file() {
    text_busy = false;
    const int lock = read_only ? LOCK_SH : LOCK_EX;
    // Without flock the word file's lock file holds the pair.
    bool unsupported = false;
    int fd = open_locked(resolve_file_name(text_path), read_only ? O_RDONLY : O_RDWR, lock,
                         &text_busy, &unsupported);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    detach_text_file();
    text_fd = fd;
    dictionary.has_clues = true;
    text_overlay.clear();
    for (const JournalWrite& w : pending_text_writes) {
        auto it = text_overlay.find(w.offset);
        if (it == text_overlay.end()) {
            ClueRecord r{};
            if (!read_upto(text_fd, r.text, sizeof r.text, w.offset)) {
                detach_text_file();
                return false;
            }
            it = text_overlay.emplace(w.offset, r).first;
        }
        std::memcpy(it->second.text, w.bytes.data(), std::min(w.bytes.size(), sizeof(ClueRecord)));
    }
    return true;
}

bool text_file_in_use() {
    return text_busy;
}

void detach_text_file() {
    close_fd(text_fd);
    dictionary.has_clues = false;
}

namespace {

// Starts a new word file under the temporary name of path; the sections are
// cleared for laying out.
DictionaryStatus start_new_word_file(const char* path) {
    const std::string temp = std::string(path) + NEW_WORD_SUFFIX;
    if (remove_leftover(temp, path) == Leftover::IN_USE) return DictionaryStatus::IN_USE;
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return DictionaryStatus::CREATE_FAILED;
    bool unsupported = false;
    if (!take_lock(fd, LOCK_EX, &unsupported)) {
        close(fd);
        return DictionaryStatus::IN_USE;
    }
    // Without flock the name is held by its lock file (a re-layout holds it already).
    if (unsupported && held_lock_key != path) {
        const LockFileResult r = take_lock_file(path);
        if (r != LockFileResult::TAKEN) {
            close(fd);
            unlink(temp.c_str());
            return r == LockFileResult::BUSY ? DictionaryStatus::IN_USE
                                             : DictionaryStatus::LOCK_FAILED;
        }
        new_lock_key = path;
    }
    new_word_fd = fd;
    return DictionaryStatus::OK;
}

void begin_layout() {
    for (int s = 0; s < SECTION_COUNT; ++s) {
        dictionary.sections[s] = DictionarySection{};
        set_section_geometry(dictionary.sections[s], s);
    }
    reset_hint();
    image.clear();
    block_loaded.clear();
}

} // namespace

DictionaryStatus begin_new_dictionary(const char* base) {
    char path[128];
    if (!word_file_name(base, path)) return DictionaryStatus::CREATE_FAILED;
    if (file_exists(resolve_file_name(path))) return DictionaryStatus::CREATE_FAILED;
    char text[128];
    text_file_name(path, text);
    if (text_file_taken(text, path)) return DictionaryStatus::TEXT_FILE_TAKEN;
    if (remove_leftover(std::string(path) + NEW_TEXT_SUFFIX, path) == Leftover::IN_USE)
        return DictionaryStatus::IN_USE;
    const DictionaryStatus st = start_new_word_file(path);
    if (st != DictionaryStatus::OK) return st;
    const int fd = new_word_fd;
    new_word_fd = -1;
    close_dictionary_files();
    held_lock_key = std::move(new_lock_key);
    new_lock_key.clear();
    word_fd = fd;
    read_only = false;
    std::memcpy(word_path, path, sizeof path);
    text_file_name(word_path, text_path);
    begin_layout();
    dictionary.dictionary_open = true;
    creating = true;
    relayout = false;
    text_file_created = false;
    return DictionaryStatus::OK;
}

DictionaryStatus begin_relayout() {
    if (!dictionary.dictionary_open || creating || read_only) return DictionaryStatus::OPEN_FAILED;
    const std::string found = resolve_file_name(word_path);
    if (remove_leftover(found + NEW_TEXT_SUFFIX, found) == Leftover::IN_USE)
        return DictionaryStatus::IN_USE;
    const DictionaryStatus st = start_new_word_file(found.c_str());
    if (st != DictionaryStatus::OK) return st;
    // The old pair stays open and locked until the new one has replaced it.
    held_word_fd = word_fd;
    held_text_fd = text_fd;
    word_fd = new_word_fd;
    new_word_fd = -1;
    text_fd = -1;
    dictionary.has_clues = false;
    std::memcpy(word_path, found.c_str(), std::min(found.size() + 1, sizeof word_path));
    word_path[sizeof word_path - 1] = 0;
    text_file_name(word_path, text_path);
    begin_layout();
    creating = true;
    relayout = true;
    text_file_created = false;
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

bool create_new_text_file(bool name_at_once) {
    const std::string temp = std::string(word_path) + NEW_TEXT_SUFFIX;
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    int64_t slots = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) slots += section_capacity(s);
    bool made = take_lock(fd, LOCK_EX) && extend_file(fd, slots * CLUE_RECORD_SIZE);
    crash_point("text-file-made");
    text_name_pending = made && !relayout && !name_at_once;
    if (made && !relayout && name_at_once) {
        // A new dictionary's text file takes its name at once: a name that
        // cannot be given (a folder there) is a text file that cannot be made.
        // Another word file that appeared meanwhile may have taken the name.
        const std::string target = resolve_file_name(text_path);
        made = !text_file_taken(text_path, word_path) && fdatasync(fd) == 0 &&
               rename(temp.c_str(), target.c_str()) == 0;
        if (made) {
            std::memcpy(created_text_path, target.c_str(),
                        std::min(target.size() + 1, sizeof created_text_path));
            created_text_path[sizeof created_text_path - 1] = 0;
        }
    }
    if (!made) {
        // A text file of the wrong length would be taken for a good one next time.
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    detach_text_file();
    text_fd = fd;
    dictionary.has_clues = true;
    text_file_created = true;
    return true;
}

bool keep_new_dictionary() {
    if (!creating || relayout) return false;
    // The texts on the disk before either name says the dictionary is there.
    if (text_fd >= 0 && text_file_created && fdatasync(text_fd) != 0) {
        abandon_new_dictionary();
        return false;
    }
    if (text_name_pending) {
        const std::string text_temp = std::string(word_path) + NEW_TEXT_SUFFIX;
        const std::string target = resolve_file_name(text_path);
        if (text_file_taken(text_path, word_path) ||
            rename(text_temp.c_str(), target.c_str()) != 0) {
            abandon_new_dictionary();
            return false;
        }
        text_name_pending = false;
        std::memcpy(created_text_path, target.c_str(),
                    std::min(target.size() + 1, sizeof created_text_path));
        created_text_path[sizeof created_text_path - 1] = 0;
    }
    crash_point("before-word-file-named");
    const std::string temp = std::string(word_path) + NEW_WORD_SUFFIX;
    if (fdatasync(word_fd) != 0 || rename(temp.c_str(), word_path) != 0) {
        abandon_new_dictionary();
        return false;
    }
    sync_folder_of(word_path);
    creating = false;
    text_file_created = false;
    return true;
}

void abandon_new_dictionary() {
    if (!creating) return;
    forget_word_file();
    unlink((std::string(word_path) + NEW_WORD_SUFFIX).c_str());
    if (text_file_created) {
        detach_text_file();
        // A new dictionary's text file is already in place; a re-layout's is not.
        if (relayout || text_name_pending)
            unlink((std::string(word_path) + NEW_TEXT_SUFFIX).c_str());
        else
            unlink(created_text_path);
    }
    if (relayout) {
        close_fd(held_word_fd);
        close_fd(held_text_fd);
    }
    creating = false;
    relayout = false;
    text_file_created = false;
    text_name_pending = false;
}

bool creating_new_dictionary() {
    return creating;
}

bool commit_relayout() {
    if (!creating || !relayout) return false;
    const std::string word_file = word_path;
    const std::string new_word = word_file + NEW_WORD_SUFFIX;
    const std::string new_text = word_file + NEW_TEXT_SUFFIX;
    const std::string mark = word_file + SWAP_MARK_SUFFIX;
    const bool texts = text_fd >= 0;
    // Everything of the new pair on disk before the mark says it is complete.
    if (!write_catalogue() || fdatasync(word_fd) != 0 || (texts && fdatasync(text_fd) != 0)) {
        abandon_new_dictionary();
        return false;
    }
    sync_folder_of(word_file);
    crash_point("relayout-built");
    // Made new, never through a link planted at its name.
    unlink(mark.c_str());
    int m = open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const char note[] = "new pair complete: rename it into place\n";
    if (m < 0 || !write_all_at(m, note, sizeof note - 1, 0) || fsync(m) != 0) {
        if (m >= 0) close(m);
        unlink(mark.c_str());
        abandon_new_dictionary();
        return false;
    }
    close(m);
    sync_folder_of(word_file);
    crash_point("relayout-marked");
    bool done = true;
    if (texts) {
        const std::string target = resolve_file_name(text_path);
        done = rename(new_text.c_str(), target.c_str()) == 0;
        if (!done) {
            // Nothing renamed yet: the old pair stands.
            unlink(mark.c_str());
            abandon_new_dictionary();
            return false;
        }
    }
    crash_point("relayout-text-renamed");
    // From here on a failure leaves the mark, and the next opening finishes.
    done = rename(new_word.c_str(), word_file.c_str()) == 0;
    crash_point("relayout-word-renamed");
    sync_folder_of(word_file);
    if (done) done = unlink(mark.c_str()) == 0;
    sync_folder_of(word_file);
    close_fd(held_word_fd);
    close_fd(held_text_fd);
    creating = false;
    relayout = false;
    text_file_created = false;
    return done;
}

DictionaryStatus open_dictionary_files(const char* base, OpenMode mode) {
    DictionaryStatus st = open_word_file(base, mode);
    if (st != DictionaryStatus::OK) return st;
    if (!attach_text_file()) {
        detach_text_file();
        if (text_file_in_use()) {
            close_dictionary_files();
            return DictionaryStatus::IN_USE;
        }
    }
    return DictionaryStatus::OK;
}

DictionaryStatus open_dictionary_for_reading(const char* base) {
    return open_dictionary_files(base, OpenMode::READ_ONLY);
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
    if (!keep_new_dictionary()) return DictionaryStatus::CREATE_FAILED;
    return DictionaryStatus::OK;
}

namespace {
bool same_file(const struct stat& a, int fd) {
    struct stat b {};
    return fd >= 0 && fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
bool same_file(const struct stat& a, const std::string& path) {
    struct stat b {};
    return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

bool is_open_dictionary_file(const char* path) {
    struct stat st {};
    return stat(resolve_file_name(path).c_str(), &st) == 0 &&
           (same_file(st, word_fd) || same_file(st, text_fd));
}

bool would_overwrite_dictionary(const char* path, const char* base) {
    struct stat st {};
    if (stat(path, &st) != 0) {
        // A new file whose name differs only in case from a dictionary's
        // file would be taken for it at the next opening (the exact name is
        // found first): WORDS.DSC beside words.wrd and words.dsc.
        const std::string found = resolve_file_name(path);
        if (found == path || stat(found.c_str(), &st) != 0) return false;
    }
    if (same_file(st, word_fd) || same_file(st, text_fd)) return true;
    char w[128], t[128];
    if (base && word_file_name(base, w)) {
        text_file_name(w, t);
        if (same_file(st, resolve_file_name(w)) || same_file(st, resolve_file_name(t))) return true;
    }
    // Devices and pipes are never dictionaries; only files are looked into.
    if (!S_ISREG(st.st_mode)) return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char head[SIGNATURE_SIZE] = {};
    const bool signed_file = read_upto(fd, head, sizeof head, 0) &&
                             std::memcmp(head, CATALOGUE_SIGNATURE, SIGNATURE_SIZE) == 0;
    close(fd);
    return signed_file;
}

bool commit_dictionary() {
    if (!dictionary.dictionary_open || creating || read_only) return true;
    bool ok = save_catalogue_if_changed();
    if (fdatasync(word_fd) != 0) ok = false;
    if (text_fd >= 0 && fdatasync(text_fd) != 0) ok = false;
    return ok;
}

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

const char* word_file_path() {
    return word_path;
}

const uint8_t* stored_catalogue() {
    return saved_catalogue;
}

bool open_file_sizes(int64_t& word_size, int64_t& text_size) {
    struct stat st {};
    if (word_fd < 0 || fstat(word_fd, &st) != 0) return false;
    word_size = st.st_size;
    text_size = -1;
    if (text_fd >= 0 && fstat(text_fd, &st) == 0) text_size = st.st_size;
    return true;
}

bool sync_dictionary_files() {
    bool ok = word_fd >= 0 && fsync(word_fd) == 0;
    if (text_fd >= 0) ok = fsync(text_fd) == 0 && ok;
    return ok;
}

bool close_dictionary_files() {
    if (!dictionary.dictionary_open) return true;
    if (creating) {
        // Half made: nothing of it is worth keeping.
        abandon_new_dictionary();
        return true;
    }
    // Read-only use leaves the file exactly as it was.
    const bool written = read_only || write_catalogue();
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

const char* read_clue(int s, int32_t i) {
    text_buffer[0] = 0;
    if (text_fd < 0 || s < 0 || s >= SECTION_COUNT || i < 0) return text_buffer;
    const int32_t at = text_position(s, i);
    const auto changed = text_overlay.find(static_cast<uint32_t>(at));
    if (changed != text_overlay.end()) {
        std::memcpy(text_buffer, changed->second.text, CLUE_RECORD_SIZE);
    } else if (!read_upto(text_fd, text_buffer, CLUE_RECORD_SIZE, at)) {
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
    if (text_fd < 0 || read_only || !valid_slot(s, i)) return;
    char record[CLUE_RECORD_SIZE];
    const size_t n = strnlen(text, CLUE_RECORD_SIZE - 1);
    std::memcpy(record, text, n);
    record[n] = 0;
    if (!write_all_at(text_fd, record, n + 1, text_position(s, i)))
        fail(DictionaryFailure::CLUE_WRITE);
}

void set_dictionary_failure_handler(DictionaryFailureHandler handler) {
    failure_handler = handler;
}
