// The re-layout of the open pair: a new pair built beside it, marked once
// complete and renamed into place; an opening finishes a marked one.
#include "dictionary/open_pair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/crash_point.h"
#include "platform/files.h"

using namespace open_pair;

namespace open_pair {

// Finishes the renames of a marked re-layout of word_file, whose old file
// the caller holds locked: the new text file, then the new word file, then
// the mark goes. A pair is only marked once complete, so going forward is
// always right.
bool finish_relayout(const std::string& word_file) {
    const std::string mark = word_file + SWAP_MARK_SUFFIX;
    const std::string new_word = word_file + NEW_WORD_SUFFIX;
    const std::string new_text = word_file + NEW_TEXT_SUFFIX;
    char text[128];
    text_file_name(word_file.c_str(), text);
    const std::string text_target = resolve_file_name(text);
    struct stat st {};
    if (stat(new_text.c_str(), &st) == 0 && rename(new_text.c_str(), text_target.c_str()) != 0)
        return false;
    if (stat(new_word.c_str(), &st) == 0 && rename(new_word.c_str(), word_file.c_str()) != 0)
        return false;
    sync_folder_of(word_file);
    if (unlink(mark.c_str()) != 0 && errno != ENOENT) return false;
    sync_folder_of(word_file);
    return true;
}

} // namespace open_pair

DictionaryStatus begin_relayout() {
    if (!dictionary.dictionary_open || creating || read_only) return DictionaryStatus::OPEN_FAILED;
    const std::string found = resolve_file_name(word_path);
    if (remove_leftover(found + NEW_TEXT_SUFFIX, found) == Leftover::IN_USE)
        return DictionaryStatus::IN_USE;
    const DictionaryStatus st = start_new_word_file(found.c_str());
    if (st != DictionaryStatus::OK) return st;
    // The old pair stays open and locked until the new one has replaced it.
    held_word_fd = word_fd;
    held_text_fd = text_fd;
    word_fd = new_word_fd;
    new_word_fd = -1;
    text_fd = -1;
    dictionary.has_clues = false;
    std::memcpy(word_path, found.c_str(), std::min(found.size() + 1, sizeof word_path));
    word_path[sizeof word_path - 1] = 0;
    text_file_name(word_path, text_path);
    begin_layout();
    creating = true;
    relayout = true;
    text_file_created = false;
    return DictionaryStatus::OK;
}

bool commit_relayout() {
    if (!creating || !relayout) return false;
    const std::string word_file = word_path;
    const std::string new_word = word_file + NEW_WORD_SUFFIX;
    const std::string new_text = word_file + NEW_TEXT_SUFFIX;
    const std::string mark = word_file + SWAP_MARK_SUFFIX;
    const bool texts = text_fd >= 0;
    // Everything of the new pair on disk before the mark says it is complete.
    if (!write_catalogue() || fdatasync(word_fd) != 0 || (texts && fdatasync(text_fd) != 0)) {
        abandon_new_dictionary();
        return false;
    }
    sync_folder_of(word_file);
    crash_point("relayout-built");
    // Made new, never through a link planted at its name.
    unlink(mark.c_str());
    int m = open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const char note[] = "new pair complete: rename it into place\n";
    if (m < 0 || !write_all_at(m, note, sizeof note - 1, 0) || fsync(m) != 0) {
        if (m >= 0) close(m);
        unlink(mark.c_str());
        abandon_new_dictionary();
        return false;
    }
    close(m);
    sync_folder_of(word_file);
    crash_point("relayout-marked");
    bool done = true;
    if (texts) {
        const std::string target = resolve_file_name(text_path);
        done = rename(new_text.c_str(), target.c_str()) == 0;
        if (!done) {
            // Nothing renamed yet: the old pair stands.
            unlink(mark.c_str());
            abandon_new_dictionary();
            return false;
        }
    }
    crash_point("relayout-text-renamed");
    // From here on a failure leaves the mark, and the next opening finishes.
    done = rename(new_word.c_str(), word_file.c_str()) == 0;
    crash_point("relayout-word-renamed");
    sync_folder_of(word_file);
    if (done) done = unlink(mark.c_str()) == 0;
    sync_folder_of(word_file);
    close_fd(held_word_fd);
    close_fd(held_text_fd);
    creating = false;
    relayout = false;
    text_file_created = false;
    return done;
}
