// The strong fill beside the classic fill and, when Debian's qxw is
// installed, beside Qxw's batch filler: the same grids, the same word lists,
// no word twice. Word lists of 250, 500, 1,000 and 2,000 words per length are
// taken from the shipped dictionary first and then from hunspell-ru, each
// list in a fixed shuffled order; "all" is the shipped dictionary itself.
// Prints one line per grid, list and seed: time and outcome of each filler:
// the strong engine in this process (its index of the list included), the
// same as a run of veldorankis-crossword fill, Qxw's run and the classic fill.
//
// Usage: bench_fill_peers [--strong-limit S] [--classic-limit S] [--qxw-limit S]
//                         [--grids 1,9,14] [--sizes 250,0] [DICTIONARY_BASE LIBRARY]
// (default: share/WORDS and share/GRATING.NET beside this program).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/composition/eager_machine.h"
#include "../tests/composition/fixture_dictionary.h"
#include "composition/fill_driver.h"
#include "composition/strong_problem.h"
#include "composition/strong_search.h"
#include "composition/word_index.h"
#include "composition/word_search.h"
#include "data/cyrillic.h"
#include "dictionary/dictionary_file.h"
#include "fill_runs.h"
#include "grids/grid.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/program_state.h"
#include "shell/random.h"

namespace fs = std::filesystem;

namespace {

using fill_runs::Clock;
using fill_runs::QXW;
using fill_runs::qxw_fill;
using fill_runs::Run;
using fill_runs::run_program;
using fill_runs::shuffle;
using fill_runs::since;
constexpr const char* HUNSPELL = "/usr/share/hunspell/ru_RU.dic";
// Each pair of grid and list runs with seeds 1 to this number.
constexpr int SEEDS = 3;

using Lists = std::vector<std::string>[INDEX_SECTIONS];

// ---- word lists ----

void read_shipped(Lists& out) {
    // Section s holds the words of s + MIN_WORD_LENGTH letters. File order is kept, a repeated
    // word stays only at its first place, and a word of another length is dropped.
    for (int s = 0; s < INDEX_SECTIONS; ++s) {
        std::set<std::string> seen;
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            std::string w = read_word(s, i);
            if (static_cast<int>(w.size()) == s + MIN_WORD_LENGTH && seen.insert(w).second)
                out[s].push_back(w);
        }
    }
}

// Common words of hunspell-ru (names, with a capital, left out).
void read_hunspell(Lists& out, const Lists& shipped) {
    // Without hunspell-ru the stream fails, both reads of lines fail too and the list stays empty,
    // so make_list can only draw on the shipped words.
    std::ifstream in(HUNSPELL);
    std::set<std::string> seen[INDEX_SECTIONS];
    // Starting from the shipped words keeps them out of the extra list, so make_list can join the
    // two without a duplicate.
    for (int s = 0; s < INDEX_SECTIONS; ++s) seen[s].insert(shipped[s].begin(), shipped[s].end());
    std::string line;
    std::getline(in, line); // the count
    while (std::getline(in, line)) {
        // A line is a word with optional flags after a slash. With no slash, find gives npos and
        // substr takes the whole line.
        const std::string stem = line.substr(0, line.find('/'));
        // An ASCII first byte cannot begin a Cyrillic letter in UTF-8.
        if (stem.empty() || static_cast<unsigned char>(stem[0]) < 0x80) continue;
        const auto b0 = static_cast<unsigned char>(stem[0]),
                   b1 = static_cast<unsigned char>(stem[1]);
        // In UTF-8 the letter Ё is D0 81 and А to Я are D0 90 to D0 AF. Small а is D0 B0, just
        // past the range, so it stays.
        if (b0 == 0xD0 && (b1 == 0x81 || (b1 >= 0x90 && b1 <= 0xAF))) continue; // a capital: a name
        const KeyboardText t = utf8_to_letter_codes(stem, false);
        if (!t.ok) continue;
        const int n = static_cast<int>(t.bytes.size());
        // This check must come before n - MIN_WORD_LENGTH is used as an index into seen and out.
        if (n < MIN_WORD_LENGTH || n > MAX_WORD_LENGTH) continue;
        const char first = t.bytes[0];
        if (std::strchr(FORBIDDEN_AT_START, first)) continue;
        if (seen[n - MIN_WORD_LENGTH].insert(t.bytes).second)
            out[n - MIN_WORD_LENGTH].push_back(t.bytes);
    }
}

// Builds the list for one size: shipped words first, then extra words in their given order until
// the size is reached. With 300 shipped words and size 500, all 300 are taken and then the first
// 200 extras. When both run out, the list is shorter than asked. Size 0 copies the shipped words
// unshuffled and adds nothing.
void make_list(const Lists& shipped, const Lists& extra, int size, Lists& out) {
    for (int s = 0; s < INDEX_SECTIONS; ++s) {
        out[s] = shipped[s];
        if (size == 0) continue;
        // The copy starts from the same order and the seed depends only on the section, so every
        // size sees the same shuffle. The 250-word list is therefore the beginning of the 500-word
        // one.
        shuffle(out[s], 17 + uint32_t(s));
        if (static_cast<int>(out[s].size()) > size) out[s].resize(size_t(size));
        for (size_t i = 0; static_cast<int>(out[s].size()) < size && i < extra[s].size(); ++i)
            out[s].push_back(extra[s][i]);
    }
}

// Writes the same words twice: as a dictionary at base, for the strong engine, the tool and the
// classic fill, and as UTF-8 text with one word a line, for Qxw.
bool write_lists(const Lists& lists, const std::string& base, const std::string& qxw_list) {
    fixture::Sections sections;
    std::ofstream q(qxw_list);
    for (int s = 0; s < INDEX_SECTIONS; ++s) {
        for (const std::string& w : lists[s]) {
            // Each word its own clue, so the classic fill's duplicate check passes.
            sections[s].push_back(fixture::Entry{w, w});
            q << keyboard_to_utf8(w) << '\n';
        }
    }
    return fixture::write_dictionary(base, sections) && static_cast<bool>(q);
}

// ---- grids ----

bool load_grid(int number) {
    // Needs library_file open. The slot analysis must follow the read, since the deck is made from
    // the slot table of the grid in memory.
    if (read_library_grid(library_file, number, false) != LibraryStatus::OK) return false;
    grid.grid_number = static_cast<int16_t>(number);
    return try_analyse_slots() == SlotAnalysis::OK;
}

// An empty deck means that the grid could not be loaded or analysed; main then skips that grid.
std::string qxw_deck(int number) {
    return load_grid(number) ? fill_runs::qxw_deck() : "";
}

// ---- the fillers ----

Run strong_fill(int number, uint32_t seed, double limit) {
    Run r;
    // The clock starts before indexing and loading, so both use up the limit: if they take 2 s of
    // 10, the search has 8 left.
    const Clock::time_point t0 = Clock::now();
    // One object serves all calls, but it is indexed again each time because the open dictionary
    // changes from list to list.
    static WordIndex index;
    index_dictionary(index); // counted: Qxw's time includes reading its list
    if (!load_grid(number)) return r;
    StrongProblem problem;
    build_strong_problem(index, {}, problem);
    // The callback returns true to go on and false once the limit has passed. An outcome that is
    // neither a fill nor a proof of no fill is then reported as the time limit.
    const StrongResult res =
        strong_search(problem, seed, [&](const StrongView&) { return since(t0) < limit; });
    r.seconds = since(t0);
    r.outcome = res.outcome == StrongOutcome::FILLED    ? "filled"
                : res.outcome == StrongOutcome::NO_FILL ? "no fill"
                                                        : "time limit";
    return r;
}

// The step hook receives only an int16_t, so classic_fill hands it the start and the limit through
// these two variables.
Clock::time_point classic_start;
double classic_limit = 0;
// Thrown by the hook to unwind out of fill_grid, and caught in classic_fill.
struct ClassicGiveUp {};
void classic_step(int16_t) {
    if (since(classic_start) >= classic_limit) throw ClassicGiveUp{};
}

Run classic_fill(int number, uint32_t seed, double limit) {
    Run r;
    // Starts each run from fresh search memory, so that nothing the previous seed or grid left
    // there carries over.
    search_memory = SearchMemory{};
    grid.grid_number = static_cast<int16_t>(number);
    grid.grid_source = GRID_NONE;
    seed_random(seed);
    // Start and limit are set before the hook goes in, because the first step already reads them.
    classic_start = Clock::now();
    classic_limit = limit;
    set_fill_step_hook(classic_step);
    bool gave_up = false;
    try {
        fill_grid();
    } catch (ClassicGiveUp&) {
        gave_up = true;
    }
    // Removed after either ending; a later fill would otherwise throw ClassicGiveUp with nothing
    // to catch it.
    set_fill_step_hook(nullptr);
    r.seconds = since(classic_start);
    // fill_grid can also return without a full grid. Only no pending slot together with every slot
    // placed counts as filled; otherwise the run is "stopped".
    const bool complete =
        fill_state.pending_count == 0 && fill_state.placed_count == slot_table.slot_count;
    r.outcome = gave_up ? "time limit" : complete ? "filled" : "stopped";
    return r;
}

// Also reads --sizes: "250,0" gives 250 and then 0, the whole shipped dictionary. atoi turns an
// item that is not a number into 0.
std::vector<int> parse_grids(const std::string& s) {
    std::vector<int> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::atoi(item.c_str()));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    double strong_limit = 10, classic_limit_s = 5, qxw_limit = 10;
    std::vector<int> grids = {1, 9, 14, 23, 30};
    std::vector<int> sizes = {250, 500, 1000, 2000, 0}; // 0: the whole shipped dictionary
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option needs a value after it; as the last argument it falls through to the file
        // names.
        if (i + 1 < argc && a == "--strong-limit") {
            strong_limit = std::atof(argv[++i]);
        } else if (i + 1 < argc && a == "--classic-limit") {
            classic_limit_s = std::atof(argv[++i]);
        } else if (i + 1 < argc && a == "--qxw-limit") {
            qxw_limit = std::atof(argv[++i]);
        } else if (i + 1 < argc && a == "--grids") {
            grids = parse_grids(argv[++i]);
        } else if (i + 1 < argc && a == "--sizes") {
            sizes = parse_grids(argv[++i]);
        } else {
            files.push_back(a);
        }
    }
    // The link names the running program itself, so the default files and the tool are found from
    // any working directory.
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    const std::string base = files.size() >= 2 ? files[0] : (here / "share/WORDS").string();
    const std::string library =
        files.size() >= 2 ? files[1] : (here / "share/GRATING.NET").string();

    start_eager_fill_screen();
    if (open_dictionary_for_reading(base.c_str()) != DictionaryStatus::OK) {
        std::fprintf(stderr, "cannot open the dictionary %s\n", base.c_str());
        return 1;
    }
    Lists shipped, extra;
    read_shipped(shipped);
    close_dictionary_files();
    read_hunspell(extra, shipped);
    // Shuffled once, with fixed seeds, so each size takes its extras from the front of the same
    // order.
    for (int s = 0; s < INDEX_SECTIONS; ++s) shuffle(extra[s], 91 + uint32_t(s));

    library_file = std::fopen(library.c_str(), "r");
    library_present = library_file != nullptr;
    if (!library_present) {
        std::fprintf(stderr, "cannot open the library %s\n", library.c_str());
        return 1;
    }
    // Qxw is optional and its column shows "-" when absent, whereas a missing fill tool ends the
    // benchmark.
    const bool with_qxw = access(QXW, X_OK) == 0;
    const std::string tool = (here / "veldorankis-crossword").string();
    if (access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no fill tool at %s\n", tool.c_str());
        return 1;
    }
    // The process id keeps two benchmarks running at once from sharing files.
    const fs::path dir =
        fs::temp_directory_path() / ("veldorankis-bench-peers-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("limits: strong %.0f s, classic %.0f s, qxw %.0f s; %s\n", strong_limit,
                classic_limit_s, qxw_limit,
                with_qxw ? "qxw -b (Debian), .UNIQUE 1 .RANDOM 1" : "qxw not installed");
    std::printf("%-5s %-6s %-4s  %-20s %-20s %-20s %-20s\n", "grid", "words", "seed", "strong",
                "strong (tool run)", "qxw (run)", "classic");

    int missed = 0, slower = 0, over_target = 0;
    for (int size : sizes) {
        Lists list;
        make_list(shipped, extra, size, list);
        const std::string b = (dir / "LIST").string(), q = (dir / "list.txt").string();
        // The last list's files are closed first: they would write their
        // catalogue over the new list's, and their locks would refuse it.
        close_dictionary_files();
        detach_text_file();
        if (!write_lists(list, b, q)) {
            std::fprintf(stderr, "cannot write the word lists into %s\n", dir.c_str());
            return 1;
        }
        // Read only: the fill tool reads it at the same time.
        if (open_dictionary_files(b.c_str(), OpenMode::READ_ONLY) != DictionaryStatus::OK) {
            std::fprintf(stderr, "cannot open %s\n", b.c_str());
            return 1;
        }
        for (int number : grids) {
            const std::string deck_text = qxw_deck(number);
            if (deck_text.empty()) {
                std::printf("grid %d: not in the library\n", number);
                continue;
            }
            const std::string deck = (dir / "deck.qxd").string();
            // The temporary stream is destroyed at the end of this statement, which writes out and
            // closes the deck before Qxw opens it.
            std::ofstream(deck) << deck_text;
            for (uint32_t seed = 1; seed <= SEEDS; ++seed) {
                const Run st = strong_fill(number, seed, strong_limit);
                // Qxw gets no seed, so its runs on one grid are repeats with its own random order.
                const Run qx = with_qxw ? qxw_fill(q, deck, qxw_limit) : Run{};
                // The tool has its own time limit and is killed only 5 s after it, which leaves
                // room to start and to stop by itself. Exit code 0 is read as filled, 1 as no fill
                // and others as failed.
                const Run tl = run_program(
                    {tool, "fill", "--grid", std::to_string(number), "--library", library,
                     "--dictionary", b, "--seed", std::to_string(seed), "--time-limit",
                     std::to_string(strong_limit), "-o", (dir / "OUT.CRS").string()},
                    strong_limit + 5, 0, 1);
                const Run cl = classic_fill(number, seed, classic_limit_s);
                char a[32], c[32], d[32], e[32];
                std::snprintf(a, sizeof a, "%.4f %s", st.seconds, st.outcome);
                std::snprintf(c, sizeof c, "%.4f %s", qx.seconds, qx.outcome);
                std::snprintf(d, sizeof d, "%.4f %s", cl.seconds, cl.outcome);
                std::snprintf(e, sizeof e, "%.4f %s", tl.seconds, tl.outcome);
                // The string made by to_string lives until the whole call ends, so its c_str stays
                // valid while printing.
                std::printf("%-5d %-6s %-4u  %-20s %-20s %-20s %-20s\n", number,
                            size ? std::to_string(size).c_str() : "all", seed, a, e,
                            with_qxw ? c : "-", d);
                std::fflush(stdout);
                // Only a definite answer from Qxw is a yardstick; its time limit or failure counts
                // for nothing in missed and slower.
                const bool qxw_decided = with_qxw && (std::strcmp(qx.outcome, "filled") == 0 ||
                                                      std::strcmp(qx.outcome, "no fill") == 0);
                // One case adds at most one, even when both the engine and the tool differ from
                // Qxw. A time limit on our side counts as a difference too.
                if (qxw_decided && (std::strcmp(st.outcome, qx.outcome) != 0 ||
                                    std::strcmp(tl.outcome, qx.outcome) != 0))
                    ++missed;
                // Program runs against program runs.
                if (qxw_decided && tl.seconds > qx.seconds) ++slower;
                // Counted with or without Qxw; the time includes indexing the list.
                if (std::strcmp(st.outcome, "filled") == 0 && st.seconds > 0.1) ++over_target;
            }
        }
    }
    std::printf("strong against qxw: %d cases decided differently, %d tool runs slower than "
                "qxw's; %d fills over 0.1 s in process\n",
                missed, slower, over_target);
    close_dictionary_files();
    detach_text_file();
    // Setting the variable to any value, even an empty one, keeps the lists and decks.
    if (!std::getenv("VK_KEEP_LISTS")) fs::remove_all(dir);
    return 0;
}
