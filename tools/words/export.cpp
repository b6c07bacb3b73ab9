// export and stats: read-only uses, under a shared lock, writing nothing back.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/cyrillic.h"
#include "platform/output_files.h"
#include "words.h"

namespace {

// Turns a dictionary's sections into text: export_list writes one line a word, with a tab and the
// clue where there is one, and show_stats prints counts and capacities per word length. Both go
// through open_for_reading first, which gives nonzero once a failure is reported, and then walk
// the global dictionary by section and index. From a successful opening on, each way out closes
// the files.
int open_for_reading(const char* base) {
    const DictionaryStatus st = open_dictionary_files(base, OpenMode::READ_ONLY);
    if (st != DictionaryStatus::OK) return report_status(base, st);
    report_journal(base);
    return 0;
}

} // namespace

int export_list(const char* base, const char* out_path) {
    if (open_for_reading(base)) return 1;
    std::ofstream file;
    if (out_path) {
        std::vector<std::string> kept;
        char word_file[128], text_file[128];
        if (word_file_name(base, word_file)) {
            text_file_name(word_file, text_file);
            kept = {word_file, text_file};
        }
        // Asked before the opening below, which would already have emptied the file. The
        // dictionary's own two names are passed along, so that an export does not land on its
        // source.
        const std::string problem = output_path_problem(out_path, OwnFormat::NONE, kept);
        if (!problem.empty()) {
            std::fprintf(stderr,
                         "veldorankis-words: %s is left alone: %s. Choose another output.\n",
                         out_path, problem.c_str());
            close_dictionary_files();
            return 1;
        }
        file.open(out_path, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "veldorankis-words: cannot write %s: %s\n", out_path,
                         std::strerror(errno));
            close_dictionary_files();
            return 1;
        }
    }
    // The cast gives both arms of the conditional one type, so the loop writes to either target
    // alike.
    std::ostream& out = out_path ? static_cast<std::ostream&>(file) : std::cout;
    size_t unreadable = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        for (int32_t i = 0; i < dictionary.sections[s].word_count; ++i) {
            std::string line = letter_codes_to_utf8(read_word(s, i));
            if (dictionary.has_clues) {
                size_t bad = 0;
                const std::string clue = keyboard_to_utf8(read_clue(s, i), &bad);
                unreadable += bad;
                // A word without a clue gets no tab, a form import reads back as an empty clue.
                if (!clue.empty()) line += "\t" + clue;
            }
            out << line << '\n';
        }
    }
    // Buffered text may fail only when it is pushed out, so the flush has to precede the test of
    // the stream below.
    out.flush();
    close_dictionary_files();
    // Only a warning: the exit status stays 0 if the writing itself succeeded.
    if (unreadable)
        std::fprintf(stderr,
                     "veldorankis-words: %zu characters without a reading written as U+FFFD\n",
                     unreadable);
    if (!out) {
        std::fprintf(stderr, "veldorankis-words: write failed\n");
        return 1;
    }
    return 0;
}

int show_stats(const char* base) {
    if (open_for_reading(base)) return 1;
    int64_t words = 0, room = 0, clued = 0;
    std::printf("length  words  capacity  changed     sorted\n");
    for (int s = 0; s < SECTION_COUNT; ++s) {
        const DictionarySection& sec = dictionary.sections[s];
        std::printf("%6d %6d %9d  %s  %s\n", s + 3, sec.word_count, section_capacity(s),
                    date_text(sec.change_date).c_str(), date_text(sec.sort_date).c_str());
        words += sec.word_count;
        room += section_capacity(s);
        // A clue counts when its first byte is not zero.
        if (dictionary.has_clues)
            for (int32_t i = 0; i < sec.word_count; ++i)
                if (read_clue(s, i)[0]) ++clued;
    }
    std::printf(" total %6lld %9lld\n", static_cast<long long>(words),
                static_cast<long long>(room));
    if (dictionary.has_clues)
        std::printf("clues: %lld of %lld words\n", static_cast<long long>(clued),
                    static_cast<long long>(words));
    else
        std::printf("clues: none (no text file)\n");
    close_dictionary_files();
    return 0;
}
