#include "commands.h"
#include "crossword/publication_ipuz.h"
#include "publish_options.h"

namespace {

const char* const HELP = "usage: veldorankis-crossword ipuz NAME.CRS [options]\n"
                         "Writes the crossword as an ipuz file for solving apps (NAME.ipuz by "
                         "default).\n" CLUE_EXPORT_OPTIONS_HELP;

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
