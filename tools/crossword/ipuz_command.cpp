/*
 * Supplies the ipuz name, file extension, help text and a converter built on ipuz_text, and leaves
 * options, reading and output to run_publish_command, whose status it returns.
 */
#include "commands.h"
#include "crossword/publication_ipuz.h"
#include "publish_options.h"

namespace {

const char* const HELP = "usage: veldorankis-crossword ipuz NAME.CRS [options]\n"
                         "Writes the crossword as an ipuz file for solving apps (NAME.ipuz by "
                         "default).\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int ipuz_command(int argc, char** argv) {
    return run_publish_command(argc, argv, {"ipuz", ".ipuz", false, HELP},
                               [](const Publication& p, const PublishOptions&, std::string& out) {
                                   out = ipuz_text(p);
                                   return true;
                               });
}
