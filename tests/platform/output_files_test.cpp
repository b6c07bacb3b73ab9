// The one write path of whole-file outputs, through what uses it (crossword
// files, NET, PDF pages): links at temporary names, links and modes at the
// target, devices and FIFOs, stale temporaries, kills, the path check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "crossword/crossword_file.h"
#include "grids/net_file.h"
#include "platform/output_files.h"
#include "platform/page_files.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Versions differ in their slot count, and so in their bytes, which lets a test tell which save a
// file holds. The count must stay within the slot arrays, as nothing here checks it.
Crossword crossword_of(int16_t slots) {
    Crossword c{};
    c.grid.row_count = 3;
    c.slot_table.slot_count = slots;
    for (int16_t s = 0; s < slots; ++s) {
        c.slot_table.length[s] = 3;
        c.slot_table.row[s] = s;
        c.fill_state.pending_list[s] = s;
        for (int k = 0; k < 3; ++k) c.slot_table.pattern[k][s] = '-';
    }
    c.fill_state.pending_count = slots;
    return c;
}

std::string bytes_of(const Crossword& c) {
    const std::vector<uint8_t> b = encode_crossword(c);
    return {b.begin(), b.end()};
}

// One ink entry for each dot, 16 * 8 in all, with a single one set so that the page is not blank.
PrintedPage small_page() {
    PrintedPage p;
    p.width = 16;
    p.height = 8;
    p.ink.assign(16 * 8, 0);
    p.ink[3] = 1;
    return p;
}

// Names in the folder other than those given.
std::vector<std::string> others(const std::string& folder, std::vector<std::string> known) {
    // The tests compare the result with an empty list to show that a write left no temporary
    // beside its target.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

} // namespace

TEST(OutputFiles, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
    const std::string folder = make_test_folder("out_planted");
    write_file_text(folder + "/victim", "precious");
    for (const char* name : {"X.CRS.new", "X.pdf.new", "NET"})
        fs::create_symlink(folder + "/victim", folder + "/" + name);

    ASSERT_TRUE(write_crossword_file(folder + "/X.CRS", crossword_of(2)));
    ASSERT_TRUE(write_pages_pdf(folder + "/X.pdf", {small_page()}));
    // NET is a fixed name anyone may plant a link at: the link is replaced.
    ASSERT_TRUE(write_net_file((folder + "/NET").c_str(), 3, 2));

    EXPECT_EQ(read_file_text(folder + "/victim"), "precious");
    EXPECT_EQ(read_file_text(folder + "/X.CRS"), bytes_of(crossword_of(2)));
    EXPECT_EQ(read_file_text(folder + "/X.pdf").rfind("%PDF", 0), 0u);
    EXPECT_FALSE(fs::is_symlink(folder + "/NET"));
    // rfind from position 0 can match only at the start, so this is a prefix test. The 3 and the 2
    // of the header are the numbers passed to write_net_file.
    EXPECT_EQ(read_file_text(folder + "/NET").rfind("\nNN - 3 && 2\n", 0), 0u);
    // The planted link is not just unfollowed but still there: the write neither used that name
    // nor cleared it away.
    EXPECT_TRUE(fs::is_symlink(folder + "/X.CRS.new"));
}

// Here a link at the target is kept and the file behind it gets the new contents, unlike the link
// at NET, which is replaced.
TEST(OutputFiles, SavingThroughALinkWritesItsTargetInPlaceAndKeepsItsMode) {
    const std::string folder = make_test_folder("out_link"), real = folder + "/real";
    fs::create_directory(real);
    ASSERT_TRUE(write_crossword_file(real + "/A.CRS", crossword_of(1)));
    ASSERT_EQ(::chmod((real + "/A.CRS").c_str(), 0600), 0);
    fs::create_symlink("real/A.CRS", folder + "/A.CRS");      // relative, as users make them
    fs::create_symlink(folder + "/A.CRS", folder + "/B.CRS"); // a link to a link

    for (const char* name : {"A.CRS", "B.CRS"}) {
        SCOPED_TRACE(name);
        // The file starts with one slot, gets two through A.CRS and three through B.CRS, so a save
        // that changed nothing would fail the comparison.
        const Crossword c = crossword_of(name[0] == 'A' ? 2 : 3);
        ASSERT_TRUE(write_crossword_file(folder + "/" + name, c));
        EXPECT_TRUE(fs::is_symlink(folder + "/" + name));
        EXPECT_EQ(read_file_text(real + "/A.CRS"), bytes_of(c));
        struct stat st {};
        ASSERT_EQ(::stat((real + "/A.CRS").c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions. A file replaced with
        // default permissions would lose the 0600.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    // Both folders are searched, since a temporary could be left beside the link or beside the
    // file it leads to.
    EXPECT_EQ(others(folder, {"A.CRS", "B.CRS", "real"}), std::vector<std::string>{});
    EXPECT_EQ(others(real, {"A.CRS"}), std::vector<std::string>{});
    // A new file gets the mode the umask leaves.
    const mode_t mask = ::umask(022);
    // The umask is set for the whole process, so it is fixed only around this write. With 022 a
    // request for 0666 leaves 0644.
    ASSERT_TRUE(write_crossword_file(folder + "/NEW.CRS", crossword_of(1)));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/NEW.CRS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(OutputFiles, DevicesAndFifosAreWrittenDirectly) {
    const std::string folder = make_test_folder("out_fifo"), fifo = folder + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there first, so that nothing waits if the FIFO were replaced.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // A non-blocking open for reading succeeds without a writer, whereas opening a FIFO for
    // writing would wait for a reader. The text stays in the pipe until it is read below.
    ASSERT_GE(reader, 0);
    const std::string text = "through the pipe\n";
    EXPECT_EQ(write_output_file(fifo, text.data(), text.size()), OutputWrite::OK);
    std::string got(256, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read gives -1, which would turn into a huge size, so it counts as nothing read. Had
    // the FIFO been replaced by a file, got would be empty here and the comparison would fail
    // instead of hanging.
    got.resize(n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_EQ(got, text);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(others(folder, {"pipe"}), std::vector<std::string>{});

    // Device nodes of our own (the system's are not for tests to risk).
    if (::geteuid() != 0) GTEST_SKIP() << "device nodes need root";
    // The device numbers are those Linux gives to /dev/null, 1:3, and /dev/full, 1:7, which
    // answers a write with "no space left".
    const std::string null = folder + "/null", full = folder + "/full";
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    EXPECT_EQ(write_output_file(null, text.data(), text.size()), OutputWrite::OK);
    // A device that fails a write fails the output.
    EXPECT_EQ(write_output_file(full, text.data(), text.size()), OutputWrite::WRITE_FAILED);
    // The reason must still be in errno after write_output_file returns, whatever it does to clean
    // up.
    EXPECT_EQ(errno, ENOSPC);
    for (const std::string& node : {null, full}) {
        // lstat looks at the node itself: a regular file renamed over it would show here.
        ASSERT_EQ(::lstat(node.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << node;
    }
}

// A leftover is removed when it has the target's name, ".new-" and six characters, is a regular
// file and is not locked. Each other file here breaks one of these conditions: held is locked,
// other_target belongs to Y.CRS, not_ours has only four characters, and Link00 is a symbolic link.
TEST(OutputFiles, StaleTemporariesOfTheTargetGoHeldOnesAndOthersStay) {
    const std::string folder = make_test_folder("out_stale");
    const std::string stale = "X.CRS.new-Ab12Cd", held = "X.CRS.new-HeLd00",
                      other_target = "Y.CRS.new-Ab12Cd", not_ours = "X.CRS.new-keep";
    for (const std::string& n : {stale, held, other_target, not_ours})
        write_file_text(folder + "/" + n, "left");
    fs::create_symlink(folder + "/" + not_ours, folder + "/X.CRS.new-Link00");
    // A living process writing: its lock is held.
    const int fd = ::open((folder + "/" + held).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file, not to the process, so this lock also stands against a
    // second open made by the write in this same process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    ASSERT_TRUE(write_crossword_file(folder + "/X.CRS", crossword_of(1)));
    ::close(fd);
    EXPECT_FALSE(fs::exists(folder + "/" + stale));
    // symlink_status does not follow links, so for Link00 the link itself is tested and not the
    // file it leads to.
    for (const std::string& n : {held, other_target, not_ours, std::string("X.CRS.new-Link00")})
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder + "/" + n))) << n;
    EXPECT_EQ(read_file_text(folder + "/" + not_ours), "left");
}

// kill -9 at random moments of writing a crossword, NET or a PDF: the file is
// always a whole old one or a whole new one, and the next write leaves no
// temporary behind.
TEST(OutputFiles, KillNineDuringWritesLeavesOneWholeFile) {
    const Crossword a = crossword_of(5), b = crossword_of(9);
    const std::vector<PrintedPage> one = {small_page()}, two = {small_page(), small_page()};
    // One row for each kind of output. write alternates between two versions by i, and whole
    // accepts either of them, since a kill may land before or after the new file takes its name.
    struct Writer {
        const char* name;
        std::function<bool(const std::string&, int)> write; // the i-th version
        std::function<bool(const std::string&)> whole;
    };
    const Writer writers[] = {
        {"K.CRS",
         [&](const std::string& p, int i) { return write_crossword_file(p, i % 2 ? a : b); },
         [&](const std::string& t) { return t == bytes_of(a) || t == bytes_of(b); }},
        {"NET", [](const std::string& p, int i) { return write_net_file(p.c_str(), 3 + i % 2, 2); },
         [](const std::string& t) {
             return t.rfind("\nNN - 3 && 2\n", 0) == 0 || t.rfind("\nNN - 4 && 2\n", 0) == 0;
         }},
        {"K.pdf",
         [&](const std::string& p, int i) { return write_pages_pdf(p, i % 2 ? one : two); },
         [](const std::string& t) { return t.rfind("%PDF", 0) == 0 && t.find("%%EOF") != t.npos; }},
    };
    // The fixed seed repeats the same delays in each run, though where in a write the kill lands
    // still depends on the system's timing.
    std::mt19937 rng(7);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string folder = make_test_folder(std::string("out_kill_") + w.name);
        const std::string path = folder + "/" + w.name;
        // A complete file exists before the first kill, so that a child killed before it finishes
        // any write still leaves a whole old one to find.
        ASSERT_TRUE(w.write(path, 0));
        int left_behind = 0;
        for (int trial = 0; trial < 40; ++trial) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The child never leaves this loop, so it cannot run on into the rest of the test;
                // only the kill ends it. Delays are below 4000 microseconds.
                for (int i = 0;; i = (i + 1) % 2) w.write(path, i);
            }
            ::usleep(static_cast<useconds_t>(rng() % 4000));
            ::kill(pid, SIGKILL);
            // Waiting for the child makes sure that it is gone, and its locks with it, before the
            // file is read and written again.
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(w.whole(read_file_text(path))) << "trial " << trial;
            // A temporary left by the kill is allowed and only counted; it is after the next write
            // that the folder must hold nothing else.
            left_behind += !others(folder, {w.name}).empty();
            ASSERT_TRUE(w.write(path, 0));
            ASSERT_EQ(others(folder, {w.name}), std::vector<std::string>{}) << "trial " << trial;
        }
        // The count shows how much the run proved: with 0 no trial had a leftover for the next
        // write to remove.
        std::printf("%s: %d of 40 kills left a temporary that the next write removed\n", w.name,
                    left_behind);
    }
}

TEST(OutputFiles, AnOutputNeverGoesOverAFileOfTheProgramsOwnFormats) {
    const std::string folder = make_test_folder("out_formats");
    const std::string library = read_file_text(VK_SOURCE_DIR "/data/GRATING.NET");
    // Makes sure that the real library was read and has its separator; otherwise the refusals of
    // GRATING.NET below would not test a library.
    ASSERT_NE(library.find("+++"), std::string::npos);
    write_file_text(folder + "/D.WRD", "Words" + std::string(507, '\0'));
    write_file_text(folder + "/WORDS.dsc", std::string(128, '\0'));
    write_file_text(folder + "/WORDS.JNL", "journal");
    write_file_text(folder + "/SAVED.CRS", bytes_of(crossword_of(1)));
    write_file_text(folder + "/GRATING.NET", library);
    write_file_text(folder + "/NET", "\nNN - 3 && 2\n-------------\n N O N\n . O .\n");
    // Texts that merely mention a separator are no library: a trace of the
    // library's own message, a list.
    write_file_text(folder + "/trace.txt",
                    "10 336 15 own \"@++++++++++@\"\n405 165 15 own \"12 - 5 && 3\"\n");
    write_file_text(folder + "/list.txt", "кот\tМурлыка\n");
    fs::create_directory(folder + "/sub");

    // writing is the format about to be saved. A crossword may go over a crossword and a grid
    // library over a grid library, but neither over the other, and NONE over no file of the
    // program's formats.
    struct Case {
        const char* name;
        OwnFormat writing;
        const char* refused; // empty: written
    };
    const Case cases[] = {
        {"D.WRD", OwnFormat::NONE, "it is a dictionary file"},
        {"WORDS.DSC", OwnFormat::CROSSWORD, "it is a dictionary file"}, // found as typed names are
        {"WORDS.JNL", OwnFormat::NONE, "it is a dictionary file"},
        {"SAVED.CRS", OwnFormat::NONE, "it is a crossword file"},
        {"SAVED.CRS", OwnFormat::CROSSWORD, ""},
        {"saved.crs", OwnFormat::CROSSWORD, ""},
        {"GRATING.NET", OwnFormat::NONE, "it is a grid library"},
        {"GRATING.NET", OwnFormat::CROSSWORD, "it is a grid library"},
        {"NET", OwnFormat::CROSSWORD, "it is a grid library"},
        {"NET", OwnFormat::GRID_LIBRARY, ""},
        {"trace.txt", OwnFormat::NONE, ""},
        {"list.txt", OwnFormat::CROSSWORD, ""},
        {"new.ipuz", OwnFormat::NONE, ""},
        {"sub", OwnFormat::NONE, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is built with the name as the case spells it, so saved.crs has to find
        // SAVED.CRS, and WORDS.DSC the file WORDS.dsc.
        EXPECT_EQ(output_path_problem(folder + "/" + c.name, c.writing), c.refused);
    }
    // The files a command reads, under any name.
    fs::create_hard_link(folder + "/list.txt", folder + "/alias.txt");
    // The two names share no text but lead to the same file, so comparing paths would miss it. The
    // message names the file being read, not the alias that was asked for.
    EXPECT_EQ(output_path_problem(folder + "/alias.txt", OwnFormat::NONE, {folder + "/list.txt"}),
              "it is " + folder + "/list.txt, which this command reads");
}

// What the data is forced to the disk by, in order: the file, the rename,
// the folder. Seen from outside with strace.
TEST(OutputFiles, DataIsSyncedBeforeTheRenameAndTheFolderAfter) {
    // strace may be absent or not permitted to trace, as in some containers, so it is tried on a
    // trivial command first.
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot run here";
    const std::string folder = make_test_folder("out_sync"), log = folder + "/calls";
    // One line of a bit image: one page.
    write_file_text(folder + "/IN.PRN", std::string("\x1B@\x1B*\x06\x64\x00", 7) +
                                            std::string(100, '\x81') + "\n\x1B@");
    // Leak detection is off because LeakSanitizer does not work under a tracer. The filter keeps
    // only sync and rename calls in the log, and -f follows child processes too.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e "
                            "trace=fsync,fdatasync,rename,renameat,renameat2 -o " +
                            log + " " VK_BINARY_DIR "/veldorankis-print " + folder + "/IN.PRN " +
                            folder + "/OUT.pdf >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string calls = read_file_text(log);
    // The first match also covers renameat and renameat2, whose names begin the same way.
    const size_t rename = calls.find("rename");
    ASSERT_NE(rename, std::string::npos) << calls;
    // rfind searches backwards from the rename and find forwards, so one fsync is needed on each
    // side. Only the order is checked, not which file each call was for, and an fdatasync would
    // not match.
    EXPECT_NE(calls.rfind("fsync(", rename), std::string::npos) << calls;
    EXPECT_NE(calls.find("fsync(", rename), std::string::npos) << calls;
}
