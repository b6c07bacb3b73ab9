// veldorankis-crossword: publishing and filling saved crosswords.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

const char* const USAGE =
    "usage: veldorankis-crossword COMMAND NAME.CRS [options]\n"
    "  ipuz NAME.CRS [-o OUT]            ipuz crossword for solving apps\n"
    "  pdf NAME.CRS [-o OUT]             PDF for print: grid, clues and answers\n"
    "  svg NAME.CRS [-o OUT] [--solution]  the grid alone as SVG\n"
    "  xd NAME.CRS [-o OUT]              XD text for crossword programs\n"
    "  jpz NAME.CRS [-o OUT]             JPZ (XML) for crossword applets\n"
    "  html NAME.CRS [-o OUT]            a web page to solve the crossword on\n"
    "  (ipuz, pdf, svg, xd, jpz, html: --title, --author, --copyright, --date, --notes)\n"
    "  fill (NAME.CRS | --grid N [--library GRATING.NET]) [--dictionary BASE]\n"
    "       [--seed N] [--time-limit S] [--jobs N] -o OUT.CRS\n"
    "                                    fills what is empty with the strong engine\n"
    "  --help                            this text\n";

struct Command {
    const char* name;
    int (*run)(int, char**);
};

// A new subcommand needs an entry here and a declaration in commands.h; USAGE is separate text and
// must be extended by hand.
const Command COMMANDS[] = {
    {"ipuz", ipuz_command}, {"pdf", pdf_command},   {"svg", svg_command},   {"xd", xd_command},
    {"jpz", jpz_command},   {"html", html_command}, {"fill", fill_command},
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        // Help nobody asked for goes to standard error with status 2; with --help the same text
        // goes to standard output with status 0.
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // The program's and the command's names are both dropped: for "fill A.CRS -o B.CRS" argc is 5,
    // and fill_command gets 3 arguments beginning with A.CRS.
    for (const Command& c : COMMANDS)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "veldorankis-crossword: unknown command '%s'\n", argv[1]);
    std::fputs(USAGE, stderr);
    return 2;
}
