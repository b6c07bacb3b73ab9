// Locks on the pair: flock where the file system has it, the lock file of
// the word file where not; and the leftovers of work another program may
// still hold.
#include "dictionary/open_pair.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_lock.h"

namespace open_pair {

// Path of the word file whose lock file this program holds; empty while it holds none.
std::string held_lock_key;

// True also where flock is unsupported, when nothing is locked: the caller must then look at the
// flag and fall back on the lock file.
bool take_lock(int fd, int lock, bool* unsupported) {
    const LockResult r = try_flock(fd, lock);
    if (unsupported) *unsupported = r == LockResult::UNSUPPORTED;
    return r != LockResult::BUSY;
}

int open_locked(const std::string& path, int flags, int lock, bool* busy, bool* unsupported) {
    *busy = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return -1;
        if (!take_lock(fd, lock, unsupported)) {
            *busy = true;
            close(fd);
            return -1;
        }
        // The name may have been given to another file between open and lock. Device and inode are
        // compared so that the lock is not held on a file the path no longer leads to; a mismatch
        // starts another attempt.
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

void drop_lock_file() {
    if (held_lock_key.empty()) return;
    release_lock_file(held_lock_key);
    held_lock_key.clear();
}

bool lock_file_of_another(const std::string& word_file) {
    return held_lock_key != word_file && lock_file_held(word_file);
}

Leftover remove_leftover(const std::string& path, const std::string& word_file) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Leftover::NONE;
    bool unsupported = false;
    // The lock comes before the removal, so a temporary another program still works on stays where
    // it is.
    if (!take_lock(fd, LOCK_EX, &unsupported) || (unsupported && lock_file_of_another(word_file))) {
        close(fd);
        return Leftover::IN_USE;
    }
    unlink(path.c_str());
    close(fd);
    return Leftover::REMOVED;
}

Leftover remove_leftovers(const std::string& word_file) {
    Leftover worst = Leftover::NONE;
    for (const char* suffix : {NEW_WORD_SUFFIX, NEW_TEXT_SUFFIX}) {
        const Leftover l = remove_leftover(word_file + suffix, word_file);
        // One file in use decides the result, but the loop goes on and still removes the other.
        if (l == Leftover::IN_USE) worst = l;
    }
    return worst;
}

} // namespace open_pair
