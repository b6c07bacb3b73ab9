/*
 * Passes the svg command's name, default extension and help to the shared publishing runner, with
 * a callback that turns the loaded grid into SVG text.
 */
#include "commands.h"
#include "crossword/publication_svg.h"
#include "publish_options.h"

namespace {

const char* const HELP =
    "usage: veldorankis-crossword svg NAME.CRS [options]\n"
    "Writes the grid alone as SVG for page layout (NAME.svg by default): every cell\n"
    "a rect, the numbers as text; one unit is a millimetre.\n" HEADER_OPTIONS_HELP
    "  -o OUT               the output file; '-' for standard output\n"
    "  --solution           the grid with its letters\n"
    "  --allow-incomplete   export slots that are not completely filled as they stand\n"
    "  --help               this text\n";

} // namespace

int svg_command(int argc, char** argv) {
    // The first true lets --solution through to o.solution; the last marks the command as
    // grid-only, so the dictionary stays closed.
    return run_publish_command(argc, argv, {"svg", ".svg", true, HELP, true},
                               [](const Publication& p, const PublishOptions& o, std::string& out) {
                                   out = svg_text(p, o.solution);
                                   return true;
                               });
}
