// The text file of the pair: attaching it, and its records.
#include "dictionary/open_pair.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "shell/letters.h"

using namespace open_pair;

namespace open_pair {

namespace {

bool text_busy = false;
// A reader of a dictionary beside a journal that belongs to it sees the
// files as the journal would leave them: the word writes are in the image,
// the text writes here (whole records by offset), and nothing is written.
std::vector<JournalWrite> pending_text_writes; // until the text file is attached
std::unordered_map<uint32_t, ClueRecord> text_overlay;

} // namespace

void hold_text_writes(std::vector<JournalWrite>& writes) {
    for (JournalWrite& w : writes)
        if (w.to_text_file) pending_text_writes.push_back(std::move(w));
}

void forget_text_writes() {
    text_overlay.clear();
    pending_text_writes.clear();
}

} // namespace open_pair

bool attach_text_file() {
    text_busy = false;
    const int lock = read_only ? LOCK_SH : LOCK_EX;
    // Without flock the word file's lock file holds the pair.
    bool unsupported = false;
    int fd = open_locked(resolve_file_name(text_path), read_only ? O_RDONLY : O_RDWR, lock,
                         &text_busy, &unsupported);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    detach_text_file();
    text_fd = fd;
    dictionary.has_clues = true;
    text_overlay.clear();
    for (const JournalWrite& w : pending_text_writes) {
        auto it = text_overlay.find(w.offset);
        if (it == text_overlay.end()) {
            ClueRecord r{};
            if (!read_upto(text_fd, r.text, sizeof r.text, w.offset)) {
                detach_text_file();
                return false;
            }
            it = text_overlay.emplace(w.offset, r).first;
        }
        std::memcpy(it->second.text, w.bytes.data(), std::min(w.bytes.size(), sizeof(ClueRecord)));
    }
    return true;
}

bool text_file_in_use() {
    return text_busy;
}

void detach_text_file() {
    close_fd(text_fd);
    dictionary.has_clues = false;
}

const char* read_clue(int s, int32_t i) {
    text_buffer[0] = 0;
    if (text_fd < 0 || s < 0 || s >= SECTION_COUNT || i < 0) return text_buffer;
    const int32_t at = text_position(s, i);
    const auto changed = text_overlay.find(static_cast<uint32_t>(at));
    if (changed != text_overlay.end()) {
        std::memcpy(text_buffer, changed->second.text, CLUE_RECORD_SIZE);
    } else if (!read_upto(text_fd, text_buffer, CLUE_RECORD_SIZE, at)) {
        text_buffer[0] = 0;
        fail(DictionaryFailure::CLUE_READ);
        return text_buffer;
    }
    text_buffer[CLUE_RECORD_SIZE - 1] = 0;
    // The first letter reads as a capital whatever case it was typed in.
    char* p = text_buffer;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p) {
        char c = normalise_letter(static_cast<unsigned char>(*p), false);
        if (c != 0) *p = c;
    }
    return text_buffer;
}

void write_clue(const char* text, int s, int32_t i) {
    if (text_fd < 0 || read_only || !valid_slot(s, i)) return;
    char record[CLUE_RECORD_SIZE];
    const size_t n = strnlen(text, CLUE_RECORD_SIZE - 1);
    std::memcpy(record, text, n);
    record[n] = 0;
    if (!write_all_at(text_fd, record, n + 1, text_position(s, i)))
        fail(DictionaryFailure::CLUE_WRITE);
}
