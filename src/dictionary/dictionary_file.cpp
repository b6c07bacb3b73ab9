// Opening and closing the pair, and the questions about its files; the
// other jobs are in the units open_pair.h lists.
#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/dictionary_journal.h"
#include "dictionary/open_pair.h"
#include "platform/file_lock.h"
#include "platform/files.h"

using namespace open_pair;

namespace open_pair {

void forget_word_file() {
    close_fd(word_fd);
    drop_lock_file();
    forget_text_writes();
    read_only = false;
    dictionary.dictionary_open = false;
    forget_image();
}

} // namespace open_pair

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

namespace {

// Releases a lock file taken for an opening that did not get through.
struct LockFileGuard {
    std::string key;
    ~LockFileGuard() {
        if (!key.empty()) release_lock_file(key);
    }
};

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
    hold_text_writes(journal_writes);
    return DictionaryStatus::OK;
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

namespace {
bool same_file(const struct stat& a, int fd) {
    struct stat b {};
    return fd >= 0 && fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

bool is_open_dictionary_file(const char* path) {
    struct stat st {};
    return stat(resolve_file_name(path).c_str(), &st) == 0 &&
           (same_file(st, word_fd) || same_file(st, text_fd));
}

bool commit_dictionary() {
    if (!dictionary.dictionary_open || creating || read_only) return true;
    bool ok = save_catalogue_if_changed();
    if (fdatasync(word_fd) != 0) ok = false;
    if (text_fd >= 0 && fdatasync(text_fd) != 0) ok = false;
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
