#include "commands.h"
#include "crossword/publication_xd.h"
#include "publish_options.h"

namespace {

const char* const HELP = "usage: veldorankis-crossword xd NAME.CRS [options]\n"
                         "Writes the crossword as XD (UTF-8) for crossword programs (NAME.xd by "
                         "default).\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int xd_command(int argc, char** argv) {
    PublishOptions o;
    o.command = "xd";
    o.extension = ".xd";
    if (const int st = parse_publish_options(argc, argv, false, HELP, o); st >= 0) return st;
    Publication p;
    if (!load_publication(o, p)) return 2;
    return write_publication(o, xd_text(p)) ? 0 : 2;
}
