/*
 * Supplies the jpz name, file extension, help text and a converter built on jpz_text;
 * run_publish_command does the rest of the work and its result becomes the exit status.
 */
#include "commands.h"
#include "crossword/publication_jpz.h"
#include "publish_options.h"

namespace {

const char* const HELP = "usage: veldorankis-crossword jpz NAME.CRS [options]\n"
                         "Writes the crossword as JPZ (UTF-8) for crossword programs (NAME.jpz by "
                         "default).\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int jpz_command(int argc, char** argv) {
    return run_publish_command(argc, argv, {"jpz", ".jpz", false, HELP},
                               [](const Publication& p, const PublishOptions&, std::string& out) {
                                   out = jpz_text(p);
                                   return true;
                               });
}
