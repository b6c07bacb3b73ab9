// Merging another dictionary: its words, and their texts, are appended to the
// sections of the open one. The source is only read.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_operations.h"
#include "platform/file_lock.h"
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
        if (!finish_journal(path)) return false;
        words_ = open_file(path, "rb");
        if (!words_) {
            show_message(DICTIONARY_OPEN_FAILED);
            return false;
        }
        // Read while no other program changes it.
        const LockResult lock = try_flock(fileno(words_), LOCK_SH);
        if (lock == LockResult::BUSY ||
            (lock == LockResult::UNSUPPORTED && lock_file_held(resolve_file_name(path)))) {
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
        int64_t needed = 0;
        for (int s = 0; s < SECTION_COUNT; ++s) {
            // A count beyond the section's slots would read other sections' words.
            DictionarySection& sec = sections_[s];
            const int32_t capacity = section_capacity(sec);
            if (sec.word_count < 0 || capacity <= 0) sec.word_count = 0;
            if (sec.word_count > capacity) sec.word_count = static_cast<int16_t>(capacity);
            if (sec.word_count > 0) {
                const int32_t last = sec.word_count - 1;
                needed = std::max<int64_t>(
                    needed, (int64_t{sec.first_block} + last / sec.words_per_block) * BLOCK_SIZE +
                                (last % sec.words_per_block + 1) * sec.word_length);
            }
        }
        // A word file shorter than its words would give words of NUL bytes.
        struct stat st {};
        if (fstat(fileno(words_), &st) != 0 || st.st_size < needed) {
            close();
            show_message(WORD_READ_FAILED);
            return false;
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

    // The text record of word i of section s, as stored. Records behind the
    // end of the text file are empty, as the open dictionary's are; a failing
    // read gives an empty text and is reported once.
    void read_clue(int s, int32_t i, char (&out)[CLUE_RECORD_SIZE]) {
        int64_t slots = i;
        for (int t = 0; t < s; ++t) slots += section_capacity(sections_[t]);
        std::memset(out, 0, sizeof out);
        if (std::fseek(texts_, static_cast<long>(slots * CLUE_RECORD_SIZE), SEEK_SET) != 0 ||
            (std::fread(out, 1, sizeof out, texts_) != sizeof out && std::ferror(texts_))) {
            std::clearerr(texts_);
            std::memset(out, 0, sizeof out);
            if (!text_failure_shown_) show_message(CLUE_READ_FAILED);
            text_failure_shown_ = true;
        }
        std::clearerr(texts_);
        out[CLUE_RECORD_SIZE - 1] = 0;
    }

  private:
    std::FILE* words_ = nullptr;
    std::FILE* texts_ = nullptr;
    DictionarySection sections_[SECTION_COUNT];
    uint8_t block_[BLOCK_SIZE] = {};
    int32_t cached_ = 0;
    bool text_failure_shown_ = false;

    // A journal a crash left beside the source is finished first, as opening
    // does; a source whose journal cannot be finished is refused.
    static bool finish_journal(const char* path) {
        const std::string found = resolve_file_name(path);
        struct stat st {};
        if (stat(resolve_file_name(journal_name(found.c_str())).c_str(), &st) != 0) return true;
        const int fd = open(found.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            show_message(DICTIONARY_OPEN_FAILED);
            return false;
        }
        const LockResult lock = try_flock(fd, LOCK_EX);
        if (lock == LockResult::BUSY ||
            (lock == LockResult::UNSUPPORTED && lock_file_held(found))) {
            ::close(fd);
            show_message(DICTIONARY_IN_USE);
            return false;
        }
        const JournalOutcome done = finish_dictionary_journal(found.c_str());
        ::close(fd);
        if (done == JournalOutcome::FAILED) {
            show_message(DICTIONARY_OPEN_FAILED);
            return false;
        }
        return true;
    }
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
        // Merged into itself, each section would be doubled: hardly ever meant,
        // and the source would be the very file the change writes.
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

namespace {

// The merge under way, kept by the orderly exit as far as it got.
DictionaryChange* merging = nullptr;

void keep_what_was_merged() {
    if (merging && !commit_change(*merging)) show_change_failure();
    merging = nullptr;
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
    merging = &change;
    set_pending_commit(keep_what_was_merged);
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
                // The orderly exit keeps what was merged so far.
                show_message(WORD_READ_FAILED);
                exit_program();
            }
            // The word counts as merged before its text is read, so that the
            // orderly exit at a read message keeps it (with the empty text a
            // failed read gives). Without source texts the slot may still hold
            // a deleted word's text.
            change.set_word(s, into.word_count, word);
            if (dictionary.has_clues) change.set_clue(s, into.word_count, "");
            ++into.word_count;
            if (copy_texts) source.read_clue(s, i, change.clues.back().text);
        }
        into.change_date = today;
    }
    set_pending_commit(nullptr);
    merging = nullptr;
    if (!commit_change(change)) show_change_failure();
    if (overflow) wait_key();
    source.close();
    clear_status_line();
}
