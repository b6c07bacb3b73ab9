/*
 * Runs the real program as a child process on a scripted keyboard and gathers its exit status,
 * error text, trace and pictures for the tests. A run goes through a folder: the script is written
 * there, the child is forked and works in it, and after waitpid the results are read back from the
 * files it left. Test folders are named after the running test and emptied when asked for.
 * Temporary bases under /tmp are made on first use and removed at exit by the process that made
 * them.
 */
#include "support/headless_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/png_file.h"
#include "support/dictionary_fixture.h"

// The first look (the test for F2) finds nothing; the key ends the title
// screen right after its border, and start-up discards it.
const char* const STARTUP_KEYS = "wait 1\nSpace\n";

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing file looks the same as an empty
// one.
std::string read_file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

namespace {
// Outside a running test the name is "run". Slashes, as in the names of parameterised tests, would
// otherwise make nested folders.
std::string test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    for (char& c : test)
        if (c == '/') c = '_';
    return test;
}

// Removed when the tests end.
struct PublicBase {
    // Stays empty if the folder could not be made, and then nothing is removed.
    std::string path;
    pid_t owner = getpid(); // a forked child (death tests) must leave it
    PublicBase() {
        char pattern[] = "/tmp/veldorankis-public-XXXXXX";
        if (mkdtemp(pattern)) {
            path = pattern;
            // mkdtemp gives access to the owner alone; this lets other users enter and read.
            chmod(path.c_str(), 0755);
        }
    }
    ~PublicBase() {
        // Taking an error code keeps remove_all from throwing file system errors out of a
        // destructor.
        std::error_code ignored;
        if (!path.empty() && getpid() == owner) fs::remove_all(path, ignored);
    }
};
PublicBase& public_base() {
    static PublicBase base;
    return base;
}
} // namespace

std::string make_public_test_folder(const std::string& name) {
    fs::path dir = fs::path(public_base().path) / (test_name() + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The mode is set outright because the umask may have held back some bits at creation.
    chmod(dir.c_str(), 0755);
    return dir.string();
}

const std::string& public_program() {
    // Copied once per process; later calls return the same path.
    static const std::string copy = [] {
        std::string to = public_base().path + "/veldorankis";
        fs::copy_file(VK_PROGRAM, to, fs::copy_options::overwrite_existing);
        chmod(to.c_str(), 0755);
        return to;
    }();
    return copy;
}

namespace {
// Short names for the test folders: the build tree's path can be long, and a
// dictionary's base name may not be (it has to fit the program's 128-byte
// name buffer). The links go when the tests end; the folders stay.
struct LinkBase {
    std::string path;
    // Runs on through all tests of the process, so no two folders share a link name.
    int next = 0;
    pid_t owner = getpid(); // a forked child (death tests) must leave them
    LinkBase() {
        char pattern[] = "/tmp/veldorankis-runs-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~LinkBase() {
        std::error_code ignored;
        // Removes the links, not their targets.
        if (!path.empty() && getpid() == owner) fs::remove_all(path, ignored);
    }
};
} // namespace

// Asking twice for the same name within one test empties the first folder, as both calls lead to
// the same place.
std::string make_test_folder(const std::string& name) {
    fs::path dir = fs::path(VK_BINARY_DIR) / "test-runs" / (test_name() + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    static LinkBase links;
    // Without a link the long path is still usable, so failure here is not an error.
    if (links.path.empty()) return dir.string();
    const std::string link = links.path + "/" + std::to_string(links.next++);
    std::error_code failed;
    fs::create_directory_symlink(dir, link, failed);
    return failed ? dir.string() : link;
}

namespace {
bool holds_word_file(const std::string& folder) {
    // With an error code a folder that cannot be read counts as holding no word file, instead of
    // throwing.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string n = e.path().filename().string();
        if (n.size() < 4) continue;
        // Upper-casing first makes "words.wrd" count as well.
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n.compare(n.size() - 4, 4, ".WRD") == 0) return true;
    }
    return false;
}
} // namespace

HeadlessRun run_headless(const std::string& folder, const std::string& script,
                         const std::vector<std::string>& extra_args) {
    fs::create_directories(folder);
    // A dictionary the test has put there is kept; the default one is written just when there is
    // none.
    if (!holds_word_file(folder)) write_test_dictionary(folder);
    return run_headless_bare(folder, script, extra_args);
}

HeadlessRun run_headless_bare(const std::string& folder, const std::string& script,
                              const std::vector<std::string>& extra_args) {
    HeadlessRun r;
    r.folder = folder;
    fs::create_directories(folder);
    write_file_text(folder + "/keys.txt", script);
    std::vector<std::string> args = headless_args(folder, extra_args);
    pid_t pid = fork();
    // The child never comes back from this call: it either becomes the program or leaves through
    // _exit, so the code below runs in the parent alone.
    if (pid == 0) exec_program(folder, folder + "/stderr.txt", args);
    int status = 0;
    waitpid(pid, &status, 0);
    collect_run(r, status, folder);
    return r;
}

std::vector<std::string> headless_args(const std::string& io,
                                       const std::vector<std::string>& extra) {
    // The fixed seed and date keep runs repeatable. Extra arguments go last, after all the
    // standard ones.
    std::vector<std::string> args = {
        VK_PROGRAM,        "--headless",  "--keys", io + "/keys.txt", "--trace",
        io + "/trace.txt", "--snapshots", io,       "--seed",         "1",
        "--date",          "2026-01-15"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

void exec_program(const std::string& folder, const std::string& err_path,
                  std::vector<std::string> args) {
    // _exit skips the destructors and exit handlers copied from the test process. Relative paths
    // in the arguments count from this folder, since the change comes before execv.
    if (chdir(folder.c_str()) != 0) _exit(120);
    FILE* e = std::freopen(err_path.c_str(), "w", stderr);
    (void)e;
    // execv wants writable char pointers and a closing null. They point into args, which must not
    // change from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

void collect_run(HeadlessRun& r, int wait_status, const std::string& io) {
    // A program ended by a signal gives -1; 120 means the folder could not be entered and 127 that
    // the program could not be started.
    r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    r.stderr_text = read_file_text(io + "/stderr.txt");
    std::istringstream t(read_file_text(io + "/trace.txt"));
    for (std::string line; std::getline(t, line);) r.trace.push_back(line);
}

// Gives one byte per pixel, 640 * 350 in all, or an empty vector if the picture is missing,
// unreadable or of another size.
std::vector<uint8_t> HeadlessRun::picture(const std::string& name) const {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!read_indexed_png(folder + "/" + name + ".png", px, w, h) || w != 640 || h != 350)
        return {};
    return px;
}

// The whole line must match, whereas trace_find takes a part of one.
bool HeadlessRun::trace_has(const std::string& line) const {
    for (const auto& l : trace)
        if (l == line) return true;
    return false;
}

// Returns the index of the first match at or after from, and a negative from counts as 0. To look
// for the next match pass the result plus 1, but check for -1 first: -1 + 1 = 0 would start over.
int HeadlessRun::trace_find(const std::string& text, int from) const {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < trace.size(); ++i)
        if (trace[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// Puts a backslash before quotes and backslashes, so the three characters a"b become "a\"b" with
// its outer quotes.
std::string quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// Gives the same form of trace text that the line editor tests expect for a prompt, drawn from x =
// 10 in the program's own glyphs.
std::string status_text(const std::string& text) {
    return "10 336 15 own " + quoted(text);
}
