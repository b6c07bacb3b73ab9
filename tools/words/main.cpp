// veldorankis-words: dictionaries to and from UTF-8 word lists.
//
//   import [--keep-yo] LIST BASE   LIST of "word<TAB>clue" lines into BASE.WRD/.DSC
//   import --update LIST BASE      the same, and LIST's clues replace stored ones
//   export BASE [OUT]              BASE as such a list (standard output without OUT)
//   stats BASE                     words and room per length
//
// Exit status: 0 done, 1 refused or failed (also when another program has
// the dictionary open), 2 bad usage.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "shell/program_state.h"
#include "words.h"

namespace {

const char* const USAGE =
    "usage: veldorankis-words [--date YYYY-MM-DD] import [--keep-yo] [--update] LIST BASE\n"
    "       veldorankis-words export BASE [OUT]\n"
    "       veldorankis-words stats BASE\n"
    "LIST holds one word a line, optionally followed by a tab and its clue (UTF-8).\n"
    "BASE is a dictionary's name without extension: BASE.WRD and BASE.DSC.\n"
    "Import creates BASE or appends to it; Ё is read as Е unless --keep-yo.\n"
    "With --update a word BASE holds takes the list's clue (a second entry of it goes).\n"
    "export and stats only read, and need no write access.\n"
    "--date stamps changes with that date instead of today's.\n";

void set_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    today.year = static_cast<uint16_t>(local.tm_year + 1900);
    today.day = static_cast<uint8_t>(local.tm_mday);
    today.month = static_cast<uint8_t>(local.tm_mon + 1);
}

} // namespace

int main(int argc, char** argv) {
    set_today();
    set_dictionary_failure_handler(record_failure);
    std::vector<std::string> args(argv + 1, argv + argc);
    bool keep_yo = false, update = false;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--keep-yo") {
            keep_yo = true;
            it = args.erase(it);
        } else if (*it == "--update") {
            update = true;
            it = args.erase(it);
        } else if (*it == "--date" && it + 1 != args.end()) {
            unsigned y = 0, m = 0, d = 0;
            if (std::sscanf(it[1].c_str(), "%4u-%2u-%2u", &y, &m, &d) != 3 || m < 1 || m > 12 ||
                d < 1 || d > 31) {
                std::fprintf(stderr, "veldorankis-words: bad date %s\n", it[1].c_str());
                return 2;
            }
            today = DateStamp{static_cast<uint16_t>(y), static_cast<uint8_t>(d),
                              static_cast<uint8_t>(m)};
            it = args.erase(it, it + 2);
        } else if (*it == "--help" || *it == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            ++it;
        }
    }
    if (args.size() == 3 && args[0] == "import")
        return update ? update_list(args[1].c_str(), args[2].c_str(), keep_yo)
                      : import_list(args[1].c_str(), args[2].c_str(), keep_yo);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "export")
        return export_list(args[1].c_str(), args.size() == 3 ? args[2].c_str() : nullptr);
    if (args.size() == 2 && args[0] == "stats") return show_stats(args[1].c_str());
    std::fputs(USAGE, stderr);
    return 2;
}
