#include "commands.h"
#include "crossword/publication_ipuz.h"
#include "publish_options.h"

namespace {

const char* const HELP =
    "usage: veldorankis-crossword ipuz NAME.CRS [options]\n"
    "Writes the crossword as an ipuz file for solving apps (NAME.ipuz by default).\n"
    "  -o OUT               the output file; '-' for standard output\n"
    "  --dictionary BASE    the dictionary of the clues (default: WORDS beside NAME.CRS)\n"
    "  --no-clues           grid and answers only, without the dictionary\n"
    "  --allow-incomplete   export slots that are not completely filled as they stand\n"
    "  --help               this text\n";

} // namespace

int ipuz_command(int argc, char** argv) {
    PublishOptions o;
    o.command = "ipuz";
    o.extension = ".ipuz";
    if (const int st = parse_publish_options(argc, argv, false, HELP, o); st >= 0) return st;
    Publication p;
    if (!load_publication(o, p)) return 2;
    return write_publication(o, ipuz_text(p)) ? 0 : 2;
}
