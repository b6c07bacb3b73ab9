/*
 * Runs the xd command through the shared publishing runner, with a callback that turns the loaded
 * crossword into XD text.
 */
#include "commands.h"
#include "crossword/publication_xd.h"
#include "publish_options.h"

namespace {

const char* const HELP = "usage: veldorankis-crossword xd NAME.CRS [options]\n"
                         "Writes the crossword as XD (UTF-8) for crossword programs (NAME.xd by "
                         "default).\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int xd_command(int argc, char** argv) {
    // The fifth field is left at its default of false, so clues are loaded.
    return run_publish_command(argc, argv, {"xd", ".xd", false, HELP},
                               [](const Publication& p, const PublishOptions&, std::string& out) {
                                   out = xd_text(p);
                                   return true;
                               });
}
