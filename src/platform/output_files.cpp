/*
 * Judges whether an output may take a path, by the kind of file already there, and puts outputs in
 * place through a temporary and a rename. In OutputFile, open() settles the target, clears
 * leftovers and creates a locked temporary in the target's folder; write() adds to it; commit()
 * syncs, closes and renames it. The first failure is kept in error_ and makes later writes fail,
 * and abandon(), which the destructor also runs, removes a temporary not yet renamed. Devices and
 * FIFOs use the same calls but have no temporary.
 */
#include "platform/output_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/files.h"

namespace {

// Bounds the walk in final_path, so links that point at each other cannot keep it going for ever.
constexpr int LINKS_FOLLOWED = 40;
// Enough of a file to tell its format: a library's separator and first
// header stand near its top.
constexpr size_t LOOKED_AT = 1 << 20;
constexpr char TEMP_INFIX[] = ".new-";
constexpr size_t TEMP_RANDOM = 6; // mkstemp's XXXXXX

bool ends_with_ignoring_case(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) !=
            std::toupper(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

// Device and inode together identify a file, so two different paths to it, hard links included,
// compare equal.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "  12 - 5 && 3": the header of a library grid.
bool is_grid_header(const char* p, const char* end) {
    auto blanks = [&] {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
    };
    auto number = [&] {
        const char* start = p;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        // At least one digit is required, so "- 5 && 3" is no header.
        return p > start;
    };
    auto sign = [&](const char* s) {
        blanks();
        for (; *s; ++s, ++p)
            if (p >= end || *p != *s) return false;
        blanks();
        return true;
    };
    blanks();
    // Whatever follows the last number is not looked at, so a carriage return before the line end
    // does no harm.
    return number() && sign("-") && number() && sign("&&") && number();
}

bool is_grid_library(const std::string& head) {
    // What the generator writes: an empty line, then "NN - W && H".
    if (head.rfind("\nNN - ", 0) == 0 || head.rfind("\r\nNN - ", 0) == 0) return true;
    // A header counts only on a line after the one with "+++"; the same text earlier in the file
    // is passed over.
    bool separated = false;
    for (size_t at = 0; at < head.size();) {
        size_t eol = head.find('\n', at);
        // A last line without a newline runs to the end of the text; at then becomes size + 1 and
        // the loop ends.
        if (eol == std::string::npos) eol = head.size();
        const char* line = head.data() + at;
        const char* end = head.data() + eol;
        if (!separated)
            separated = std::string(line, end).find("+++") != std::string::npos;
        else if (is_grid_header(line, end))
            return true;
        at = eol + 1;
    }
    return false;
}

std::string read_head(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here; the caller's check
    // for a regular file was made before this open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string head(LOOKED_AT, '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t r = ::read(fd, head.data() + got, head.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    // Cuts off the zero bytes beyond what was read; a read error keeps the part already got.
    head.resize(got);
    return head;
}

bool is_our_temporary(const std::string& entry, const std::string& target_name) {
    const std::string prefix = target_name + TEMP_INFIX;
    // The exact length and the alphanumeric tail keep similar names out: for target NET,
    // "NET.new-a1B2c3" matches but "NET.new-draft", with five characters after the infix, does
    // not.
    if (entry.size() != prefix.size() + TEMP_RANDOM || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Removes the temporaries of this target that a killed run left: only regular
// files of ours that no living process holds (the writer holds its lock to
// the end).
void remove_stale_temporaries(const std::string& folder, const std::string& target_name) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    // The names are collected first, so nothing is removed from the folder while it is being read.
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d))
        if (is_our_temporary(e->d_name, target_name)) stale.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : stale) {
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        // The order matters: the lock shows that no writer holds the file, and only then is the
        // name looked up again. If the name has meanwhile passed to another file, same_file fails
        // and that file is left alone.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            same_file(held, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Six letters or digits, as is_our_temporary expects.
std::string random_suffix() {
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t bytes[TEMP_RANDOM] = {};
    // The fallback mixes process id and clock. It need not be unpredictable for names to stay
    // distinct, because open() creates exclusively and retries when a name is taken.
    if (::getentropy(bytes, sizeof bytes) != 0) {
        const auto seed =
            static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (size_t i = 0; i < TEMP_RANDOM; ++i) bytes[i] = static_cast<uint8_t>(seed >> (8 * i));
    }
    std::string out;
    // The - 1 leaves out the string's closing zero, giving 62 characters: byte 200 picks index 200
    // % 62 = 14, the letter O.
    for (uint8_t b : bytes) out += ALPHABET[b % (sizeof ALPHABET - 1)];
    return out;
}

bool sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true; // nothing to sync through; the rename stands
    // A file system that cannot sync a folder answers EINVAL or EROFS, which counts as success
    // here. The errno of a real failure is kept across close for the caller's fail().
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

} // namespace

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // A file directly under the root needs its own case: for "/a" the part before the slash is
    // empty, which would not name the root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string final_path(const std::string& path) {
    std::string p = path;
    for (int i = 0; i < LINKS_FOLLOWED; ++i) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        // Some file systems report a link's size as 0, hence the fallback of 255. readlink adds no
        // closing zero, so the string is built from the returned length.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return p;
        const std::string to(buf.data(), static_cast<size_t>(n));
        // A relative target counts from the link's own folder: if "out/a" points to "b", the next
        // path is "out/b". A link named without a folder needs no prefix.
        p = to[0] == '/' || p.find('/') == std::string::npos ? to : folder_of(p) + "/" + to;
    }
    return p;
}

OwnFormat own_format_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return OwnFormat::NONE;
    // A text file and a journal carry no signature; their names are the program's.
    const std::string name = name_of(final_path(path));
    // Both the given name and the name behind any links are tried, so a link called X.DSC counts
    // as a dictionary whatever its target is called.
    for (const char* tail : {".DSC", ".JNL", ".JNL~"})
        if (ends_with_ignoring_case(name, tail) || ends_with_ignoring_case(path, tail))
            return OwnFormat::DICTIONARY;
    const std::string head = read_head(path);
    if (head.rfind("Words", 0) == 0) return OwnFormat::DICTIONARY;
    if (head.rfind("Crswrd", 0) == 0) return OwnFormat::CROSSWORD;
    if (is_grid_library(head)) return OwnFormat::GRID_LIBRARY;
    return OwnFormat::NONE;
}

const char* own_format_name(OwnFormat f) {
    switch (f) {
    case OwnFormat::NONE: return "a file";
    case OwnFormat::DICTIONARY: return "a dictionary file";
    case OwnFormat::CROSSWORD: return "a crossword file";
    case OwnFormat::GRID_LIBRARY: return "a grid library";
    }
    return "a file";
}

std::string output_path_problem(const std::string& path, OwnFormat writing,
                                const std::vector<std::string>& keep) {
    if (path.empty()) return "it has no name";
    std::string judged = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        judged = resolve_file_name(path);
        // If the lookup gives back the same name, or one that cannot be examined either, no
        // existing file stands in the way and the path is accepted.
        if (judged == path || ::stat(judged.c_str(), &st) != 0) return {};
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    const OwnFormat held = own_format_of(judged);
    if (held != OwnFormat::NONE && held != writing)
        return std::string("it is ") + own_format_name(held);
    for (const std::string& k : keep) {
        struct stat ks {};
        // Compares the files themselves rather than the names, so a file to be kept is recognised
        // through a link too. Empty entries and files that cannot be found protect nothing.
        if (!k.empty() && ::stat(resolve_file_name(k).c_str(), &ks) == 0 && same_file(st, ks))
            return "it is " + k + ", which this command reads";
    }
    return {};
}

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::fail() {
    // Later failures do not overwrite the first cause. errno must still belong to the failed call,
    // so nothing that may change it should come between that call and fail().
    if (ok_) error_ = errno;
    ok_ = false;
    return false;
}

bool OutputFile::open(const std::string& path, OutputLinks links) {
    // Reopening drops an unfinished earlier output, and the state is reset so that its error does
    // not block the new one.
    abandon();
    ok_ = true;
    error_ = 0;
    final_ = links == OutputLinks::FOLLOW ? final_path(path) : path;
    struct stat st {};
    // With REPLACE, lstat sees a link itself and not its target, so even a link to a device or
    // folder takes the temporary route and is replaced by the rename.
    const bool exists = (links == OutputLinks::FOLLOW ? ::stat(final_.c_str(), &st)
                                                      : ::lstat(final_.c_str(), &st)) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return fail();
    }
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        // A device or a FIFO takes the bytes as they come; no file replaces it.
        direct_ = true;
        fd_ = ::open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return fd_ >= 0 || fail();
    }
    direct_ = false;
    const std::string folder = folder_of(final_), name = name_of(final_);
    remove_stale_temporaries(folder, name);
    // A taken name or a lost race leads to another try with a new suffix, up to 100 times; other
    // errors from creating the file end it at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const std::string temp = folder + "/" + name + TEMP_INFIX + random_suffix();
        // Exclusive: a link or a file already standing at the name is never
        // used. Created as any new file is, so the umask gives its mode.
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail();
        }
        // Held to the end, so that another run's cleaning passes it by; a
        // cleaner that took it in between has removed the name: try again.
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(temp.c_str(), &named) == 0 && same_file(held, named)) {
            fd_ = fd;
            temp_ = temp;
        } else {
            ::close(fd);
        }
    }
    if (fd_ < 0) {
        errno = EEXIST;
        return fail();
    }
    if (exists && S_ISREG(st.st_mode)) {
        // The file keeps its owner where we may give it, and its mode.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            // Not ours to give: the new file stays ours.
        }
        // Comes after fchown because a change of owner can clear the set-user and set-group bits,
        // which 07777 includes.
        if (::fchmod(fd_, st.st_mode & 07777) != 0) return fail();
    }
    return true;
}

bool OutputFile::write(const void* data, size_t n) {
    if (fd_ < 0 || !ok_) return false;
    return write_all(fd_, data, n) || fail();
}

bool OutputFile::commit() {
    if (fd_ < 0) return false;
    // Pipes and terminals cannot be synced and answer EINVAL, which is accepted only for direct
    // output. For a temporary, the sync must succeed before the rename, or the new name could
    // outlast its contents in a crash.
    if (ok_ && ::fsync(fd_) != 0 && !(direct_ && (errno == EINVAL || errno == EROFS))) fail();
    // A late write error may show up only at close, so it also prevents the rename. fd_ is then
    // reset so that abandon() does not close the number a second time.
    if (::close(fd_) != 0) fail();
    fd_ = -1;
    if (direct_ || !ok_) {
        abandon();
        return ok_;
    }
    if (::rename(temp_.c_str(), final_.c_str()) != 0) {
        fail();
        abandon();
        return false;
    }
    // The temporary's name is gone after the rename; clearing it keeps a later abandon() from
    // unlinking whatever may have taken that name since.
    temp_.clear();
    if (!sync_folder(folder_of(final_))) fail();
    return ok_;
}

void OutputFile::abandon() {
    // Saved because close and unlink may change errno. write_output_file relies on this: it sets
    // errno before returning, and the destructor of its OutputFile runs abandon() after that.
    const int e = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    errno = e;
}

OutputWrite write_output_file(const std::string& path, const void* data, size_t n,
                              OutputLinks links) {
    OutputFile out;
    if (!out.open(path, links)) {
        errno = out.error();
        return OutputWrite::CREATE_FAILED;
    }
    if (out.write(data, n) && out.commit()) return OutputWrite::OK;
    errno = out.error();
    return OutputWrite::WRITE_FAILED;
}
