#include "platform/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <strings.h>

#include "platform/page_files.h"

extern char** environ;

namespace {

// How long a printer or a command may take nothing before it counts as gone.
constexpr int STALL_LIMIT_MS = 30000;
constexpr int EXIT_WAIT_STEP_MS = 10;

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        pollfd pfd{fd, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, STALL_LIMIT_MS);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || (pfd.revents & (POLLERR | POLLNVAL))) return false;
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

PrinterSink::PrinterSink(std::string target) : target_(std::move(target)) {
    if (!target_.empty() && target_[0] == '|')
        kind_ = Kind::COMMAND;
    else if (ends_with(target_, ".pdf"))
        kind_ = Kind::PDF;
    else if (ends_with(target_, ".png"))
        kind_ = Kind::PNG;
}

PrinterSink::~PrinterSink() {
    if (fd_ >= 0 || child_ > 0) end_job();
}

bool PrinterSink::open_target() {
    if (kind_ == Kind::PATH) {
        // Non-blocking, so that a printer device that never gets ready cannot hold us.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
        return fd_ >= 0;
    }
    // A command the user named on the command line; running it is the point.
    int ends[2];
    if (::pipe(ends) != 0) return false;
    // A command that ends early must give a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    // Its own process group, so that a command given up on goes with all it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const char* argv[] = {"sh", "-c", target_.c_str() + 1, nullptr};
    pid_t pid = -1;
    const int r = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (r != 0) {
        ::close(ends[1]);
        return false;
    }
    child_ = pid;
    fd_ = ends[1];
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PrinterSink::write_pages() {
    bool new_pdf_pages = false;
    for (PrintedPage& page : interpreter_.take_pages()) {
        ++pages_written_;
        if (kind_ == Kind::PNG) {
            if (!write_page_png(numbered_page_path(target_, pages_written_), page)) return false;
        } else {
            pdf_pages_.push_back(std::move(page));
            new_pdf_pages = true;
        }
    }
    // The whole document once for all the pages that came, not once a page.
    return !new_pdf_pages || write_pages_pdf(target_, pdf_pages_);
}

bool PrinterSink::write(const uint8_t* bytes, size_t n) {
    if (!ok_) return false;
    if (kind_ == Kind::PDF || kind_ == Kind::PNG) {
        interpreter_.feed(bytes, n);
        ok_ = write_pages();
        return ok_;
    }
    if (fd_ < 0 && !open_target()) return ok_ = false;
    ok_ = write_all(fd_, bytes, n);
    return ok_;
}

bool PrinterSink::end_job() {
    bool ok = ok_;
    ok_ = true;
    if (kind_ == Kind::PDF || kind_ == Kind::PNG) {
        interpreter_.finish();
        return write_pages() && ok;
    }
    if (fd_ >= 0) {
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
    }
    if (child_ > 0) {
        // The command has its whole input; it must finish, and well, but we do not wait forever.
        int status = 0;
        pid_t r = 0;
        for (int waited = 0; waited < STALL_LIMIT_MS; waited += EXIT_WAIT_STEP_MS) {
            r = ::waitpid(child_, &status, WNOHANG);
            if (r != 0) break;
            ::usleep(EXIT_WAIT_STEP_MS * 1000);
        }
        if (r == child_) {
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else {
            // Given up on: it is ended rather than left running unseen.
            ::kill(-child_, SIGKILL);
            ::waitpid(child_, &status, 0);
            ok = false;
        }
        child_ = -1;
    }
    return ok;
}
