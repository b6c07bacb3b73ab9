// The open pair's state, the file helpers every unit uses, and where a
// failed record access is reported.
#include "dictionary/open_pair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace open_pair;

namespace open_pair {

int word_fd = -1;
int text_fd = -1;
char word_path[128];
char text_path[128];
uint8_t saved_catalogue[CATALOGUE_SIZE];
bool read_only = false;

bool creating = false;
bool relayout = false;
bool text_file_created = false;
char created_text_path[128];
bool text_name_pending = false;
int new_word_fd = -1;
std::string new_lock_key;
int held_word_fd = -1;
int held_text_fd = -1;

namespace {
DictionaryFailureHandler failure_handler = report_dictionary_failure;
} // namespace

void fail(DictionaryFailure f) {
    if (failure_handler) failure_handler(f);
}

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

void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool valid_slot(int s, int32_t i) {
    return s >= 0 && s < SECTION_COUNT && i >= 0 && i < section_capacity(s);
}

} // namespace open_pair

// The catalogue in memory, with whether a dictionary is open.
Dictionary dictionary;

void set_dictionary_failure_handler(DictionaryFailureHandler handler) {
    failure_handler = handler;
}
