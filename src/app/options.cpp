/*
 * Turns the command line into an Options record and, for a headless run, turns that record into
 * HeadlessOptions. parse_options walks argv once, stores values as it meets them and then checks
 * the rules that span several options. prepare_headless takes the parsed record, reads the key
 * script and tries out the places that will be written to, so that a bad path shows before the run
 * begins. Both report failure by returning false with a message in error, and the record they fill
 * may be partly changed by then.
 */
#include "app/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "platform/output_files.h"

namespace {
// In bytes this is 16777216, the 16 MB that prepare_headless names in its message.
constexpr size_t KEY_SCRIPT_LIMIT = 16u << 20;

// Leaves v alone unless the whole text is a number that fits 32 bits. Ten characters are enough
// for 4294967295 and keep strtoull far from its own overflow; 4294967296 also has ten digits and
// fails the range test.
bool parse_uint(const std::string& s, uint32_t& v) {
    if (s.empty() || s.size() > 10) return false;
    char* end = nullptr;
    unsigned long long n = std::strtoull(s.c_str(), &end, 10);
    // The conversion must end at the terminator, so 12x is refused. strtoull accepts a minus sign,
    // hence the test of the first character, which turns down even -0.
    if (*end != 0 || n > 0xFFFFFFFFull || s[0] == '-') return false;
    v = static_cast<uint32_t>(n);
    return true;
}

// Writes d only when the text is a real calendar day from 1980 to 9999.
bool parse_date(const std::string& s, CalendarDate& d) {
    int y, m, day;
    char extra;
    // The %c catches whatever follows the day: 1990-05-17 gives three conversions, 1990-05-17x
    // gives four and is refused. The widths are upper limits, so 1990-5-7 passes as well.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &day, &extra) != 3) return false;
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1980 || y > 9999 || m < 1 || m > 12 || day < 1 || day > days[m - 1]) return false;
    // The table allows 29 days in February, so common years are sorted out here. 2000 is a leap
    // year by the rule of 400, while 2100 is not and 2100-02-29 fails.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && day == 29 && !leap) return false;
    d = CalendarDate{y, m, day};
    return true;
}
} // namespace

const char* usage_text() {
    return "usage: veldorankis [options] [DICTIONARY]\n"
           "  --headless          no window, no audio, virtual clock\n"
           "  --keys FILE         key script (headless)\n"
           "  --snapshots DIR     where 'snap' writes pictures (default: .) (headless)\n"
           "  --trace FILE        trace of texts drawn, speaker changes, printer writes\n"
           "                      (headless)\n"
           "  --seed N            seed of the random generator\n"
           "  --date YYYY-MM-DD   the date read at start-up\n"
           "  --printer TARGET    printer sink: a path (default PRINTER.PRN), '|command',\n"
           "                      or a .pdf or .png path to render the pages\n"
           "  --strong-fill       the composition menu fills with the strong engine\n"
           "  --scale N           window size as a multiple of 640 x 480 (default: the\n"
           "                      largest 4:3 size the screen holds)\n"
           "  --fullscreen        start in full screen (F11 switches)\n"
           "  --keyboard russian|classic  punctuation as printed on a Russian keyboard\n"
           "                      (default), or the program's own table\n"
           "  --help, --version\n";
}

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so that the loop does
        // not read it as an option. The value is taken as it stands, even if it begins with two
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--keys") {
            if (!value(o.keys_path)) return false;
        } else if (a == "--snapshots") {
            if (!value(o.snapshots_dir)) return false;
            o.snapshots_given = true;
        } else if (a == "--trace") {
            if (!value(o.trace_path)) return false;
        } else if (a == "--printer") {
            if (!value(o.printer)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parse_uint(v, o.seed)) {
                error = "--seed needs a number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            o.seed_given = true;
        } else if (a == "--date") {
            if (!value(v)) return false;
            if (!parse_date(v, o.date)) {
                error = "--date needs a date as YYYY-MM-DD, not '" + v + "'";
                return false;
            }
            o.date_given = true;
        } else if (a == "--scale") {
            if (!value(v)) return false;
            uint32_t n;
            // Zero is refused because scale 0 in Options stands for the default size. n is read
            // only after parse_uint has set it.
            if (!parse_uint(v, n) || n < 1 || n > 8) {
                error = "--scale needs a number from 1 to 8, not '" + v + "'";
                return false;
            }
            o.scale = static_cast<int>(n);
        } else if (a == "--strong-fill") {
            o.strong_fill = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--keyboard") {
            if (!value(v)) return false;
            if (v == "russian") {
                o.keyboard = KeyboardLayout::RUSSIAN;
            } else if (v == "classic") {
                o.keyboard = KeyboardLayout::CLASSIC;
            } else {
                error = "--keyboard needs russian or classic, not '" + v + "'";
                return false;
            }
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a.size() >= 2 && a.compare(0, 2, "--") == 0) {
            // Two dashes mark an option. An argument such as -x does not come here and counts as a
            // dictionary name.
            error = "unknown option " + a + " (see --help)";
            return false;
        } else if (o.dictionary.empty()) {
            o.dictionary = a;
        }
        // Further arguments are ignored.
    }
    // Tested after the loop so that --keys may stand before --headless.
    if (!o.keys_path.empty() && !o.headless) {
        error = "--keys needs --headless";
        return false;
    }
    // No output may go over the dictionary or another file of the program's formats.
    const char* base = o.dictionary.empty() ? "WORDS" : o.dictionary.c_str();
    std::vector<std::string> kept;
    char word_file[128], text_file[128];
    // If no word file name can be made from base, kept stays empty and the paths are checked
    // without it.
    if (word_file_name(base, word_file)) {
        text_file_name(word_file, text_file);
        kept = {word_file, text_file};
    }
    for (const std::string* out : {&o.trace_path, &o.printer}) {
        // An empty path asks for no output and a leading bar starts a command, so neither is a
        // file path to check.
        if (out->empty() || (*out)[0] == '|') continue;
        const std::string problem = output_path_problem(*out, OwnFormat::NONE, kept);
        if (!problem.empty()) {
            error = *out + " is left alone: " + problem;
            return false;
        }
    }
    return true;
}

// The plain settings are copied last, so h is complete only when this returns true.
bool prepare_headless(const Options& o, HeadlessOptions& h, std::string& error) {
    if (!o.keys_path.empty()) {
        std::ifstream in(o.keys_path, std::ios::binary);
        if (!in) {
            error = "cannot read the key script " + o.keys_path;
            return false;
        }
        // Read up to the limit and a byte more: a huge file or an endless
        // device (/dev/zero) is refused instead of filling the memory.
        std::string text;
        char chunk[65536];
        // The last chunk is usually short, which makes read fail, but gcount still counts its
        // bytes and they are kept. At exactly the limit the loop reads once more, which tells a
        // script of 16 MB from a larger one; text can pass the limit by one chunk at most.
        while (text.size() <= KEY_SCRIPT_LIMIT && in.read(chunk, sizeof chunk).gcount() > 0)
            text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > KEY_SCRIPT_LIMIT) {
            error = "the key script " + o.keys_path + " is larger than 16 MB";
            return false;
        }
        // The normal end of a file sets only the eof and fail bits, so bad means a real read
        // error.
        if (in.bad()) {
            error = "cannot read the key script " + o.keys_path;
            return false;
        }
        ScriptResult r = parse_key_script(text);
        if (!r.error.empty()) {
            error = o.keys_path + ": " + r.error;
            return false;
        }
        h.script = std::move(r.events);
    }
    // A script that takes pictures needs a folder that takes files, known
    // before anything starts; one that takes none writes nothing there, so
    // that a run in a read-only folder writes only its named outputs.
    bool snaps = false;
    for (const auto& e : h.script) snaps = snaps || e.kind == ScriptEvent::SNAP;
    if (snaps) {
        // The process number keeps two runs in the same folder from using the same probe name.
        const std::string probe =
            o.snapshots_dir + "/.veldorankis-probe-" + std::to_string(getpid());
        // O_EXCL makes the call fail on a name that exists, so the unlink below removes only a
        // file created here.
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot write pictures into the folder " + o.snapshots_dir + ": " +
                    std::strerror(errno);
            return false;
        }
        close(fd);
        unlink(probe.c_str());
    }
    if (!o.trace_path.empty()) {
        // Append mode creates a missing file but leaves the contents of an existing one as they
        // are.
        FILE* t = std::fopen(o.trace_path.c_str(), "a");
        if (!t) {
            error = "cannot write the trace file " + o.trace_path;
            return false;
        }
        std::fclose(t);
    }
    h.snapshots_dir = o.snapshots_dir;
    h.trace_path = o.trace_path;
    h.printer = o.printer;
    h.date = o.date;
    h.date_given = o.date_given;
    return true;
}
