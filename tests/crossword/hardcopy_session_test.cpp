// The printer hardcopy of the grid outputs, read back by a reader of its own
// and compared with the screen it was printed from; and the printer targets.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "crossword/crossword_fixture.h"

namespace fs = std::filesystem;
using namespace crs;

namespace {

constexpr int WIDTH = 640, HEIGHT = 344; // dots of one hardcopy: 43 lines of 8

// Crossword menu: printer on, both grid outputs, each snapped while its
// bands go out (every band looks for Esc: 20 ms is well inside the 43 bands).
const std::string PRINT_BOTH =
    "\"5\" wait 1 \"6\" wait 20 snap p1 wait 300 \"7\" wait 20 snap p2 wait 300 ";

using Page = std::vector<uint8_t>; // WIDTH * HEIGHT, 1 = black

bool ink(uint8_t colour) {
    return colour != 0 && colour != 1 && colour != 4 && colour != 5;
}

// The paper a hardcopy of this screen must give: the top line on the lowest
// pin, then the work area's inside in a one-dot frame whose bottom is row 328.
Page expected_page(const std::vector<uint8_t>& screen) {
    Page p(WIDTH * HEIGHT, 0);
    auto set = [&](int x, int y) { p[static_cast<size_t>(y) * WIDTH + x] = 1; };
    for (int x = 0; x < WIDTH; ++x) set(x, 7);
    for (int y = 0; y <= 328; ++y) {
        set(0, 8 + y);
        set(639, 8 + y);
        for (int x = 0; x < 638; ++x)
            if (y == 328 || ink(pixel_at(screen, x + 1, y + 1))) set(x + 1, 8 + y);
    }
    return p;
}

// Reads hardcopies from a byte stream that must hold exactly what the printer
// is sent: set-up, 43 bit-image lines of 640 columns each ended by LF, reset.
std::vector<Page> read_hardcopies(const std::vector<uint8_t>& b, std::string& fault) {
    std::vector<Page> pages;
    size_t i = 0;
    auto expect = [&](std::initializer_list<int> bytes, const char* what) {
        for (int v : bytes) {
            if (i >= b.size() || b[i] != v) {
                fault = std::string(what) + " at byte " + std::to_string(i);
                return false;
            }
            ++i;
        }
        return true;
    };
    while (i < b.size()) {
        if (!expect({0x1B, 0x40, 0x1B, 0x41, 8, 0x1B, 0x55, 1}, "set-up")) return pages;
        Page p(WIDTH * HEIGHT, 0);
        for (int line = 0; line < 43; ++line) {
            if (!expect({0x1B, 0x2A, 6, 0x80, 2}, "line header")) return pages;
            for (int x = 0; x < WIDTH; ++x, ++i)
                for (int r = 0; r < 8; ++r)
                    if (b.at(i) & (0x80 >> r)) p[static_cast<size_t>(line * 8 + r) * WIDTH + x] = 1;
            if (!expect({0x0A}, "line feed")) return pages;
        }
        if (!expect({0x1B, 0x40}, "final reset")) return pages;
        pages.push_back(p);
    }
    return pages;
}

int first_difference(const Page& a, const Page& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<int>(i);
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

std::string shell_output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A page as a plain PBM picture, for netpbm and poppler to compare with.
std::string pbm_of(const Page& p) {
    std::string s = "P4\n640 344\n";
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; x += 8) {
            uint8_t byte = 0;
            for (int k = 0; k < 8; ++k)
                if (p[static_cast<size_t>(y) * WIDTH + x + k])
                    byte |= static_cast<uint8_t>(0x80 >> k);
            s += static_cast<char>(byte);
        }
    return s;
}

} // namespace

TEST(HardcopySession, GridOutputsPrintTheScreenThroughTheInkRule) {
    const std::string folder = prepare("hardcopy");
    const HeadlessRun r = run(folder, FILL + MENU + PRINT_BOTH + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<uint8_t> prn = bytes_of(folder + "/PRINTER.PRN");
    std::string fault;
    const std::vector<Page> pages = read_hardcopies(prn, fault);
    ASSERT_EQ(fault, "");
    ASSERT_EQ(pages.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const std::vector<uint8_t> screen = r.picture("p" + std::to_string(k + 1));
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(first_difference(pages[static_cast<size_t>(k)], expected_page(screen)), -1)
            << "hardcopy " << k + 1;
    }
    // The last band's border bytes cover its first row only.
    const size_t last_band = 8 + 42 * 646;
    EXPECT_EQ(prn[last_band - 646 + 5], 0xFF);
    EXPECT_EQ(prn[last_band + 5], 0x80);
    EXPECT_EQ(prn[last_band + 5 + 639], 0x80);
    // The printing legend was shown, and the screen-only wait did not happen: the menu came back.
    EXPECT_TRUE(r.trace_has("10 336 15 own \"Gtxfnm !\""));

    if (!have("pbmtoepson")) GTEST_SKIP() << "netpbm is not installed";
    // netpbm's own ESC/P writer makes the same lines from the expected paper.
    write_file_text(folder + "/p1.pbm", pbm_of(expected_page(r.picture("p1"))));
    const std::string theirs =
        shell_output("pbmtoepson -protocol=escp -dpi=90 " + folder + "/p1.pbm");
    const std::string ours(prn.begin() + 8, prn.begin() + 8 + 43 * 646);
    ASSERT_GE(theirs.size(), 3 + ours.size());
    EXPECT_TRUE(theirs.compare(3, ours.size(), ours) == 0) << "netpbm's lines differ";
}

TEST(HardcopySession, EscBetweenBandsEndsTheHardcopyWithAReset) {
    const std::string folder = prepare("hardcopy_esc");
    const HeadlessRun r =
        run(folder, FILL + MENU + "\"5\" wait 1 \"6\" wait 5 ahead Esc wait 300 " + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<uint8_t> prn = bytes_of(folder + "/PRINTER.PRN");
    ASSERT_GT(prn.size(), 8u + 646);
    EXPECT_LT(prn.size(), 8u + 43 * 646 + 2) << "stopped early";
    EXPECT_EQ((prn.size() - 8 - 2) % 646, 0u) << "whole lines only";
    EXPECT_EQ(prn[prn.size() - 2], 0x1B);
    EXPECT_EQ(prn[prn.size() - 1], 0x40);
}

TEST(HardcopySession, PdfTargetGivesOnePageAHardcopyAtTheTrueSize) {
    if (!have("pdfinfo") || !have("pdfimages")) GTEST_SKIP() << "poppler-utils is not installed";
    const std::string folder = prepare("hardcopy_pdf");
    const HeadlessRun r = run(folder, FILL + MENU + PRINT_BOTH + QUIT, {"--printer", "out.pdf"});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string info = shell_output("pdfinfo " + folder + "/out.pdf");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // 640 dots at 90 an inch across, 43 lines of 8/72 inch down.
    EXPECT_NE(info.find("Page size:       512 x 344 pts"), std::string::npos) << info;
    // Each page is one bit image of the hardcopy's dots, drawn across the whole page.
    ASSERT_EQ(std::system(("pdfimages " + folder + "/out.pdf " + folder + "/raw").c_str()), 0);
    for (int k = 1; k <= 2; ++k) {
        const std::string raster =
            read_file_text(folder + "/raw-00" + std::to_string(k - 1) + ".pbm");
        EXPECT_TRUE(raster == pbm_of(expected_page(r.picture("p" + std::to_string(k)))))
            << "page " << k;
    }
    // The same pages as PNG pictures, one per hardcopy.
    // A script that ends at the print key lets the hardcopy finish first.
    const HeadlessRun ended =
        run(folder, FILL + MENU + "\"5\" wait 1 \"6\"", {"--printer", "end.pdf"});
    EXPECT_EQ(ended.status, 0);
    EXPECT_NE(shell_output("pdfinfo " + folder + "/end.pdf").find("Pages:           1"),
              std::string::npos);

    const HeadlessRun png = run(folder, FILL + MENU + PRINT_BOTH + QUIT, {"--printer", "pic.png"});
    ASSERT_EQ(png.status, 0);
    EXPECT_TRUE(fs::exists(folder + "/pic-1.png"));
    EXPECT_TRUE(fs::exists(folder + "/pic-2.png"));
    EXPECT_FALSE(fs::exists(folder + "/pic-3.png"));
}

TEST(HardcopySession, CommandTargetsGetTheRawBytesAndFailuresAreReported) {
    const std::string folder = prepare("hardcopy_targets");
    const std::string one = FILL + MENU + "\"5\" wait 1 \"6\" wait 300 " + QUIT;
    ASSERT_EQ(run(folder, one).status, 0);
    const std::vector<uint8_t> raw = bytes_of(folder + "/PRINTER.PRN");
    ASSERT_FALSE(raw.empty());
    const HeadlessRun piped = run(folder, one, {"--printer", "|cat >x"});
    ASSERT_EQ(piped.status, 0) << piped.stderr_text;
    EXPECT_EQ(bytes_of(folder + "/x"), raw);

    struct Case {
        const char* target;
    };
    for (const Case c :
         {Case{"/nonexistent/folder/p.prn"}, Case{"|exit 3"}, Case{"/nonexistent/folder/p.pdf"}}) {
        const HeadlessRun r = run(folder, one, {"--printer", c.target});
        EXPECT_EQ(r.status, 0) << c.target;
        const int failed = r.trace_find("10 336 15 own \"Jib,rf gtxfnb !\"");
        ASSERT_GE(failed, 0) << c.target;
        // The menu comes back after the message.
        EXPECT_GE(r.trace_find("\"0& Ds[jl                    \"", failed), 0) << c.target;
    }
}
