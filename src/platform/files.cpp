/*
 * Looks up files without regard to case on a file system that does regard it, and writes whole
 * buffers to descriptors. Both lookups split the path at its last slash and read that one folder,
 * so the case of the folder part itself must already be right. Failures come back as the unchanged
 * name, a null FILE, an empty list or false.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace {
bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Each star tries the rest of the pattern at every tail of s, the empty one too. The dot is an
// ordinary character, so "*.*" does not match a name without one.
bool wildcard(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            for (const char* t = s;; ++t) {
                if (wildcard(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        if (*p != '?' && std::toupper(static_cast<unsigned char>(*p)) !=
                             std::toupper(static_cast<unsigned char>(*s)))
            return false;
    }
    return *s == 0;
}

void split(const std::string& path, std::string& dir, std::string& base) {
    size_t slash = path.find_last_of('/');
    // A slash at index 0 is kept as the root, since cutting before it would leave no folder name
    // for opendir.
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

std::string resolve_file_name(const std::string& name) {
    struct stat st {};
    if (name.empty() || stat(name.c_str(), &st) == 0) return name;
    std::string dir, base;
    split(name, dir, base);
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::string found;
    while (dirent* e = readdir(d)) {
        if (same_ignoring_case(e->d_name, base)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    // An unmatched name goes back as given, so that fopen can create the file under that spelling.
    if (found.empty()) return name;
    return name.find('/') == std::string::npos ? found : dir + "/" + found;
}

FILE* open_file(const std::string& name, const char* mode) {
    return std::fopen(resolve_file_name(name).c_str(), mode);
}

std::vector<std::string> find_files(const std::string& pattern) {
    std::string dir, base;
    split(pattern, dir, base);
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (!wildcard(base.c_str(), n.c_str())) continue;
        std::string full = pattern.find('/') == std::string::npos ? n : dir + "/" + n;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file is listed, while folders are
        // left out.
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(full);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

bool write_all_at(int fd, const void* data, size_t n, int64_t at) {
    if (at < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or a descriptor that takes nothing would keep the loop
        // running forever.
        if (w <= 0) return false;
        // A short write is no error: with n at 10 and w at 4, the next round writes the other 6
        // bytes at at + 4.
        p += w, n -= static_cast<size_t>(w), at += w;
    }
    return true;
}

bool write_all(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= static_cast<size_t>(w);
    }
    return true;
}
