// veldorankis-crossword fill: fills the empty slots of a saved crossword or of
// a library grid with the strong engine and writes a crossword the program
// loads. Exit status 0 filled, 1 no fill exists, 2 bad use or files, 3 the
// time limit was reached.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "composition/strong_jobs.h"
#include "composition/strong_problem.h"
#include "composition/strong_search.h"
#include "composition/word_index.h"
#include "crossword/crossword_file.h"
#include "data/cyrillic.h"
#include "dictionary/dictionary_file.h"
#include "grids/grid.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "platform/output_files.h"

namespace {

// Each way out of the command returns one of these. 2 also covers failures after the arguments
// were accepted, such as a dictionary that will not open or an output that cannot be written,
// while 1 is kept for a proof that no fill exists.
constexpr int EXIT_FILLED = 0, EXIT_NO_FILL = 1, EXIT_BAD_USE = 2, EXIT_TIME_LIMIT = 3;
// Seconds of searching before the first progress line, so a quick fill prints none.
constexpr double PROGRESS_AFTER_S = 1.0;

const char* const FILL_USAGE =
    "usage: veldorankis-crossword fill (NAME.CRS | --grid N [--library GRATING.NET])\n"
    "           [--dictionary BASE] [--seed N] [--time-limit S] [--jobs N] -o OUT.CRS\n"
    "  Fills every slot that holds no word (fixed and placed letters are kept).\n"
    "  --jobs N searches on N cores (default: all of them); with one job the same\n"
    "  seed always gives the same fill.\n"
    "  BASE defaults to WORDS beside NAME.CRS (or here); -o - writes to standard output.\n"
    "  Exit status: 0 filled, 1 no fill exists, 2 bad use, 3 time limit reached.\n";

struct FillArgs {
    // An empty input and a grid_number of 0 both mean "not given". parse_fill_args lets through
    // exactly one of the two, and load_grid chooses its source by input alone.
    std::string input, library = "GRATING.NET", dictionary, output; // dictionary: empty for WORDS
    long grid_number = 0;
    uint64_t seed = 1;
    double time_limit = 0; // 0: none
    int jobs = 0;          // 0: the cores there are
};

int bad_use(const std::string& why) {
    std::fprintf(stderr, "veldorankis-crossword fill: %s\n%s", why.c_str(), FILL_USAGE);
    return EXIT_BAD_USE;
}

// The whole text must be a number: end == text means nothing was read, and a character left over,
// as in 12x, refuses it too. Negative values are refused here for all the numeric options.
bool parse_number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == 0 && out >= 0;
}

// Returns -1 when the arguments are good, else the exit status.
int parse_fill_args(int argc, char** argv, FillArgs& a) {
    // The command's own name is already cut off, so index 0 is a real argument.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        double n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(FILL_USAGE, stdout);
            // Help ends the parsing at once with status 0, which is why good arguments are
            // reported as -1 and not as 0.
            return EXIT_FILLED;
        } else if (arg == "-o" || arg == "--grid" || arg == "--library" || arg == "--dictionary" ||
                   arg == "--seed" || arg == "--time-limit" || arg == "--jobs") {
            if (!has_value) return bad_use(arg + " needs a value");
            // Taking the value here moves i past it, so a value that begins with a dash, such as
            // the second one in "-o -", is not read as an option.
            const char* v = argv[++i];
            if (arg == "-o") {
                a.output = v;
            } else if (arg == "--library") {
                a.library = v;
            } else if (arg == "--dictionary") {
                a.dictionary = v;
            } else if (!parse_number(v, n) ||
                       (arg != "--time-limit" && n != static_cast<long>(n))) {
                // Reached for text that is no number and for a fraction outside --time-limit:
                // --seed 1.5 compares 1.5 with 1 and stops here, while --time-limit 1.5 goes on.
                // The branches below use the n that this test has read.
                return bad_use(arg + " needs a number, not '" + v + "'");
            } else if (arg == "--grid") {
                // The upper bound is the largest int16_t, the type load_grid stores the number in;
                // the lower one keeps 0 free to mean that no grid was asked for.
                if (n < 1 || n > 32767) return bad_use("--grid needs a number from 1 to 32767");
                a.grid_number = static_cast<long>(n);
            } else if (arg == "--seed") {
                a.seed = static_cast<uint64_t>(n);
            } else if (arg == "--jobs") {
                // Refusing 0 keeps it free as the mark for the default number of jobs.
                if (n < 1 || n > 256) return bad_use("--jobs needs a number from 1 to 256");
                a.jobs = static_cast<int>(n);
            } else {
                a.time_limit = n;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Only for a dash with something after it; a lone - goes on and is taken as the
            // crossword's name.
            return bad_use("unknown option " + arg);
        } else if (a.input.empty()) {
            a.input = arg;
        } else {
            return bad_use("one crossword at a time ('" + arg + "' is one too many)");
        }
    }
    if (a.output.empty()) return bad_use("-o OUT.CRS is missing");
    // The two tests are equal in just the bad cases: with neither source given both are true, with
    // both given both are false.
    if (a.input.empty() == (a.grid_number == 0))
        return bad_use("give either a crossword file or --grid N");
    if (a.dictionary.empty()) {
        // WORDS beside the crossword, or in the current folder.
        const std::filesystem::path folder = std::filesystem::path(a.input).parent_path();
        // The folder is empty for a bare NAME.CRS and also with --grid, so both use WORDS in the
        // current folder; games/A.CRS gives games/WORDS.
        a.dictionary = folder.empty() ? "WORDS" : (folder / "WORDS").string();
    }
    // With an error code, equivalent answers false instead of throwing when the output does not
    // exist yet, which is the usual case.
    std::error_code e;
    if (a.output != "-" && !a.input.empty() && std::filesystem::equivalent(a.input, a.output, e))
        return bad_use("-o " + a.output + " is the crossword being filled; give another name");
    if (a.output != "-") {
        // Another crossword may be replaced; a dictionary, the library or any other file of
        // the program's own is never.
        const std::string problem =
            output_path_problem(a.output, OwnFormat::CROSSWORD, {a.input, a.library});
        if (!problem.empty())
            return bad_use("will not write over " + a.output + ": " + problem +
                           "; give another name");
    }
    return -1;
}

const char* read_problem(CrosswordRead r) {
    switch (r) {
    case CrosswordRead::NO_FILE: return "no such file";
    case CrosswordRead::OPEN_FAILED: return "cannot be read";
    case CrosswordRead::WRONG_MAGIC: return "not a crossword file";
    case CrosswordRead::DAMAGED: return "damaged crossword file";
    // OK does not get here, since load_grid asks for a text only after a failed read.
    default: return "cannot be read";
    }
}

// The texts finish a sentence that load_grid begins with the library's name, so each must start
// with a verb.
const char* library_problem(LibraryStatus s) {
    switch (s) {
    case LibraryStatus::NO_SEPARATOR: return "has no '+++' line: not a grid library";
    case LibraryStatus::NO_SUCH_GRID: return "has no grid of that number";
    case LibraryStatus::BAD_SIZE: return "gives that grid a size beyond 25 x 23";
    case LibraryStatus::TOO_LARGE: return "holds more rows or cells than a grid can have";
    default: return "ends in the middle of that grid";
    }
}

// Loads the grid to fill into the model in memory; false after its message.
bool load_grid(const FillArgs& a) {
    if (!a.input.empty()) {
        Crossword c;
        const CrosswordRead r = read_crossword_file(a.input, c);
        if (r != CrosswordRead::OK) {
            std::fprintf(stderr, "veldorankis-crossword fill: %s: %s\n", a.input.c_str(),
                         read_problem(r));
            return false;
        }
        // The file is read into a local crossword and installed only once the read is good, so a
        // failed read installs nothing.
        install_crossword(c);
        return true;
    }
    FILE* f = std::fopen(a.library.c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "veldorankis-crossword fill: cannot read the grid library %s\n",
                     a.library.c_str());
        return false;
    }
    const LibraryStatus s = read_library_grid(f, static_cast<int>(a.grid_number), false);
    // Closed before the status is looked at, so that success and failure both release the file.
    std::fclose(f);
    if (s != LibraryStatus::OK) {
        std::fprintf(stderr, "veldorankis-crossword fill: %s %s\n", a.library.c_str(),
                     library_problem(s));
        return false;
    }
    // The cast loses nothing: parse_fill_args has kept the number within 1 to 32767.
    grid.grid_number = static_cast<int16_t>(a.grid_number);
    // For a library grid the slots are worked out here, and a grid with a word of unfit length is
    // refused before the dictionary is opened.
    if (try_analyse_slots() != SlotAnalysis::OK) {
        std::fprintf(stderr,
                     "veldorankis-crossword fill: grid %ld has a word shorter than 3 or longer "
                     "than 13 letters\n",
                     a.grid_number);
        return false;
    }
    return true;
}

// Prints one slot as an indented line under a message. Rows and columns are stored from 0 and
// shown from 1, so a slot stored at row 0, column 4 reads "row 1, column 5". The pattern is
// converted to UTF-8 for the terminal.
void describe_slot(int16_t s) {
    std::fprintf(stderr, "  %d %s (%d letters from row %d, column %d), pattern %s\n",
                 slot_grid_number(s), slot_table.direction[s] == ACROSS ? "across" : "down",
                 slot_table.length[s], slot_table.row[s] + 1, slot_table.column[s] + 1,
                 keyboard_to_utf8(slot_pattern(s)).c_str());
}

} // namespace

int fill_command(int argc, char** argv) {
    FillArgs a;
    if (const int status = parse_fill_args(argc, argv, a); status >= 0) return status;
    // This must come before build_strong_problem, which is handed the index but no grid and so
    // relies on the model filled here.
    if (!load_grid(a)) return EXIT_BAD_USE;

    // Read only, so that the program may have the dictionary open meanwhile.
    const DictionaryStatus ds = open_dictionary_for_reading(a.dictionary.c_str());
    if (ds != DictionaryStatus::OK) {
        std::fprintf(stderr, "veldorankis-crossword fill: cannot open the dictionary %s.WRD%s\n",
                     a.dictionary.c_str(),
                     ds == DictionaryStatus::IN_USE ? ": another program is changing it" : "");
        return EXIT_BAD_USE;
    }
    // Static, so that the index does not take up stack space.
    static WordIndex index;
    index_dictionary(index);
    // The files are needed only while indexing. Closing them now means they are not held open
    // through a search that may be long.
    close_dictionary_files();

    StrongProblem problem;
    build_strong_problem(index, {}, problem);

    using Clock = std::chrono::steady_clock;
    // The clock starts after the indexing and the building of the problem, so both the time limit
    // and the seconds reported cover the search alone.
    const Clock::time_point start = Clock::now();
    double next_report = PROGRESS_AFTER_S;
    bool reported = false;
    const int variables = static_cast<int>(problem.variables.size());
    // The search calls this as it goes; returning false asks it to stop. The time limit is the
    // sole reason to do so, and a limit of 0 switches the test off.
    const StrongProgress progress = [&](const StrongView& view) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (a.time_limit > 0 && t >= a.time_limit) {
            return false;
        }
        // The next report is due a second after this one and not at a fixed beat: a call at 1.3 s
        // prints and sets the next to 2.3 s. The \r rewrites the same line, and the spaces at its
        // end cover what a longer text left behind.
        if (t >= next_report) {
            std::fprintf(stderr,
                         "\rfilling: %.0f s, %d of %d slots, %llu failures, %llu restarts   ", t,
                         view.stats.assigned, variables,
                         static_cast<unsigned long long>(view.stats.failures),
                         static_cast<unsigned long long>(view.stats.restarts));
            std::fflush(stderr);
            reported = true;
            next_report = t + 1;
        }
        return true;
    };
    const StrongResult r =
        strong_search_jobs(problem, a.seed, a.jobs > 0 ? a.jobs : strong_default_jobs(), progress);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Ends the progress line, so that the next message does not run on from it.
    if (reported) std::fputc('\n', stderr);

    switch (r.outcome) {
    case StrongOutcome::FILLED:
        if (!strong_result_holds(problem, r)) {
            // Never seen; a fill that breaks a rule is not written.
            std::fprintf(stderr, "veldorankis-crossword fill: internal error: the fill found "
                                 "breaks a rule; nothing written\n");
            return EXIT_BAD_USE;
        }
        // Puts the words into the model in memory. current_crossword() below takes no argument and
        // reads that model, so both kinds of output must come after this step.
        write_strong_result(problem, r);
        if (a.output == "-") {
            // fwrite may only fill the buffer, so a full disk or a closed pipe can show first at
            // fflush; both are checked before success is reported.
            const std::vector<uint8_t> bytes = encode_crossword(current_crossword());
            if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
                std::fflush(stdout) != 0) {
                std::fprintf(stderr, "veldorankis-crossword fill: cannot write the crossword\n");
                return EXIT_BAD_USE;
            }
            // Standard output carries the crossword's bytes here, so the summary goes to standard
            // error. When the crossword goes to a named file, the summary is printed on standard
            // output instead.
            std::fprintf(stderr, "filled %d slots in %.3f s\n", variables, seconds);
            return EXIT_FILLED;
        }
        if (!write_crossword_file(a.output, current_crossword())) {
            std::fprintf(stderr, "veldorankis-crossword fill: cannot write %s: %s\n",
                         a.output.c_str(), std::strerror(errno));
            return EXIT_BAD_USE;
        }
        std::printf("filled %d slots in %.3f s: %s\n", variables, seconds, a.output.c_str());
        return EXIT_FILLED;
    case StrongOutcome::NO_FILL:
        std::fprintf(stderr,
                     "veldorankis-crossword fill: no fill exists for the letters given "
                     "(proved in %.3f s); no word is left for\n",
                     seconds);
        // proving_variable is an index into problem.variables, not a slot number; the variable
        // found there names its slot.
        describe_slot(problem.variables[size_t(r.proving_variable)].slot);
        return EXIT_NO_FILL;
    // Leads to the time limit message below, since progress stops the search for no other reason.
    // The model has not been changed and no output has been opened.
    case StrongOutcome::STOPPED: break;
    }
    std::fprintf(stderr,
                 "veldorankis-crossword fill: time limit of %g s reached; nothing written\n",
                 a.time_limit);
    return EXIT_TIME_LIMIT;
}
