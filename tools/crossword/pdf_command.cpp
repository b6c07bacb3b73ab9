/*
 * Turns the publishing options into a page layout and has pdf_document draw the crossword with it.
 * run_publish_command parses the arguments and calls the lambda, which fills bytes and returns
 * true, or tells the error and returns false.
 */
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
    return run_publish_command(
        argc, argv, {"pdf", ".pdf", false, HELP},
        [](const Publication& p, const PublishOptions& o, std::string& bytes) {
            PdfLayout layout;
            // The option is a negative and the layout field a positive, hence the inversion.
            layout.with_clues = !o.no_clues;
            layout.cell_mm = o.cell_mm;
            layout.paper = o.paper;
            layout.columns = o.columns;
            // Anything but "page" or "none" falls through to the key, so the default needs no test
            // of its own.
            layout.answers = o.answers == "page"   ? AnswerLayout::PAGE
                             : o.answers == "none" ? AnswerLayout::NONE
                                                   : AnswerLayout::KEY;
            std::string error;
            if (pdf_document(p, layout, bytes, error)) return true;
            tell_error("the PDF could not be made: " + error);
            return false;
        });
}
