// Outputs the user names (--trace, --printer, export, fill -o, the printed
// PDF) as a user runs them: never over a file of the program's own formats,
// and a write that fails on a full disk fails and keeps the earlier file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "crossword/crossword_file.h"
#include "crossword/crossword_fixture.h"
#include "support/command_run.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

std::string in_folder(const std::string& folder, const std::string& command) {
    return "cd '" + folder + "' && " + command;
}

const std::string PROGRAM = std::string(VK_PROGRAM) + " --headless --keys keys.txt";
const std::string WORDS_TOOL = std::string(VK_BINARY_DIR) + "/veldorankis-words";
const std::string PRINT_TOOL = std::string(VK_BINARY_DIR) + "/veldorankis-print";
const std::string FILL = std::string(VK_CROSSWORD_TOOL) + " fill --grid 1 --library " +
                         VK_SOURCE_DIR + "/tests/composition/fixtures/GRATING.NET" +
                         " --dictionary WORDS";

// One slot of three letters, empty or holding its word.
std::string crossword_file(bool complete) {
    Crossword c{};
    c.slot_table.slot_count = 1;
    c.slot_table.length[0] = 3;
    for (int k = 0; k < 3; ++k) c.slot_table.pattern[k][0] = complete ? "RJN"[k] : '-';
    (complete ? c.fill_state.placed_count : c.fill_state.pending_count) = 1;
    const std::vector<uint8_t> b = encode_crossword(c);
    return {b.begin(), b.end()};
}

// Two pages of bit image lines, as the program prints a grid.
std::string printed_pages(int lines) {
    std::string page = "\x1B@";
    for (int line = 0; line < lines; ++line)
        page += std::string("\x1B*\x06\x64\x00", 5) + std::string(100, '\x81') + "\n";
    return page + "\x1B@" + page;
}

// A tmpfs of a few blocks at folder/disk, filled up but for a little room.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& folder) : path_(folder + "/disk") {
        fs::create_directory(path_);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=128k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }
    // Takes all the room that is left.
    void fill() {
        FILE* f = std::fopen((path_ + "/filler").c_str(), "wb");
        const std::string block(4096, 'x');
        while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
               std::fflush(f) == 0) {
        }
        if (f) std::fclose(f);
    }

  private:
    std::string path_;
    bool mounted_ = false;
};

} // namespace

TEST(NamedOutputs, NoneGoesOverADictionaryACrosswordOrTheGridLibrary) {
    const std::string folder = make_test_folder("named_outputs");
    TestDictionary d;
    d.words[0] = {"RJN"};
    d.clues[0] = {"Vehksrf"};
    write_test_dictionary(folder, d);
    write_file_text(folder + "/GRATING.NET", read_file_text(VK_SOURCE_DIR "/data/GRATING.NET"));
    write_file_text(folder + "/SAVED.CRS", crossword_file(false));
    write_file_text(folder + "/FULL.CRS", crossword_file(true));
    write_file_text(folder + "/keys.txt", "");
    const std::vector<std::string> kept = {"WORDS.WRD", "WORDS.DSC", "GRATING.NET", "SAVED.CRS"};
    std::vector<std::string> before;
    for (const std::string& k : kept) before.push_back(read_file_text(folder + "/" + k));

    struct Case {
        std::string command;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {PROGRAM + " --trace GRATING.NET", 2, "it is a grid library"},
        {PROGRAM + " --trace SAVED.CRS", 2, "it is a crossword file"},
        {PROGRAM + " --printer SAVED.CRS", 2, "it is a crossword file"},
        {WORDS_TOOL + " export WORDS GRATING.NET", 1, "it is a grid library"},
        {WORDS_TOOL + " export WORDS SAVED.CRS", 1, "it is a crossword file"},
        // A typo away from the crossword: every clue would be gone.
        {FILL + " -o WORDS.DSC", 2, "it is a dictionary file"},
        {FILL + " -o words.dsc", 2, "it is a dictionary file"},
        {FILL + " -o WORDS.WRD", 2, "it is a dictionary file"},
        {FILL + " -o GRATING.NET", 2, "it is a grid library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandResult r = run_command(in_folder(folder, c.command));
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(read_file_text(folder + "/" + kept[i]), before[i]) << kept[i];
    // Another crossword is what fill writes: it is replaced.
    const CommandResult over = run_command(in_folder(
        folder, std::string(VK_CROSSWORD_TOOL) + " fill FULL.CRS --dictionary WORDS -o SAVED.CRS"));
    EXPECT_EQ(over.status, 0) << over.output;
    EXPECT_EQ(read_file_text(folder + "/SAVED.CRS"), crossword_file(true));
    // A FIFO takes the crossword and stays a FIFO (the reader is there first,
    // so that nothing waits if the FIFO were replaced).
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    const int reader = ::open((folder + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const CommandResult fifo = run_command(in_folder(
        folder, std::string(VK_CROSSWORD_TOOL) + " fill FULL.CRS --dictionary WORDS -o pipe"));
    EXPECT_EQ(fifo.status, 0) << fifo.output;
    std::string piped(4096, '\0');
    const ssize_t got = ::read(reader, piped.data(), piped.size());
    ::close(reader);
    piped.resize(got > 0 ? static_cast<size_t>(got) : 0);
    EXPECT_EQ(piped, crossword_file(true));
    EXPECT_EQ(fs::status(folder + "/pipe").type(), fs::file_type::fifo);
}

TEST(NamedOutputs, APdfThatDoesNotFitTheDiskFailsAndKeepsTheEarlierOne) {
    const std::string folder = make_test_folder("full_disk");
    SmallDisk disk(folder);
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (needs root)";
    write_file_text(folder + "/SMALL.PRN", printed_pages(2));
    write_file_text(folder + "/LARGE.PRN", printed_pages(60));
    const std::string pdf = disk.path() + "/out.pdf";
    const CommandResult first = run_command(PRINT_TOOL + " " + folder + "/SMALL.PRN " + pdf);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string good = read_file_text(pdf);
    ASSERT_EQ(good.rfind("%PDF", 0), 0u);
    disk.fill();

    // The tool.
    const CommandResult tool = run_command(PRINT_TOOL + " " + folder + "/LARGE.PRN " + pdf);
    EXPECT_NE(tool.status, 0) << tool.output;
    EXPECT_NE(tool.output.find("cannot write " + pdf + ": " + std::strerror(ENOSPC)),
              std::string::npos)
        << tool.output;
    EXPECT_EQ(read_file_text(pdf), good);

    // The program's printer: a grid printed to that PDF says the printer failed.
    if (!fs::exists(VK_BINARY_DIR "/share/WORDS.WRD")) GTEST_SKIP() << "no default dictionary";
    const std::string run_folder = crs::prepare("full_disk_run");
    const HeadlessRun r =
        crs::run(run_folder, crs::FILL + crs::MENU + "\"5\" wait 1 \"6\" wait 300 " + crs::QUIT,
                 {"--printer", pdf});
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_GE(r.trace_find("10 336 15 own \"Jib,rf gtxfnb !\""), 0);
    EXPECT_EQ(read_file_text(pdf), good);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(disk.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "out.pdf"})) << "no temporary is left";
}
