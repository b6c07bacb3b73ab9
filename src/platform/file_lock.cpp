#include "platform/file_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files.h"

namespace {

// Read at every attempt, so that a test can switch it within one process.
int faked_lock_error() {
    const char* v = std::getenv("VELDORANKIS_LOCK_ERROR");
    if (!v) return 0;
    if (std::strcmp(v, "ENOLCK") == 0) return ENOLCK;
    if (std::strcmp(v, "EOPNOTSUPP") == 0) return EOPNOTSUPP;
    return 0;
}

std::string this_host() {
    char h[256] = {};
    gethostname(h, sizeof h - 1);
    return h;
}

std::string holder_line() {
    return this_host() + " " + std::to_string(static_cast<long>(getpid())) + "\n";
}

// The lock file's holder; empty when it cannot be read.
std::string read_holder(const std::string& lock) {
    int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    char buf[300] = {};
    ssize_t n = 0;
    while ((n = pread(fd, buf, sizeof buf - 1, 0)) < 0 && errno == EINTR) {
    }
    close(fd);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Whether the process named in a lock file may still be running. A lock
// file of another host is never taken for stale: its process cannot be seen.
bool holder_alive(const std::string& lock) {
    const std::string line = read_holder(lock);
    if (line.empty()) {
        // Being written this moment, or left empty by a crash long ago.
        struct stat st {};
        if (lstat(lock.c_str(), &st) != 0) return false;
        return std::time(nullptr) - st.st_mtime < 10;
    }
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) return false;
    if (line.substr(0, blank) != this_host()) return true;
    const long pid = std::strtol(line.c_str() + blank + 1, nullptr, 10);
    if (pid <= 0) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

LockResult try_flock(int fd, int op) {
    if (const int e = faked_lock_error()) {
        errno = e;
        return LockResult::UNSUPPORTED;
    }
    while (flock(fd, op | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return LockResult::BUSY;
        // ENOLCK, EOPNOTSUPP, EINVAL and the like: this file system cannot lock.
        return LockResult::UNSUPPORTED;
    }
    return LockResult::TAKEN;
}

LockFileResult take_lock_file(const std::string& path) {
    const std::string lock = path + LOCK_FILE_SUFFIX;
    const std::string line = holder_line();
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool ok = write_all_at(fd, line.data(), line.size(), 0) && fsync(fd) == 0;
            close(fd);
            if (ok) return LockFileResult::TAKEN;
            unlink(lock.c_str());
            return LockFileResult::CANNOT_CREATE;
        }
        if (errno != EEXIST) return LockFileResult::CANNOT_CREATE;
        if (holder_alive(lock)) return LockFileResult::BUSY;
        // Stale: moved away under a name of our own before it goes, so that
        // only one of two programs taking it over removes it.
        const std::string stale = lock + "." + std::to_string(static_cast<long>(getpid()));
        if (rename(lock.c_str(), stale.c_str()) == 0) unlink(stale.c_str());
    }
    return LockFileResult::BUSY;
}

bool lock_file_held(const std::string& path) {
    const std::string lock = path + LOCK_FILE_SUFFIX;
    struct stat st {};
    return lstat(lock.c_str(), &st) == 0 && holder_alive(lock);
}

void release_lock_file(const std::string& path) {
    const std::string lock = path + LOCK_FILE_SUFFIX;
    if (read_holder(lock) == holder_line()) unlink(lock.c_str());
}
