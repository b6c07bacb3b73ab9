// veldorankis-print on raw printer files written here byte by byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

using Result = CommandResult;

Result run_print(const std::string& args) {
    return run_command(std::string(VK_BINARY_DIR) + "/veldorankis-print " + args);
}

// Two hardcopies of 3 lines of 100 columns each, with a stray text byte.
std::string two_pages() {
    // The literal is split after the second \x1B because a hex escape takes every hex digit that
    // follows, so "\x1BA" would be read as one number.
    std::string page = "\x1B@\x1B"
                       "A\x08\x1BU\x01";
    for (int line = 0; line < 3; ++line) {
        // The length 5 keeps the closing zero byte, which a plain C string would drop. The last
        // two bytes are the column count, low byte first: 0x64 0x00 is 100, matching the 100 data
        // bytes added next.
        page += std::string("\x1B*\x06\x64\x00", 5);
        page += std::string(100, static_cast<char>(0x81));
        page += "\n";
    }
    page += "\x1B@";
    // The "?" stands after the first page's closing reset, outside any graphics data, and is the 1
    // byte the tool must report as passed over.
    return page + "?" + page;
}

} // namespace

TEST(PrintTool, TurnsARawFileIntoPdfPagesAndPngPictures) {
    const std::string folder = make_test_folder("print_tool");
    write_file_text(folder + "/IN.PRN", two_pages());
    const Result pdf = run_print(folder + "/IN.PRN " + folder + "/out.pdf");
    EXPECT_EQ(pdf.status, 0) << pdf.output;
    EXPECT_NE(pdf.output.find("2 pages, 1 bytes or commands passed over"), std::string::npos)
        << pdf.output;
    EXPECT_EQ(read_file_text(folder + "/out.pdf").rfind("%PDF", 0), 0u);
    // A picture output gives one numbered file per page and keeps the spelling of the extension;
    // the absent out-3.PNG shows that the stray byte made no page.
    const Result png = run_print(folder + "/IN.PRN " + folder + "/out.PNG");
    EXPECT_EQ(png.status, 0) << png.output;
    EXPECT_TRUE(fs::exists(folder + "/out-1.PNG"));
    EXPECT_TRUE(fs::exists(folder + "/out-2.PNG"));
    EXPECT_FALSE(fs::exists(folder + "/out-3.PNG"));
}

TEST(PrintTool, RefusesWhatItCannotDo) {
    const std::string folder = make_test_folder("print_tool_bad");
    write_file_text(folder + "/TEXT.PRN", "just text\n");
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // Status 2 goes with a wrong command line, 1 with a run that failed. In the last row the
    // output folder is missing too, yet the complaint is about the input, so an input without
    // pages is reported first.
    const Case cases[] = {
        {"", 2, "usage"},
        {folder + "/IN.PRN " + folder + "/out.txt", 2, "usage"},
        {folder + "/MISSING.PRN " + folder + "/out.pdf", 1, "cannot read"},
        {folder + "/TEXT.PRN " + folder + "/out.pdf", 1, "no printed page"},
        {folder + "/TEXT.PRN /nonexistent/folder/out.png", 1, "no printed page"},
    };
    for (const Case& c : cases) {
        const Result r = run_print(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
    write_file_text(folder + "/IN.PRN", two_pages());
    const Result unwritable = run_print(folder + "/IN.PRN /nonexistent/folder/out.pdf");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.output.find("cannot write"), std::string::npos) << unwritable.output;
}
