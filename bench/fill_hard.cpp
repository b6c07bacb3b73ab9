// The strong fill on grids near the line between fillable and unfillable,
// beside Debian's qxw: blockless squares and lattices (a block wherever the
// row and the column are both odd), with lists of 2,000 to 32,767 words per
// length. Each list is the shipped dictionary's words of that length in a
// fixed shuffled order, then the forms of Debian's hunspell-ru (expanded with
// its affixes by hunspell-tools' unmunch) in a fixed shuffled order, Ё as Е,
// none starting with Ъ Ь Ы Й. Both fillers run as whole programs, back to
// back for each seed; every fill either of them reports is checked here
// (every slot a word of the list, crossings agree, no word twice).
//
// Prints a line per run and a table per instance: outcome, median and worst
// time of each, and whether the target holds: the strong fill at least 1.5
// times faster than qxw at the median, no slower at the worst, and its worst
// seed at most three times its median one.
//
// Usage: bench_fill_hard [--instances square5:2000,lattice11:8000,...]
//                        [--seeds N] [--limit S] [--tool-arg ARG]...
//                        [DICTIONARY_BASE]
// (default: share/WORDS beside this program; the instances of the class).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/composition/eager_machine.h"
#include "../tests/composition/fixture_dictionary.h"
#include "crossword/crossword_file.h"
#include "data/cyrillic.h"
#include "data/pattern_marks.h"
#include "dictionary/dictionary_file.h"
#include "fill_runs.h"
#include "grids/grid.h"
#include "grids/library.h"
#include "grids/slots.h"

namespace fs = std::filesystem;
using fill_runs::Run;

namespace {

constexpr const char* HUNSPELL_DIC = "/usr/share/hunspell/ru_RU.dic";
constexpr const char* HUNSPELL_AFF = "/usr/share/hunspell/ru_RU.aff";
constexpr const char* UNMUNCH = "/usr/bin/unmunch";
// One section per word length: section s holds the words of s + MIN_WORD_LENGTH letters.
constexpr int SECTIONS = MAX_WORD_LENGTH - MIN_WORD_LENGTH + 1;
constexpr int MAX_LIST = 32767; // a section's room

struct Instance {
    std::string kind; // "square" or "lattice"
    int size = 0;
    int words = 0; // per length
    std::string name() const {
        return kind + " " + std::to_string(size) + "x" + std::to_string(size) + " (" +
               std::to_string(words) + ")";
    }
};

// The class: blockless squares 5..7 and lattices 9..13, small to full lists.
const char* const DEFAULT_INSTANCES =
    "square5:2000,square5:8000,square6:4000,square6:8000,square6:32767,square7:32767,"
    "lattice9:2000,lattice9:8000,lattice11:8000,lattice11:32767,lattice13:8000,lattice13:32767";

// Splits the list at commas: "lattice11:8000" becomes kind lattice, size 11, 8000 words. An item
// without a colon is skipped; any other item that does not fit ends the program with status 2.
std::vector<Instance> parse_instances(const std::string& text) {
    std::vector<Instance> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        Instance x;
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        const std::string shape = item.substr(0, colon);
        x.words = std::atoi(item.c_str() + colon + 1);
        // rfind with position 0 tests for a prefix only; what follows the prefix is the size.
        for (const char* kind : {"square", "lattice"})
            if (shape.rfind(kind, 0) == 0) {
                x.kind = kind;
                x.size = std::atoi(shape.c_str() + std::strlen(kind));
            }
        // atoi gives 0 for text that is no number, so a missing size or word count is refused here
        // too.
        if (x.kind.empty() || x.size < 3 || x.size > 13 || x.words < 1 || x.words > MAX_LIST) {
            std::fprintf(stderr, "bench_fill_hard: bad instance '%s'\n", item.c_str());
            std::exit(2);
        }
        out.push_back(x);
    }
    return out;
}

// Columns and rows count from 0. A 5x5 lattice has blocks at 1,1 and 3,1 and 1,3 and 3,3, so its
// even rows and columns are open from edge to edge and every word has the full length of the side.
bool is_block(const Instance& x, int col, int row) {
    return x.kind == "lattice" && col % 2 == 1 && row % 2 == 1;
}

// The grid as a library entry: numbered cells where a word starts.
std::string grid_entry(int number, const Instance& x) {
    std::ostringstream g;
    // The rule below the heading is twice the size because each cell is written as a space and a
    // character.
    g << number << " - " << x.size << " && " << x.size << "\n"
      << std::string(size_t(2 * x.size), '-') << "\n";
    for (int row = 0; row < x.size; ++row) {
        for (int col = 0; col < x.size; ++col) {
            char c = 'O';
            if (is_block(x, col, row)) {
                c = '.';
            } else {
                // Words start only at the left or top edge. In a lattice an odd row has single
                // cells between blocks and so no word across; the same goes for odd columns. The
                // top row of a 5x5 lattice is thus N O N O N, and its row 2 is N O O O O.
                const bool across = col == 0 && (x.kind == "square" || row % 2 == 0);
                const bool down = row == 0 && (x.kind == "square" || col % 2 == 0);
                if (across || down) c = 'N';
            }
            g << ' ' << c;
        }
        g << "\n";
    }
    return g.str() + "\n";
}

// A title, an index, a separator line and then the grids. Grids are numbered from 1 in the order
// of the instances, and main asks for them by the same numbers.
std::string library_text(const std::vector<Instance>& xs) {
    std::ostringstream l;
    l << "Hard grids\n\n";
    for (size_t i = 0; i < xs.size(); ++i)
        l << "  " << i + 1 << "  - " << xs[i].size << " && " << xs[i].size << "\n";
    l << "\n+++++++++++++++++++++++++++++++++++++++++++++++++\n\n";
    for (size_t i = 0; i < xs.size(); ++i) l << grid_entry(int(i) + 1, xs[i]);
    return l.str();
}

// ---- word lists ----

using Lists = std::vector<std::string>[SECTIONS];

// Fills each section with its distinct usable words in a repeatable shuffled order, and leaves the
// dictionary closed again. Ends the program if it cannot be opened.
void read_shipped(const std::string& base, Lists& out) {
    if (open_dictionary_for_reading(base.c_str()) != DictionaryStatus::OK) {
        std::fprintf(stderr, "bench_fill_hard: cannot open the dictionary %s\n", base.c_str());
        std::exit(1);
    }
    for (int s = 0; s < SECTIONS; ++s) {
        std::set<std::string> seen;
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            const std::string w = read_word(s, i);
            // The length is tested first, so w[0] exists when it is looked at. Only words that
            // pass both tests enter the set, and a repeated word is kept once.
            if (int(w.size()) == s + MIN_WORD_LENGTH && !forbidden_at_start(w[0]) &&
                seen.insert(w).second)
                out[s].push_back(w);
        }
        // Each section has its own fixed seed, so the order is the same in every run.
        fill_runs::shuffle(out[s], 17 + uint32_t(s));
    }
    close_dictionary_files();
    detach_text_file();
}

// Every lower-case form hunspell-ru's affixes give, as letter codes.
bool read_forms(Lists& out) {
    const std::string command =
        std::string(UNMUNCH) + " " + HUNSPELL_DIC + " " + HUNSPELL_AFF + " 2>/dev/null";
    // popen starts a shell, so it can succeed even when unmunch itself cannot run; that failure
    // shows only in the status pclose returns.
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    std::set<std::string> seen[SECTIONS];
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string w(line);
        while (!w.empty() && (w.back() == '\n' || w.back() == '\r')) w.pop_back();
        // The test below reads two bytes, the length of one Cyrillic letter in UTF-8.
        if (w.size() < 2) continue;
        const auto b0 = static_cast<unsigned char>(w[0]), b1 = static_cast<unsigned char>(w[1]);
        // In UTF-8 D0 81 is the capital Ё and D0 90 to D0 AF are the capitals А to Я. Small
        // letters start at D0 B0, so "анна" passes and "Анна" does not.
        if (b0 == 0xD0 && (b1 == 0x81 || (b1 >= 0x90 && b1 <= 0xAF))) continue; // a name
        const KeyboardText t = utf8_to_letter_codes(w, false);
        if (!t.ok) continue;
        // The length is counted in letter codes, one byte a letter, not in UTF-8 bytes: a
        // five-letter word is 10 bytes in the input and 5 here.
        const int n = int(t.bytes.size());
        if (n < MIN_WORD_LENGTH || n > MAX_WORD_LENGTH || forbidden_at_start(t.bytes[0])) continue;
        if (seen[n - MIN_WORD_LENGTH].insert(t.bytes).second)
            out[n - MIN_WORD_LENGTH].push_back(t.bytes);
    }
    const int status = pclose(p);
    for (int s = 0; s < SECTIONS; ++s) {
        std::sort(out[s].begin(), out[s].end()); // the same order whatever unmunch's
        fill_runs::shuffle(out[s], 91 + uint32_t(s));
    }
    // The lists may be partly filled when this is false, so the caller must not use them then.
    return status == 0;
}

// n words of each length: the shipped ones first, then the forms.
void make_list(const Lists& shipped, const Lists& forms, int n, Lists& out) {
    // Both sources have a fixed order, so a shorter list is the beginning of a longer one: the
    // 2,000 words of a length are the first 2,000 of its 8,000. If the sources run out, the list
    // stays shorter than n, and main says so in the row's name.
    for (int s = 0; s < SECTIONS; ++s) {
        std::set<std::string> seen;
        out[s].clear();
        for (const Lists* from : {&shipped, &forms})
            for (const std::string& w : (*from)[s]) {
                // Leaves only the inner loop; when the list is already full, the second source
                // stops here at its first word.
                if (int(out[s].size()) >= n) break;
                // A form that is also a shipped word is not added again and does not count towards
                // n.
                if (seen.insert(w).second) out[s].push_back(w);
            }
    }
}

// Gives both fillers the same words in the same order: as dictionary files under base, and as
// UTF-8 text, one word a line, for qxw. Only the lengths asked for are written; the other sections
// stay empty.
bool write_lists(const Lists& lists, const std::set<int>& lengths, const std::string& base,
                 const std::string& qxw_list) {
    fixture::Sections sections;
    std::ofstream q(qxw_list);
    for (int s = 0; s < SECTIONS; ++s) {
        if (!lengths.count(s + MIN_WORD_LENGTH)) continue;
        for (const std::string& w : lists[s]) {
            sections[s].push_back(fixture::Entry{w, w});
            q << keyboard_to_utf8(w) << '\n';
        }
    }
    return fixture::write_dictionary(base, sections) && static_cast<bool>(q);
}

// ---- checking a fill ----

// The words of the slots, given as the cells they cover: each one in the
// list of its length, no word twice, one letter in every cell.
bool check_fill(const std::vector<std::vector<int>>& cells, const std::vector<std::string>& words,
                const std::set<std::string>& known, std::string& why) {
    // words[s] belongs to cells[s], so the counts have to agree before they are walked together.
    if (words.size() != cells.size()) {
        why = "wrong number of words";
        return false;
    }
    std::map<int, char> letter;
    std::set<std::string> used;
    for (size_t s = 0; s < cells.size(); ++s) {
        const std::string& w = words[s];
        // The length test also guards the loop below, which indexes the slot's cells by the
        // letters of the word.
        if (w.size() != cells[s].size() || !known.count(w)) {
            why = "not a word of the list: " + keyboard_to_utf8(w);
            return false;
        }
        if (!used.insert(w).second) {
            why = "twice: " + keyboard_to_utf8(w);
            return false;
        }
        for (size_t k = 0; k < w.size(); ++k) {
            // emplace stores the letter of a cell seen for the first time and otherwise leaves the
            // old one. The second slot through a cell therefore gets the first slot's letter back
            // and has to agree with it.
            const auto [it, fresh] = letter.emplace(cells[s][k], w[k]);
            if (!fresh && it->second != w[k]) {
                why = "crossing letters differ";
                return false;
            }
        }
    }
    return true;
}

// Reads the global slot_table, so a grid must have been loaded and analysed, or a crossword
// installed, before the call.
std::vector<std::vector<int>> slot_cells() {
    std::vector<std::vector<int>> cells(size_t(slot_table.slot_count));
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            // From the slot's own start and direction, not from the table's crossings.
            const int x = slot_table.column[s] + (slot_table.direction[s] == ACROSS ? k : 0);
            const int y = slot_table.row[s] + (slot_table.direction[s] == DOWN ? k : 0);
            // One number per cell: row 2, column 3 is 203. It stays unique while columns are below
            // 100, and the grids here are at most 13 wide.
            cells[size_t(s)].push_back(y * 100 + x);
        }
    return cells;
}

// Judges the file the fill tool wrote, not what the tool says of it. Installing the crossword
// replaces the global slot table, and both the words and the cells are then taken from that table.
bool check_tool_fill(const std::string& crs, const std::set<std::string>& known, std::string& why) {
    Crossword c;
    if (read_crossword_file(crs, c) != CrosswordRead::OK) {
        why = "the crossword written cannot be read";
        return false;
    }
    install_crossword(c);
    std::vector<std::string> words;
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        std::string w;
        // The pattern is indexed by letter first and slot second.
        for (int16_t k = 0; k < slot_table.length[s]; ++k)
            w += static_cast<char>(slot_table.pattern[k][s]);
        words.push_back(w);
    }
    return check_fill(slot_cells(), words, known, why);
}

// Qxw prints "W<n> WORD" for slot n of its deck.
bool check_qxw_fill(const std::string& out, const std::vector<std::vector<int>>& cells,
                    const std::set<std::string>& known, std::string& why) {
    // A slot that gets no usable line keeps an empty word, which check_fill then refuses for its
    // length.
    std::vector<std::string> words(cells.size());
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 3 || line[0] != 'W') continue;
        const size_t space = line.find(' ');
        // A negative number becomes a huge size_t, so the range test on the next line catches it
        // as well.
        const size_t n = size_t(std::atoi(line.c_str() + 1));
        if (space == std::string::npos || n >= words.size()) continue;
        const KeyboardText t = utf8_to_letter_codes(line.substr(space + 1), false);
        if (t.ok) words[n] = t.bytes;
    }
    return check_fill(cells, words, known, why);
}

// Takes a copy, so the caller's times keep their order. The median of 2, 3 and 10 is 3; of 2 and 4
// it is their mean, 3; of nothing, 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.empty() ? 0 : v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Only these two outcomes say something about the instance itself; with any other the question
// stays open.
bool decided(const Run& r) {
    return std::strcmp(r.outcome, "filled") == 0 || std::strcmp(r.outcome, "no fill") == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string instances_text = DEFAULT_INSTANCES;
    int seeds = 3;
    double limit = 120;
    std::vector<std::string> tool_args, files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that takes a value is recognised only when another argument follows it.
        // Whatever matches no option is taken as a file name, and the first of those is the
        // dictionary base.
        if (i + 1 < argc && a == "--instances") {
            instances_text = argv[++i];
        } else if (i + 1 < argc && a == "--seeds") {
            seeds = std::max(1, std::atoi(argv[++i]));
        } else if (i + 1 < argc && a == "--limit") {
            limit = std::atof(argv[++i]);
        } else if (i + 1 < argc && a == "--tool-arg") {
            tool_args.push_back(argv[++i]);
        } else if (a == "--help") {
            std::printf("usage: bench_fill_hard [--instances square5:2000,lattice11:8000,...] "
                        "[--seeds N] [--limit S] [--tool-arg ARG]... [DICTIONARY_BASE]\n");
            return 0;
        } else {
            files.push_back(a);
        }
    }
    const std::vector<Instance> instances = parse_instances(instances_text);
    // The path of the running program, with links resolved, so the tool and the default dictionary
    // are found beside it from any working directory.
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    const std::string base = files.empty() ? (here / "share/WORDS").string() : files[0];
    const std::string tool = (here / "veldorankis-crossword").string();
    // The needed programs are looked for before the slow work of building the lists.
    if (access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_fill_hard: no fill tool at %s\n", tool.c_str());
        return 1;
    }
    if (access(UNMUNCH, X_OK) != 0) {
        std::fprintf(stderr,
                     "bench_fill_hard: needs %s (Debian's hunspell-tools, installed for "
                     "this benchmark only)\n",
                     UNMUNCH);
        return 1;
    }
    // Qxw is optional: without it the strong fill runs alone and the comparisons with qxw are left
    // out of the verdict.
    const bool with_qxw = access(fill_runs::QXW, X_OK) == 0;

    start_eager_fill_screen();
    Lists shipped, forms;
    read_shipped(base, shipped);
    if (!read_forms(forms)) {
        std::fprintf(stderr, "bench_fill_hard: unmunch failed\n");
        return 1;
    }

    const fs::path dir =
        fs::temp_directory_path() / ("veldorankis-bench-hard-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string library = (dir / "HARD.NET").string();
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before fopen reads it on the next line. The deck is written the same way.
    std::ofstream(library) << library_text(instances);
    library_file = std::fopen(library.c_str(), "r");
    library_present = library_file != nullptr;

    std::printf("limit %.0f s a run, %d seeds; strong: %s fill%s; %s\n", limit, seeds, tool.c_str(),
                tool_args.empty() ? "" : " (with extra arguments)",
                with_qxw ? "qxw -b (Debian), .UNIQUE 1 .RANDOM 1 (no seed: each run random)"
                         : "qxw not installed: strong only");
    std::printf("%-26s %-4s  %-22s %-22s\n", "instance", "seed", "strong (run)", "qxw (run)");

    // The results of one instance over all seeds. outcomes holds only decided results, from both
    // fillers together; undecided counts runs, so one seed can add two to it.
    struct Row {
        std::string name;
        std::vector<double> strong, qxw;
        std::set<std::string> outcomes;
        int undecided = 0, invalid = 0;
    };
    std::vector<Row> rows;
    for (size_t i = 0; i < instances.size(); ++i) {
        const Instance& x = instances[i];
        const int number = int(i) + 1;
        Lists list;
        make_list(shipped, forms, x.words, list);
        // Every slot of these grids is as long as the side, so a single section supplies all the
        // words, and known needs no other length.
        const int section = x.size - MIN_WORD_LENGTH;
        const std::set<std::string> known(list[section].begin(), list[section].end());
        const std::string b = (dir / "LIST").string(), q = (dir / "list.txt").string();
        // The file names are the same for every instance, so the previous instance's dictionary is
        // removed first.
        fs::remove(b + ".WRD");
        fs::remove(b + ".DSC");
        if (!write_lists(list, {x.size}, b, q)) {
            std::fprintf(stderr, "bench_fill_hard: cannot write the lists into %s\n", dir.c_str());
            return 1;
        }
        // From here on only the fill tool's own process reads this dictionary, so this program
        // lets go of it before the runs.
        close_dictionary_files();
        detach_text_file();
        // The slots are analysed only if the grid was read; slot_cells below depends on both
        // having succeeded.
        if (read_library_grid(library_file, number, false) != LibraryStatus::OK ||
            try_analyse_slots() != SlotAnalysis::OK) {
            std::fprintf(stderr, "bench_fill_hard: grid %d did not load\n", number);
            return 1;
        }
        // Copied once, before the runs, because check_tool_fill replaces the slot table. Qxw's
        // fills are checked against this copy.
        const std::vector<std::vector<int>> cells = slot_cells();
        const std::string deck = (dir / "deck.qxd").string();
        std::ofstream(deck) << fill_runs::qxw_deck();

        Row row;
        row.name = x.name();
        if (int(list[section].size()) < x.words)
            row.name += " only " + std::to_string(list[section].size());
        for (int seed = 1; seed <= seeds; ++seed) {
            const std::string out = (dir / "OUT.CRS").string();
            // Without this, a run that writes nothing could be judged by the crossword of the seed
            // before.
            fs::remove(out);
            std::vector<std::string> args = {
                tool,           "fill", "--grid", std::to_string(number), "--library", library,
                "--dictionary", b,      "--seed", std::to_string(seed),   "-o",        out};
            // Extra arguments go last, after the tool's own options.
            args.insert(args.end(), tool_args.begin(), tool_args.end());
            const Run st = fill_runs::run_program(args, limit, 0, 1);
            const Run qx = with_qxw ? fill_runs::qxw_fill(q, deck, limit, true) : Run{};
            std::string why_st, why_qx;
            bool ok = true;
            // Only a reported fill has something to check; a run that gave up or found no fill
            // leaves ok true.
            if (std::strcmp(st.outcome, "filled") == 0 && !check_tool_fill(out, known, why_st))
                ok = false;
            if (std::strcmp(qx.outcome, "filled") == 0 &&
                !check_qxw_fill(qx.out, cells, known, why_qx))
                ok = false;
            char a[40], c[40];
            std::snprintf(a, sizeof a, "%.3f %s", st.seconds, st.outcome);
            std::snprintf(c, sizeof c, "%.3f %s", qx.seconds, qx.outcome);
            std::printf("%-26s %-4d  %-22s %-22s%s%s%s\n", row.name.c_str(), seed, a,
                        with_qxw ? c : "-", ok ? "" : "  INVALID FILL: ", why_st.c_str(),
                        why_qx.c_str());
            // Runs can take minutes, so each line is pushed out at once even when the output goes
            // to a file or a pipe.
            std::fflush(stdout);
            // At most one per seed, even if both fills are wrong.
            row.invalid += !ok;
            // The time counts whatever the outcome, so a run stopped at the limit weighs on the
            // median and the worst with the time it took.
            row.strong.push_back(st.seconds);
            if (with_qxw) row.qxw.push_back(qx.seconds);
            if (decided(st)) row.outcomes.insert(st.outcome);
            if (with_qxw && decided(qx)) row.outcomes.insert(qx.outcome);
            row.undecided += !decided(st) + (with_qxw && !decided(qx));
        }
        rows.push_back(row);
    }

    std::printf("\n%-26s %-9s %-19s %-19s %-7s %s\n", "instance", "outcome",
                "strong median (worst)", "qxw median (worst)", "ratio", "target");
    int missed = 0;
    for (const Row& r : rows) {
        // The set can hold at most two values, "filled" and "no fill". Both together mean that two
        // runs contradict each other about the same list and grid.
        std::string outcome = r.outcomes.size() == 1 ? *r.outcomes.begin()
                              : r.outcomes.empty()   ? "undecided"
                                                     : "DIFFERENT";
        const double sm = median(r.strong), sw = worst(r.strong);
        const double qm = median(r.qxw), qw = worst(r.qxw);
        std::string verdict;
        if (r.invalid) verdict += " invalid fills;";
        if (r.outcomes.size() > 1) verdict += " outcomes differ;";
        if (r.undecided) verdict += " runs at the limit;";
        // With a strong median of 2.0 s, qxw's must be at least 3.0 s, since 2.0 * 1.5 = 3.0; at
        // 2.9 s the target is missed.
        if (!r.qxw.empty() && sm * 1.5 > qm) verdict += " median not 1.5x faster;";
        if (!r.qxw.empty() && sw > qw) verdict += " worst slower than qxw's;";
        // This part needs no qxw: with a median of 2 s the slowest seed may take up to 6 s.
        if (sw > 3 * sm) verdict += " worst over 3x median;";
        // Counts instances, not reasons; a row with several reasons adds one.
        if (!verdict.empty()) ++missed;
        char s[40], q[40];
        std::snprintf(s, sizeof s, "%.2f s (%.2f)", sm, sw);
        std::snprintf(q, sizeof q, "%.2f s (%.2f)", qm, qw);
        // The ratio is qxw's median over the strong fill's, so above 1 the strong fill is faster.
        // It is printed as 0.00 when there is no qxw time or the strong median is zero.
        std::printf("%-26s %-9s %-19s %-19s %-7.2f %s\n", r.name.c_str(), outcome.c_str(), s,
                    r.qxw.empty() ? "-" : q, sm > 0 && !r.qxw.empty() ? qm / sm : 0.0,
                    verdict.empty() ? "met" : ("MISSED:" + verdict).c_str());
    }
    std::printf("target (strong >= 1.5x qxw at the median, no slower at the worst, worst <= 3x "
                "median): %s on %d of %zu instances\n",
                missed ? "MISSED" : "met", missed, rows.size());
    std::fclose(library_file);
    // Setting VK_KEEP_LISTS to any value, even an empty one, keeps the lists, the library and the
    // last output for a look afterwards.
    if (!std::getenv("VK_KEEP_LISTS")) fs::remove_all(dir);
    // The exit status is 0 even when the target is missed or a fill is invalid; those show only in
    // the printed tables.
    return 0;
}
