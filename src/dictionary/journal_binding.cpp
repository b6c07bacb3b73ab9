// What a journal of the open pair is tied to, and the sync it waits for.
#include "dictionary/open_pair.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace open_pair;

const char* word_file_path() {
    return word_path;
}

const uint8_t* stored_catalogue() {
    return saved_catalogue;
}

bool open_file_sizes(int64_t& word_size, int64_t& text_size) {
    struct stat st {};
    if (word_fd < 0 || fstat(word_fd, &st) != 0) return false;
    word_size = st.st_size;
    text_size = -1;
    if (text_fd >= 0 && fstat(text_fd, &st) == 0) text_size = st.st_size;
    return true;
}

bool sync_dictionary_files() {
    bool ok = word_fd >= 0 && fsync(word_fd) == 0;
    if (text_fd >= 0) ok = fsync(text_fd) == 0 && ok;
    return ok;
}
