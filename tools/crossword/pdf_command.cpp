#include "commands.h"
#include "pdf_document.h"
#include "publish_options.h"

namespace {

const char* const HELP =
    "usage: veldorankis-crossword pdf NAME.CRS [options]\n"
    "Writes a PDF for print (NAME.pdf by default): the title, the empty grid with\n"
    "its numbers, the clues across and down in columns, and the answers.\n"
    "  --cell-size MM       the grid's cells (default 7 to 8; never wider than the text)\n"
    "  --paper a4|a5|letter the page (default a4)\n"
    "  --columns N          columns of the clue lists, 1 to 4 (default 2)\n"
    "  --answers key|page|none\n"
    "                       a reduced key at the foot of the last page (default),\n"
    "                       a page of their own, or none\n" CLUE_EXPORT_OPTIONS_HELP;

} // namespace

int pdf_command(int argc, char** argv) {
    PublishOptions o;
    o.command = "pdf";
    o.extension = ".pdf";
    if (const int st = parse_publish_options(argc, argv, false, HELP, o); st >= 0) return st;
    Publication p;
    if (!load_publication(o, p)) return 2;
    std::string bytes, error;
    PdfLayout layout;
    layout.with_clues = !o.no_clues;
    layout.cell_mm = o.cell_mm;
    layout.paper = o.paper;
    layout.columns = o.columns;
    layout.answers = o.answers == "page"   ? AnswerLayout::PAGE
                     : o.answers == "none" ? AnswerLayout::NONE
                                           : AnswerLayout::KEY;
    if (!pdf_document(p, layout, bytes, error)) {
        tell_error("the PDF could not be made: " + error);
        return 2;
    }
    return write_publication(o, bytes) ? 0 : 2;
}
