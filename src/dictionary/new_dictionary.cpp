// The creation of a new pair: made under temporary names, named only once
// complete, removed when abandoned.
#include "dictionary/open_pair.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/crash_point.h"
#include "platform/file_lock.h"
#include "platform/files.h"

using namespace open_pair;

namespace open_pair {

namespace {

// Changes ASCII letters alone, whatever the locale; other bytes are compared as they are.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Whether another word file in the folder uses this text file: every word
// file whose name up to its first dot is the text file's ("A.B.WRD" and
// "A.WRD" both use A.DSC).
bool text_file_taken(const char* text_file, const char* word_file) {
    // Splits a path into folder and name: "x/A.WRD" gives "x/" and "A.WRD", a bare "A.WRD" gives
    // "." and itself.
    auto split = [](const std::string& path) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return std::pair<std::string, std::string>(".", path);
        return std::pair<std::string, std::string>(path.substr(0, slash + 1),
                                                   path.substr(slash + 1));
    };
    const auto [folder, text_name] = split(text_file);
    const std::string own = split(word_file).second;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be listed counts as not taken.
    if (!dir) return false;
    bool taken = false;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() < 4 || !same_name(name.substr(name.size() - 4), ".WRD")) continue;
        // The word file being made is no rival for its own text file.
        if (same_name(name, own)) continue;
        char its_text[128];
        if (name.size() >= sizeof its_text) continue;
        text_file_name(name.c_str(), its_text);
        if (same_name(its_text, text_name)) {
            taken = true;
            break;
        }
    }
    closedir(dir);
    return taken;
}

} // namespace

// Leaves its result in new_word_fd and new_lock_key and does not touch the open pair, so a failure
// here costs the caller nothing it had open.
DictionaryStatus start_new_word_file(const char* path) {
    const std::string temp = std::string(path) + NEW_WORD_SUFFIX;
    // A temporary left by a killed run must go first, because O_EXCL below refuses an existing
    // file.
    if (remove_leftover(temp, path) == Leftover::IN_USE) return DictionaryStatus::IN_USE;
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return DictionaryStatus::CREATE_FAILED;
    bool unsupported = false;
    if (!take_lock(fd, LOCK_EX, &unsupported)) {
        close(fd);
        return DictionaryStatus::IN_USE;
    }
    // Without flock the name is held by its lock file (a re-layout holds it already).
    if (unsupported && held_lock_key != path) {
        const LockFileResult r = take_lock_file(path);
        if (r != LockFileResult::TAKEN) {
            close(fd);
            unlink(temp.c_str());
            return r == LockFileResult::BUSY ? DictionaryStatus::IN_USE
                                             : DictionaryStatus::LOCK_FAILED;
        }
        // Kept apart from held_lock_key, which may still name the lock of the dictionary that is
        // open.
        new_lock_key = path;
    }
    new_word_fd = fd;
    return DictionaryStatus::OK;
}

void begin_layout() {
    for (int s = 0; s < SECTION_COUNT; ++s) {
        dictionary.sections[s] = DictionarySection{};
        set_section_geometry(dictionary.sections[s], s);
    }
    forget_image();
}

} // namespace open_pair

// Each refusal is returned before close_dictionary_files, so the dictionary open until then stays
// open when the new one cannot be started.
DictionaryStatus begin_new_dictionary(const char* base) {
    char path[128];
    if (!word_file_name(base, path)) return DictionaryStatus::CREATE_FAILED;
    if (file_exists(resolve_file_name(path))) return DictionaryStatus::CREATE_FAILED;
    char text[128];
    text_file_name(path, text);
    if (text_file_taken(text, path)) return DictionaryStatus::TEXT_FILE_TAKEN;
    if (remove_leftover(std::string(path) + NEW_TEXT_SUFFIX, path) == Leftover::IN_USE)
        return DictionaryStatus::IN_USE;
    const DictionaryStatus st = start_new_word_file(path);
    if (st != DictionaryStatus::OK) return st;
    const int fd = new_word_fd;
    new_word_fd = -1;
    close_dictionary_files();
    // Taken over after the old files are closed: drop_lock_file releases whatever held_lock_key
    // names, and that must not be the new lock while the old pair is going.
    held_lock_key = std::move(new_lock_key);
    new_lock_key.clear();
    word_fd = fd;
    read_only = false;
    std::memcpy(word_path, path, sizeof path);
    text_file_name(word_path, text_path);
    begin_layout();
    dictionary.dictionary_open = true;
    // From here on the pair exists under temporary names, until keep_new_dictionary names it or
    // abandon_new_dictionary removes it.
    creating = true;
    relayout = false;
    text_file_created = false;
    return DictionaryStatus::OK;
}

DictionaryStatus finish_new_word_file() {
    // Blocks are numbered from 0: a last block of 9 means a file of 10 blocks.
    const int64_t blocks = int64_t{dictionary.sections[SECTION_COUNT - 1].last_block} + 1;
    if (!extend_file(word_fd, blocks * BLOCK_SIZE)) return DictionaryStatus::CREATE_FAILED;
    if (!write_catalogue()) return DictionaryStatus::CATALOGUE_WRITE_FAILED;
    start_new_image(blocks);
    return DictionaryStatus::OK;
}

// With name_at_once false the file stays under its temporary name and keep_new_dictionary renames
// it. The sections must be laid out before, since their capacities give the length.
bool create_new_text_file(bool name_at_once) {
    const std::string temp = std::string(word_path) + NEW_TEXT_SUFFIX;
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    int64_t slots = 0;
    // Each slot gets a text record, used or not, so a record is found from its slot number alone.
    for (int s = 0; s < SECTION_COUNT; ++s) slots += section_capacity(s);
    bool made = take_lock(fd, LOCK_EX) && extend_file(fd, slots * CLUE_RECORD_SIZE);
    crash_point("text-file-made");
    text_name_pending = made && !relayout && !name_at_once;
    if (made && !relayout && name_at_once) {
        // A new dictionary's text file takes its name at once: a name that
        // cannot be given (a folder there) is a text file that cannot be made.
        // Another word file that appeared meanwhile may have taken the name.
        const std::string target = resolve_file_name(text_path);
        // The contents are synced before the rename, so that a crash cannot leave the final name
        // on a file whose data never reached the disk.
        made = !text_file_taken(text_path, word_path) && fdatasync(fd) == 0 &&
               rename(temp.c_str(), target.c_str()) == 0;
        if (made) {
            std::memcpy(created_text_path, target.c_str(),
                        std::min(target.size() + 1, sizeof created_text_path));
            created_text_path[sizeof created_text_path - 1] = 0;
        }
    }
    if (!made) {
        // A text file of the wrong length would be taken for a good one next time.
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    // The former text file is let go once the new one is complete; a failure above leaves it and
    // has_clues as they were.
    detach_text_file();
    text_fd = fd;
    dictionary.has_clues = true;
    text_file_created = true;
    return true;
}

bool keep_new_dictionary() {
    // A re-layout is refused here and left untouched, not abandoned.
    if (!creating || relayout) return false;
    // The texts on the disk before either name says the dictionary is there.
    if (text_fd >= 0 && text_file_created && fdatasync(text_fd) != 0) {
        abandon_new_dictionary();
        return false;
    }
    if (text_name_pending) {
        const std::string text_temp = std::string(word_path) + NEW_TEXT_SUFFIX;
        const std::string target = resolve_file_name(text_path);
        // Asked again because another program may have made a word file using this text name since
        // the creation began.
        if (text_file_taken(text_path, word_path) ||
            rename(text_temp.c_str(), target.c_str()) != 0) {
            abandon_new_dictionary();
            return false;
        }
        text_name_pending = false;
        std::memcpy(created_text_path, target.c_str(),
                    std::min(target.size() + 1, sizeof created_text_path));
        created_text_path[sizeof created_text_path - 1] = 0;
    }
    crash_point("before-word-file-named");
    const std::string temp = std::string(word_path) + NEW_WORD_SUFFIX;
    // The word file is named last. A crash before this leaves at most a text file and temporaries,
    // never a word file whose text file is still unnamed.
    if (fdatasync(word_fd) != 0 || rename(temp.c_str(), word_path) != 0) {
        abandon_new_dictionary();
        return false;
    }
    // The renames are entries in the folder, which needs its own sync to keep them through a
    // crash.
    sync_folder_of(word_path);
    creating = false;
    text_file_created = false;
    return true;
}

void abandon_new_dictionary() {
    // Does nothing when no creation is under way, so a second call after a failure does no harm.
    if (!creating) return;
    forget_word_file();
    unlink((std::string(word_path) + NEW_WORD_SUFFIX).c_str());
    // A text file this creation did not make is not removed.
    if (text_file_created) {
        detach_text_file();
        // A new dictionary's text file is already in place; a re-layout's is not.
        if (relayout || text_name_pending)
            unlink((std::string(word_path) + NEW_TEXT_SUFFIX).c_str());
        else
            unlink(created_text_path);
    }
    if (relayout) {
        close_fd(held_word_fd);
        close_fd(held_text_fd);
    }
    creating = false;
    relayout = false;
    text_file_created = false;
    text_name_pending = false;
}

bool creating_new_dictionary() {
    return creating;
}

DictionaryStatus create_dictionary_files(const char* base,
                                         const int64_t (&requested)[SECTION_COUNT]) {
    DictionaryStatus st = begin_new_dictionary(base);
    if (st != DictionaryStatus::OK) return st;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        // The call returns the total capacity so far; a total equal to the maximum is still
        // accepted.
        if (lay_out_section(dictionary.sections, s, requested[s], today) > MAX_TOTAL_CAPACITY) {
            abandon_new_dictionary();
            return DictionaryStatus::TOO_MANY_WORDS;
        }
    }
    st = finish_new_word_file();
    // The text file comes after the word file and is not tried if that failed; either failure
    // removes what was made.
    if (st == DictionaryStatus::OK && !create_new_text_file())
        st = DictionaryStatus::TEXT_FILE_FAILED;
    if (st != DictionaryStatus::OK) {
        abandon_new_dictionary();
        return st;
    }
    // No abandoning here: keep_new_dictionary has done it itself when a sync or a rename fails.
    if (!keep_new_dictionary()) return DictionaryStatus::CREATE_FAILED;
    return DictionaryStatus::OK;
}
