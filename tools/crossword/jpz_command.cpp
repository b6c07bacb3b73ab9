#include "commands.h"
#include "crossword/publication_jpz.h"
#include "publish_options.h"

namespace {

const char* const HELP = "usage: veldorankis-crossword jpz NAME.CRS [options]\n"
                         "Writes the crossword as JPZ (UTF-8) for crossword programs (NAME.jpz by "
                         "default).\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int jpz_command(int argc, char** argv) {
    PublishOptions o;
    o.command = "jpz";
    o.extension = ".jpz";
    if (const int st = parse_publish_options(argc, argv, false, HELP, o); st >= 0) return st;
    Publication p;
    if (!load_publication(o, p)) return 2;
    return write_publication(o, jpz_text(p)) ? 0 : 2;
}
