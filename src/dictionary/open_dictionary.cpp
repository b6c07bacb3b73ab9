// The opening and creating dialogue, closing, and how record failures show.
#include <cstring>

#include "data/dictionary_texts.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_hooks.h"
#include "dictionary/dictionary_journal.h"
#include "shell/exit.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

bool accepts(KeyCode k) {
    return k == 'L' || k == 'l';
}

// The answer to a size question as a decimal number; no digits give 0.
int64_t decimal_answer(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    int64_t n = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (n < 1000000000) n = n * 10 + (*text - '0');
    return negative ? -n : n;
}

int64_t ask_section_size(int length) {
    for (;;) {
        const char* answer = prompt_formatted(SECTION_SIZE_PROMPT, length);
        const int64_t n = answer ? decimal_answer(answer) : 0;
        if (n > 0) return n;
    }
}

// True when the dialogue ends with the new dictionary open.
bool create_dictionary(const char* base) {
    if (!accepts(show_message(CREATE_DICTIONARY_QUESTION))) return false;
    switch (begin_new_dictionary(base)) {
    case DictionaryStatus::OK: break;
    case DictionaryStatus::IN_USE: show_message(DICTIONARY_IN_USE); return false;
    default: show_message(DICTIONARY_CREATE_FAILED); return false;
    }
    for (int s = 0; s < SECTION_COUNT; ++s) {
        const int64_t n = ask_section_size(s + MIN_WORD_LENGTH);
        if (lay_out_section(dictionary.sections, s, n, today) > MAX_TOTAL_CAPACITY) {
            abandon_new_dictionary();
            show_message(TOTAL_TOO_LARGE);
            return false;
        }
    }
    switch (finish_new_word_file()) {
    case DictionaryStatus::OK: break;
    case DictionaryStatus::CATALOGUE_WRITE_FAILED:
        abandon_new_dictionary();
        show_message(CATALOGUE_WRITE_FAILED);
        return false;
    default:
        abandon_new_dictionary();
        show_message(DICTIONARY_CREATE_FAILED);
        return false;
    }
    if (!create_new_text_file()) {
        if (!accepts(show_message(NO_ROOM_FOR_TEXTS_QUESTION))) {
            abandon_new_dictionary();
            return false;
        }
        // A text file still attached belongs to the dictionary open before.
        detach_text_file();
    }
    if (!keep_new_dictionary()) {
        show_message(DICTIONARY_CREATE_FAILED);
        return false;
    }
    return true;
}

// True when the dialogue ends with this dictionary open.
bool open_named(const char* base) {
    switch (open_word_file(base)) {
    case DictionaryStatus::OK: break;
    case DictionaryStatus::NO_WORD_FILE: return create_dictionary(base);
    case DictionaryStatus::NOT_A_DICTIONARY: show_message(NOT_A_DICTIONARY); return false;
    case DictionaryStatus::CATALOGUE_READ_FAILED:
    case DictionaryStatus::CATALOGUE_DAMAGED: show_message(CATALOGUE_READ_FAILED); return false;
    case DictionaryStatus::IN_USE: show_message(DICTIONARY_IN_USE); return false;
    default: show_message(DICTIONARY_OPEN_FAILED); return false;
    }
    // Its files were left as they are; the user should know why a change seems lost.
    const JournalOutcome journal = last_journal_outcome();
    if (journal == JournalOutcome::SET_ASIDE || journal == JournalOutcome::NOT_MATCHING)
        show_message(JOURNAL_SET_ASIDE);
    if (attach_text_file()) return true;
    if (text_file_in_use()) {
        // Its text file is another dictionary's, open in another program.
        close_dictionary();
        show_message(DICTIONARY_IN_USE);
        return false;
    }
    if (accepts(show_message(TEXT_FILE_MISSING_QUESTION))) {
        detach_text_file();
        return true;
    }
    close_dictionary();
    return false;
}

} // namespace

void open_dictionary(const char* name) {
    // Typed names are short; a name from the command line may be anything.
    char typed[INPUT_LINE_MAX + 1];
    const char* base = name;
    for (;;) {
        if (!base) {
            const char* answer = input_line(DICTIONARY_NAME_PROMPT, true);
            if (!answer || !*answer) return;
            std::strncpy(typed, answer, sizeof typed - 1);
            typed[sizeof typed - 1] = 0;
            close_dictionary();
            base = typed;
        }
        if (open_named(base)) return;
        base = nullptr;
    }
}

bool dictionary_is_open() {
    return dictionary.dictionary_open;
}

void close_dictionary() {
    if (!dictionary.dictionary_open) return;
    commit_pending_work();
    if (!close_dictionary_files()) show_message(CATALOGUE_WRITE_FAILED);
}

void report_dictionary_failure(DictionaryFailure failure) {
    switch (failure) {
    case DictionaryFailure::WORD_READ: show_message(WORD_READ_FAILED); exit_program();
    case DictionaryFailure::WORD_WRITE: show_message(WORD_WRITE_FAILED); exit_program();
    case DictionaryFailure::CLUE_WRITE: show_message(CLUE_WRITE_FAILED); exit_program();
    case DictionaryFailure::CLUE_READ: show_message(CLUE_READ_FAILED); break;
    }
}
