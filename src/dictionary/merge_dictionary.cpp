// Merging another dictionary: its words, and their texts, are appended to the
// sections of the open one. The source is only read.
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_operations.h"
#include "platform/files.h"
#include "shell/exit.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

// The source dictionary, read-only: its own catalogue and one block buffer.
class SourceView {
  public:
    ~SourceView() { close(); }

    void close() {
        if (words_) std::fclose(words_);
        if (texts_) std::fclose(texts_);
        words_ = texts_ = nullptr;
    }

    // Opens the word file and reads its catalogue; false after a message.
    bool open_words(const char* path) {
        words_ = open_file(path, "rb");
        if (!words_) {
            show_message(DICTIONARY_OPEN_FAILED);
            return false;
        }
        // Read while no other program changes it.
        if (flock(fileno(words_), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close();
            show_message(DICTIONARY_IN_USE);
            return false;
        }
        uint8_t cat[CATALOGUE_SIZE] = {};
        const size_t got = std::fread(cat, 1, SIGNATURE_SIZE, words_);
        if (got < SIGNATURE_SIZE || std::memcmp(cat, CATALOGUE_SIGNATURE, SIGNATURE_SIZE) != 0) {
            close();
            show_message(NOT_A_DICTIONARY);
            return false;
        }
        // A catalogue cut short is refused like a read error: its counts would be garbage.
        const size_t rest = CATALOGUE_SIZE - SIGNATURE_SIZE;
        if (std::fread(cat + SIGNATURE_SIZE, 1, rest, words_) != rest || std::ferror(words_)) {
            close();
            show_message(CATALOGUE_READ_FAILED);
            return false;
        }
        decode_catalogue(cat, sections_);
        for (int s = 0; s < SECTION_COUNT; ++s) {
            // A count beyond the section's slots would read other sections' words.
            const int32_t capacity = section_capacity(sections_[s]);
            if (sections_[s].word_count < 0 || capacity <= 0) sections_[s].word_count = 0;
            if (sections_[s].word_count > capacity)
                sections_[s].word_count = static_cast<int16_t>(capacity);
        }
        return true;
    }

    bool open_texts(const char* path) {
        char name[128];
        text_file_name(path, name);
        texts_ = open_file(name, "rb");
        return texts_ != nullptr;
    }

    bool has_texts() const { return texts_ != nullptr; }
    const DictionarySection& section(int s) const { return sections_[s]; }

    // Word i of section s into out; false when its block cannot be read.
    bool read_word(int s, int32_t i, char* out) {
        const DictionarySection& sec = sections_[s];
        const int32_t block = int32_t{sec.first_block} + i / sec.words_per_block;
        if (block != cached_) {
            if (std::fseek(words_, long{block} * BLOCK_SIZE, SEEK_SET) != 0) return false;
            const size_t got = std::fread(block_, 1, BLOCK_SIZE, words_);
            if (std::ferror(words_)) return false;
            std::memset(block_ + got, 0, BLOCK_SIZE - got); // a short block at the end
            cached_ = block;
        }
        std::memcpy(out, block_ + (i % sec.words_per_block) * sec.word_length,
                    static_cast<size_t>(sec.word_length));
        out[sec.word_length] = 0;
        return true;
    }

    // The text record of word i of section s, as stored; empty after a message.
    void read_clue(int s, int32_t i, char (&out)[CLUE_RECORD_SIZE]) {
        int64_t slots = i;
        for (int t = 0; t < s; ++t) slots += section_capacity(sections_[t]);
        std::memset(out, 0, sizeof out);
        if (std::fseek(texts_, static_cast<long>(slots * CLUE_RECORD_SIZE), SEEK_SET) != 0 ||
            std::fread(out, 1, sizeof out, texts_) != sizeof out) {
            std::clearerr(texts_);
            show_message(CLUE_READ_FAILED);
            out[0] = 0;
        }
        out[CLUE_RECORD_SIZE - 1] = 0;
    }

  private:
    std::FILE* words_ = nullptr;
    std::FILE* texts_ = nullptr;
    DictionarySection sections_[SECTION_COUNT];
    uint8_t block_[BLOCK_SIZE] = {};
    int32_t cached_ = 0;
};

bool accepts(KeyCode k) {
    return k == 'L' || k == 'l';
}

// The room test of the open dictionary, on its counts as the merge goes.
bool full(const DictionarySection& sec) {
    if (sec.word_count < 0 || sec.word_count >= MAX_SECTION_WORDS) return true;
    return int32_t{sec.first_block} + sec.word_count / sec.words_per_block >
           int32_t{sec.last_block};
}

// Asks for the source until one is open; false when the user gave up.
bool open_source(SourceView& source) {
    for (;;) {
        const char* typed = input_line(MERGE_PROMPT, true);
        if (!typed || !*typed) {
            clear_status_line();
            return false;
        }
        char path[128];
        struct stat st {};
        if (!word_file_name(typed, path) || stat(resolve_file_name(path).c_str(), &st) != 0) {
            show_message(NO_SUCH_DICTIONARY);
            continue;
        }
        // Merged into itself, every section would fill up with copies.
        if (dictionary.dictionary_open && is_open_dictionary_file(path)) {
            show_message(SAME_DICTIONARY);
            continue;
        }
        if (!source.open_words(path)) continue;
        if (source.open_texts(path) || accepts(show_message(TEXT_FILE_MISSING_QUESTION)))
            return true;
        source.close();
    }
}

} // namespace

void merge_dictionary() {
    SourceView source;
    if (!open_source(source)) return;
    // The appended words reach the files in one change, so that a crash
    // leaves either all of them or none, each with its own text.
    DictionaryChange change;
    const bool copy_texts = dictionary.has_clues && source.has_texts();
    bool overflow = false;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        DictionarySection& into = change.sections[s];
        for (int32_t i = 0; i < source.section(s).word_count; ++i) {
            if (full(into)) {
                clear_status_line();
                print_at(10, 336, SECTION_OVERFLOW, into.word_length);
                overflow = true;
                break;
            }
            char word[MAX_WORD_LENGTH + 1];
            if (!source.read_word(s, i, word)) {
                if (!commit_change(change)) show_message(WORD_WRITE_FAILED);
                show_message(WORD_READ_FAILED);
                exit_program();
            }
            change.set_word(s, into.word_count, word);
            if (copy_texts) {
                char text[CLUE_RECORD_SIZE];
                source.read_clue(s, i, text);
                change.set_clue(s, into.word_count, text);
            } else if (dictionary.has_clues) {
                // The slot may still hold a deleted word's text.
                change.set_clue(s, into.word_count, "");
            }
            ++into.word_count;
        }
        into.change_date = today;
    }
    if (!commit_change(change)) show_message(WORD_WRITE_FAILED);
    if (overflow) wait_key();
    source.close();
    clear_status_line();
}
