/*
 * Turns the arguments of an export command into options, builds a publication from the named
 * crossword file, and writes the bytes a renderer makes of it. Control runs one way: parse, load,
 * render, write; a step that fails ends the run with status 2. Loading reads the crossword,
 * refuses unfilled entries unless told otherwise, and then takes clues from a dictionary that is
 * open only for that time. Writing checks the target against the crossword and dictionary files
 * first. The dictionary step shares a file-wide failure flag with its callback and changes the
 * working directory for a moment, so it is not fit for concurrent calls.
 */
#include "publish_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "platform/files.h"
#include "platform/output_files.h"

namespace {

// Caps the entries named in one message, for renumbered entries as well as incomplete ones. With 8
// of them, five are named and " and 3 more" follows.
constexpr size_t INCOMPLETE_NAMED = 5;

// Carries a read failure out of the callback, whose signature has no room for a caller's object.
// It is cleared before each use.
bool dictionary_failed = false;

void note_dictionary_failure(DictionaryFailure) {
    dictionary_failed = true;
}

// A named base wins; otherwise WORDS is looked for beside the crossword. A bare crossword name
// gives plain "WORDS" without a folder, which lets open_for_reading skip its change of directory.
std::string dictionary_base(const PublishOptions& o) {
    if (!o.dictionary.empty()) return o.dictionary;
    const std::string folder = folder_of(o.crossword);
    return folder == "." && o.crossword.find('/') == std::string::npos ? "WORDS"
                                                                       : folder + "/WORDS";
}

// The files of a dictionary base, as the dictionary finds them.
std::vector<std::string> dictionary_files(const std::string& base) {
    // The two names are cut differently: .WRD is added to the whole base, while .DSC replaces
    // everything from the first dot of the name. So "lib/my.big" gives "lib/my.big.WRD" and
    // "lib/my.DSC".
    const std::string folder = folder_of(base);
    std::string name = name_of(base);
    const std::string prefix = base.find('/') == std::string::npos ? "" : folder + "/";
    const size_t dot = name.find('.');
    const std::string text = prefix + (dot == std::string::npos ? name : name.substr(0, dot));
    return {resolve_file_name(base + ".WRD"), resolve_file_name(text + ".DSC")};
}

// Swaps the crossword's extension for the command's, keeping the folder. For "dir/a.crs" the name
// has 5 characters with its dot at 1, so 9 - (5 - 1) = 5 characters stay: "dir/a". Searching the
// name alone keeps a dot in a folder from being taken for the extension, and a name whose only dot
// comes first is kept whole.
std::string default_output(const PublishOptions& o) {
    const std::string name = name_of(o.crossword);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0
                                 ? o.crossword
                                 : o.crossword.substr(0, o.crossword.size() - (name.size() - dot));
    return stem + o.extension;
}

// The switch has no default label, so a compiler that checks enum switches can point out a newly
// added value; the last return answers for a value outside the enum.
const char* read_failure(CrosswordRead r) {
    switch (r) {
    case CrosswordRead::OK: return "";
    case CrosswordRead::NO_FILE: return "no such crossword file";
    case CrosswordRead::OPEN_FAILED: return "cannot be read";
    case CrosswordRead::WRONG_MAGIC:
        return "is no crossword file (it does not begin with \"Crswrd\")";
    case CrosswordRead::DAMAGED:
        return "is damaged (cut short, beyond the limits of a crossword, or its fill lists "
               "name a slot twice)";
    }
    return "cannot be read";
}

// Opens the dictionary from inside its folder, so that a long folder name
// does not meet the dictionary's limit on names; the files stay open when
// the program goes back.
DictionaryStatus open_for_reading(const std::string& base) {
    const std::string folder = folder_of(base), name = name_of(base);
    // The limit is applied to the name alone, before the working directory is touched.
    if (name.empty() || name.size() > static_cast<size_t>(MAX_BASE_NAME))
        return DictionaryStatus::OPEN_FAILED;
    if (base.find('/') == std::string::npos) return open_dictionary_for_reading(name.c_str());
    // A descriptor of the current folder is the way back: fchdir needs no path, so it works from
    // wherever chdir led. If it cannot be had, the base is opened by its full path instead.
    const int here = open(".", O_RDONLY | O_DIRECTORY);
    if (here < 0) return open_dictionary_for_reading(base.c_str());
    // This stands when chdir fails, so a folder that cannot be entered is reported like a missing
    // dictionary.
    DictionaryStatus st = DictionaryStatus::NO_WORD_FILE;
    if (chdir(folder.c_str()) == 0) {
        st = open_dictionary_for_reading(name.c_str());
        // Failing to return counts as a failure even if the dictionary opened, because relative
        // paths used later, such as the output name, would then resolve in the wrong folder.
        if (fchdir(here) != 0) st = DictionaryStatus::OPEN_FAILED;
    }
    close(here);
    return st;
}

bool attach_dictionary_texts(const PublishOptions& o, const Crossword& c, Publication& p) {
    const std::string base = dictionary_base(o);
    // The advice depends on where the base came from: naming a dictionary is suggested only to
    // someone who has not done so.
    const std::string hint = o.dictionary.empty()
                                 ? "; name one with --dictionary BASE, or give --no-clues"
                                 : "; give --no-clues to export without clues";
    switch (open_for_reading(base)) {
    case DictionaryStatus::OK: break;
    case DictionaryStatus::NO_WORD_FILE:
        tell_error("no dictionary " + base + " (" + base + ".WRD)" + hint);
        return false;
    case DictionaryStatus::NOT_A_DICTIONARY:
        tell_error(base + ".WRD is no dictionary (no \"Words\" signature)" + hint);
        return false;
    case DictionaryStatus::CATALOGUE_READ_FAILED:
        tell_error("the catalogue of " + base + ".WRD cannot be read" + hint);
        return false;
    case DictionaryStatus::IN_USE:
        // The composer keeps the dictionary it has open to itself.
        tell_error("the dictionary " + base +
                   " is in use by another program (veldorankis, while it runs, or an import): "
                   "export once it is closed, or give --no-clues");
        return false;
    default:
        tell_error("the dictionary " + base + " cannot be opened: " + std::strerror(errno) + hint);
        return false;
    }
    // A dictionary can open well and still have no texts. That is an error here, since this
    // function runs only when clues are wanted; the files are closed before leaving.
    if (!dictionary.has_clues) {
        close_dictionary_files();
        tell_error("the dictionary " + base + " has no texts (its .DSC file is missing)" + hint);
        return false;
    }
    // The flag is reset and the handler installed before attach_clues, so that a failure during
    // its reading is seen below.
    dictionary_failed = false;
    set_dictionary_failure_handler(note_dictionary_failure);
    const std::vector<std::string> warnings = attach_clues(c, p);
    close_dictionary_files();
    detach_text_file();
    // Checked ahead of the warnings: after a failed read the whole export stops, rather than going
    // out with clues possibly lacking.
    if (dictionary_failed) {
        tell_error("the dictionary " + base + " could not be read to the end");
        return false;
    }
    for (const std::string& w : warnings)
        std::fprintf(stderr, "veldorankis-crossword: warning: %s\n", w.c_str());
    return true;
}

// Accepts exactly YYYY-MM-DD, and only days that exist.
bool valid_date(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    // The digits must be checked before std::stoi, which throws on text that does not start with a
    // number and would let a sign or a blank through.
    for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)),
              d = std::stoi(s.substr(8, 2));
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February has 29 in the table, so this test lets the 29th pass in every year and the leap
    // rule below settles it: 2000-02-29 is accepted, 2100-02-29 is not, as 2100 divides by 100 but
    // not by 400.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

std::string today_local() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Ten characters and the closing null fit, in the same form valid_date demands of a given
    // date.
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

// A header field is one line of text: control characters (a newline would
// end an XD header line) become blanks.
std::string header_text(const std::string& s) {
    std::string out = valid_utf8(s);
    // The cast matters where char is signed: the bytes of a non-ASCII letter would be negative,
    // count as below 0x20 and turn into blanks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

} // namespace

// Messages go to standard error, because standard output may be carrying the document itself.
void tell_error(const std::string& message) {
    std::fprintf(stderr, "veldorankis-crossword: %s\n", message.c_str());
}

// Returns -1 to go on, or the exit status to stop with: 0 after help, 2 after a usage error. The
// arguments start at index 0, so the command name must already be stripped, and o.command must be
// set beforehand since it decides which options exist.
int parse_publish_options(int argc, char** argv, bool takes_solution, const char* help,
                          PublishOptions& o) {
    auto usage_error = [&](const std::string& what) {
        tell_error(o.command + ": " + what);
        std::fputs(help, stderr);
        return 2;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(help, stdout);
            return 0;
        }
        const bool pdf = o.command == "pdf";
        if (a == "-o" || a == "--output" || a == "--dictionary") {
            // An empty name is refused because an empty field means "not given" later on, and the
            // default would silently take its place.
            if (i + 1 >= argc || argv[i + 1][0] == 0) return usage_error(a + " needs a name");
            (a == "--dictionary" ? o.dictionary : o.output) = argv[++i];
        } else if (a == "--title" || a == "--author" || a == "--copyright" || a == "--notes" ||
                   a == "--date") {
            if (i + 1 >= argc) return usage_error(a + " needs a text");
            const std::string v = argv[++i];
            if (a == "--date") {
                if (!valid_date(v))
                    return usage_error("--date needs a date as YYYY-MM-DD, not '" + v + "'");
                o.date = v;
            } else if (a == "--title") {
                o.title = header_text(v);
                // Recorded apart from the text, so that an explicitly empty title is not replaced
                // by the one derived from the path.
                o.title_given = true;
            } else {
                (a == "--author"      ? o.author
                 : a == "--copyright" ? o.copyright
                                      : o.notes) = header_text(v);
            }
        } else if (pdf && (a == "--cell-size" || a == "--columns")) {
            // A missing value becomes an empty string and falls into the same error as a bad one.
            const std::string v = i + 1 < argc ? argv[++i] : "";
            char* end = nullptr;
            const double n = std::strtod(v.c_str(), &end);
            if (a == "--cell-size") {
                // The range is written as a negated "inside" test so that "nan", which strtod
                // accepts, fails too. The check on end refuses trailing text such as "8mm".
                if (v.empty() || *end != 0 || !(n >= 4 && n <= 30))
                    return usage_error("--cell-size needs millimetres from 4 to 30, not '" + v +
                                       "'");
                o.cell_mm = n;
            } else {
                if (v.empty() || *end != 0 || n != static_cast<int>(n) || n < 1 || n > 4)
                    return usage_error("--columns needs 1, 2, 3 or 4, not '" + v + "'");
                o.columns = static_cast<int>(n);
            }
        } else if (pdf && (a == "--paper" || a == "--answers")) {
            const std::string v = i + 1 < argc ? argv[++i] : "";
            if (a == "--paper" && v != "a4" && v != "a5" && v != "letter")
                return usage_error("--paper needs a4, a5 or letter, not '" + v + "'");
            if (a == "--answers" && v != "page" && v != "key" && v != "none")
                return usage_error("--answers needs page, key or none, not '" + v + "'");
            (a == "--paper" ? o.paper : o.answers) = v;
        } else if (a == "--allow-incomplete") {
            o.allow_incomplete = true;
        } else if (a == "--no-clues") {
            o.no_clues = true;
        } else if (a == "--solution" && takes_solution) {
            // For a command without a solution this branch is passed over and the option is
            // reported as unknown.
            o.solution = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short to be an option and is taken as the crossword's name.
            return usage_error("unknown option '" + a + "'");
        } else if (o.crossword.empty()) {
            o.crossword = a;
        } else {
            return usage_error("one crossword at a time ('" + a + "' is one too many)");
        }
    }
    if (o.crossword.empty()) return usage_error("which crossword? (NAME.CRS)");
    if (!o.title_given) o.title = title_of_path(o.crossword);
    if (o.date.empty()) o.date = today_local();
    return -1;
}

bool load_publication(const PublishOptions& o, Publication& p) {
    Crossword c;
    const CrosswordRead r = read_crossword_file(o.crossword, c);
    if (r != CrosswordRead::OK) {
        std::string why = read_failure(r);
        if (r == CrosswordRead::OPEN_FAILED) why += std::string(": ") + std::strerror(errno);
        tell_error(o.crossword + ": " + why);
        return false;
    }
    std::string error;
    if (!build_publication(c, o.title, p, error)) {
        tell_error(o.crossword + ": " + error);
        return false;
    }
    p.author = o.author;
    p.copyright = o.copyright;
    p.date = o.date;
    p.notes = o.notes;
    // Differing numbers only cause a note; the export goes on.
    const auto renumbered = renumbered_entries(p);
    if (!renumbered.empty()) {
        std::string which;
        for (size_t i = 0; i < renumbered.size() && i < INCOMPLETE_NAMED; ++i)
            which += (i ? ", " : "") + entry_name(*renumbered[i]) + " (" +
                     std::to_string(renumbered[i]->program_number) + " in the program)";
        if (renumbered.size() > INCOMPLETE_NAMED)
            which += " and " + std::to_string(renumbered.size() - INCOMPLETE_NAMED) + " more";
        std::fprintf(stderr,
                     "veldorankis-crossword: note: the grid marks numbers where no word starts; "
                     "numbered here only where words start, so the program's lists differ: "
                     "%s\n",
                     which.c_str());
    }
    const auto incomplete = incomplete_entries(p);
    if (!incomplete.empty() && !o.allow_incomplete) {
        std::string names;
        for (size_t i = 0; i < incomplete.size() && i < INCOMPLETE_NAMED; ++i)
            names +=
                (i ? ", " : "") + entry_name(*incomplete[i]) + " (" + incomplete[i]->answer + ")";
        if (incomplete.size() > INCOMPLETE_NAMED)
            names += " and " + std::to_string(incomplete.size() - INCOMPLETE_NAMED) + " more";
        tell_error(o.crossword + ": not completely filled: " + names +
                   "; fill it, or give --allow-incomplete to export it as it stands");
        return false;
    }
    // Clues come last, so the dictionary is not opened for a crossword that has already been
    // refused.
    return o.no_clues || attach_dictionary_texts(o, c, p);
}

bool write_publication(const PublishOptions& o, const std::string& bytes) {
    if (o.output == "-") {
        // The flush is part of the test: fwrite may only fill the buffer, and a full disk or
        // closed pipe would show up only when it is emptied.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            tell_error(std::string("cannot write to standard output: ") + std::strerror(errno));
            return false;
        }
        return true;
    }
    const std::string out = o.output.empty() ? default_output(o) : o.output;
    // The crossword and its dictionary are never written over, under any name.
    std::vector<std::string> kept = dictionary_files(dictionary_base(o));
    // The dictionary's files are protected even when the export uses no clues; the crossword
    // itself joins them here.
    kept.insert(kept.begin(), o.crossword);
    const std::string problem = output_path_problem(out, OwnFormat::NONE, kept);
    if (!problem.empty()) {
        tell_error("will not write over " + out + ": " + problem +
                   "; choose another output with -o");
        return false;
    }
    if (write_output_file(out, bytes.data(), bytes.size()) != OutputWrite::OK) {
        tell_error("cannot write " + out + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

int run_publish_command(int argc, char** argv, const PublishCommand& c,
                        const PublishRender& render) {
    PublishOptions o;
    o.command = c.command;
    o.extension = c.extension;
    if (const int st = parse_publish_options(argc, argv, c.takes_solution, c.help, o); st >= 0)
        return st;
    // Set after parsing, so a grid-only command never needs a dictionary, whatever options were
    // given.
    if (c.grid_only) o.no_clues = true;
    Publication p;
    std::string bytes;
    // The order of the operands counts: render sees only a fully loaded publication, and since it
    // fills a buffer, a failure up to here leaves an existing output file untouched.
    if (!load_publication(o, p) || !render(p, o, bytes)) return 2;
    return write_publication(o, bytes) ? 0 : 2;
}
