#include "commands.h"
#include "pdf_document.h"
#include "publish_options.h"

namespace {

const char* const HELP =
    "usage: veldorankis-crossword pdf NAME.CRS [options]\n"
    "Writes an A4 PDF for print (NAME.pdf by default): the empty grid with its\n"
    "numbers and the clues across and down, then a page with the "
    "answers.\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int pdf_command(int argc, char** argv) {
    PublishOptions o;
    o.command = "pdf";
    o.extension = ".pdf";
    if (const int st = parse_publish_options(argc, argv, false, HELP, o); st >= 0) return st;
    Publication p;
    if (!load_publication(o, p)) return 2;
    std::string bytes, error;
    if (!pdf_document(p, !o.no_clues, bytes, error)) {
        tell_error("the PDF could not be made: " + error);
        return 2;
    }
    return write_publication(o, bytes) ? 0 : 2;
}
