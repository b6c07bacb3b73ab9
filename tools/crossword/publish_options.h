#pragma once
// What the three publishing commands share: their options, reading the
// crossword and its texts, and writing the result without ever touching the
// crossword file or the dictionary.
#include <functional>
#include <string>

#include "crossword/publication.h"

struct PublishOptions {
    std::string command;    // "ipuz", "pdf", "svg"
    std::string extension;  // of the default output: ".ipuz", ...
    std::string crossword;  // NAME.CRS as given
    std::string output;     // -o; empty for the default, "-" for standard output
    std::string dictionary; // --dictionary; empty for WORDS beside the crossword
    bool allow_incomplete = false;
    bool no_clues = false;
    bool solution = false; // svg only
    // What heads every output; date as YYYY-MM-DD, today when not given.
    std::string title, author, copyright, date, notes;
    bool title_given = false;
    // pdf only
    double cell_mm = 0; // 0: chosen for the grid
    std::string paper = "a4";
    int columns = 2;
    std::string answers = "key"; // page, key or none
};

// The --help lines of the options every publishing command takes.
#define HEADER_OPTIONS_HELP                                                                        \
    "  --title TEXT         the title (default: the file name)\n"                                  \
    "  --author TEXT, --copyright TEXT, --notes TEXT\n"                                            \
    "                       who made it, its rights, a note to the solver\n"                       \
    "  --date YYYY-MM-DD    the date of publication (default: today)\n"

// The --help lines of the options that ipuz and pdf share.
#define CLUE_EXPORT_OPTIONS_HELP                                                                   \
    HEADER_OPTIONS_HELP                                                                            \
    "  -o OUT               the output file; '-' for standard output\n"                            \
    "  --dictionary BASE    the dictionary of the clues (default: WORDS beside NAME.CRS)\n"        \
    "  --no-clues           grid and answers only, without the dictionary\n"                       \
    "  --allow-incomplete   export slots that are not completely filled as they stand\n"           \
    "  --help               this text\n"

// Reads argv into o (command and extension set by the caller). Returns -1
// to go on, or the exit status: 0 after --help, 2 after a usage error.
int parse_publish_options(int argc, char** argv, bool takes_solution, const char* help,
                          PublishOptions& o);

// Reads the crossword, lays it out, refuses incomplete slots unless allowed
// and attaches the clues unless --no-clues; the header fields come from o.
// A numbering that differs from the program's is noted on standard error. False after the error has
// been told on standard error.
bool load_publication(const PublishOptions& o, Publication& p);

// Writes bytes to the output through the one write path (a failed write
// leaves any earlier file as it was), never over the crossword, its
// dictionary or another file of the program's formats. False after telling why.
bool write_publication(const PublishOptions& o, const std::string& bytes);

// A publishing command from its arguments to its exit status: parses the
// options, loads the crossword and writes what render makes of it. render
// returns false after telling why it could not.
struct PublishCommand {
    const char* command;
    const char* extension;
    bool takes_solution;
    const char* help;
    bool grid_only = false; // needs no texts, so never opens the dictionary
};
using PublishRender =
    std::function<bool(const Publication& p, const PublishOptions& o, std::string& bytes)>;
int run_publish_command(int argc, char** argv, const PublishCommand& c,
                        const PublishRender& render);

// Prints "veldorankis-crossword: " and the message on standard error.
void tell_error(const std::string& message);
