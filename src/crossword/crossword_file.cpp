/*
 * Converts the crossword in memory to the bytes of a .CRS file and back. Saving goes from
 * current_crossword through encode_crossword to write_crossword_file_checked. Loading goes from
 * read_crossword_file through decode_crossword, and the caller then passes the result to
 * install_crossword, the one function here that changes the program's own grid, slots and fill
 * state. The bytes carry no field tags, so encoder and decoder must visit the fields in the same
 * order, and crossword_file_size must agree with both.
 */
#include "crossword/crossword_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/output_files.h"

namespace {

// A crossword file is never larger than this: 62 slots of 13 letters.
constexpr size_t LARGEST_FILE = 641 + 18 * MAX_SLOTS + 6 * MAX_SLOTS * MAX_WORD_LENGTH;

// Numbers go out low byte first whatever the machine's own order: 300 (0x012C) becomes 2C 01, and
// -1 becomes FF FF.
struct Writer {
    std::vector<uint8_t>& out;
    void byte(uint8_t b) { out.push_back(b); }
    void i16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
};

// Once a read runs past the end, ok stays false and later reads give 0. A caller can therefore
// read a whole group of fields and test ok once, but must do so before trusting the zeros.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    uint8_t byte() {
        if (left < 1) {
            ok = false;
            return 0;
        }
        --left;
        return *p++;
    }
    int16_t i16() {
        if (left < 2) {
            ok = false;
            // Drops a lone last byte, so that a later byte() fails too instead of returning half
            // of a number.
            left = 0;
            return 0;
        }
        const auto v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        left -= 2;
        return static_cast<int16_t>(v);
    }
};

// Clamped to 0..MAX_SLOTS, because the result bounds the encoder's loops over the slot arrays.
int16_t slot_count_of(const SlotTable& t) {
    if (t.slot_count < 0) return 0;
    return t.slot_count > MAX_SLOTS ? MAX_SLOTS : t.slot_count;
}

int16_t length_of(const SlotTable& t, int s) {
    const int16_t n = t.length[s];
    if (n < 0) return 0;
    return n > MAX_WORD_LENGTH ? MAX_WORD_LENGTH : n;
}

} // namespace

// Checks that every entry is a real slot and that no slot appears twice, within one list or across
// the three: placed {0, 2} with pending {2} fails on the second 2. A slot that is in none of the
// lists is accepted.
bool fill_lists_valid(const FillState& f, int16_t slot_count) {
    if (slot_count < 0 || slot_count > MAX_SLOTS) return false;
    bool listed[MAX_SLOTS] = {};
    const struct {
        const int16_t* list;
        int16_t count;
    } lists[] = {{f.placed_list, f.placed_count},
                 {f.pending_list, f.pending_count},
                 {f.set_aside_list, f.set_aside_count}};
    for (const auto& l : lists) {
        // Comes before the entries are read, as the count bounds the index into the list.
        if (l.count < 0 || l.count > slot_count) return false;
        for (int i = 0; i < l.count; ++i) {
            const int16_t s = l.list[i];
            // A slot listed twice would be filled twice and another never.
            if (s < 0 || s >= slot_count || listed[s]) return false;
            listed[s] = true;
        }
    }
    return true;
}

Crossword current_crossword() {
    return Crossword{grid, slot_table, fill_state};
}

void install_crossword(const Crossword& c) {
    // The file holds no grid number, so the present one is kept aside while c.grid overwrites the
    // rest.
    const int16_t number = grid.grid_number;
    grid = c.grid;
    grid.grid_number = number;
    grid.grid_source = GRID_FROM_CROSSWORD;
    slot_table = c.slot_table;
    fill_state = c.fill_state;
    // pick_word counts how often a slot gets the same word again. Counts left from the previous
    // crossword would trip its REPEAT_LIMIT too early.
    for (uint8_t& r : repeat_count) r = 0;
}

// Each slot takes 18 bytes in the arrays and each letter 6 in the records; the rest is fixed. Two
// slots of 5 and 4 letters give 641 + 36 + 54 = 731. A new field changes this sum and
// LARGEST_FILE.
size_t crossword_file_size(const SlotTable& t) {
    const int16_t n = slot_count_of(t);
    size_t letters = 0;
    for (int s = 0; s < n; ++s) letters += static_cast<size_t>(length_of(t, s));
    return 641 + 18 * static_cast<size_t>(n) + 6 * letters;
}

std::vector<uint8_t> encode_crossword(const Crossword& c) {
    const SlotTable& t = c.slot_table;
    const FillState& f = c.fill_state;
    const int16_t n = slot_count_of(t);
    std::vector<uint8_t> bytes;
    bytes.reserve(crossword_file_size(t));
    Writer w{bytes};
    for (int i = 0; i < CROSSWORD_MAGIC_SIZE; ++i) w.byte(static_cast<uint8_t>(CROSSWORD_MAGIC[i]));
    for (uint8_t cell : c.grid.cells) w.byte(cell);
    for (int16_t width : c.grid.row_width) w.i16(width);
    w.i16(c.grid.row_count);
    w.i16(c.grid.origin_x);
    w.i16(c.grid.origin_y);
    w.i16(n);
    w.i16(f.placed_count);
    w.i16(f.pending_count);
    w.i16(f.set_aside_count);
    for (int s = 0; s < n; ++s) w.i16(t.length[s]);
    for (int s = 0; s < n; ++s) w.i16(t.crossing_count[s]);
    for (int s = 0; s < n; ++s) w.i16(t.row[s]);
    for (int s = 0; s < n; ++s) w.i16(t.column[s]);
    for (int s = 0; s < n; ++s) w.byte(t.direction[s]);
    for (int s = 0; s < n; ++s) w.i16(t.weight[s]);
    for (int s = 0; s < n; ++s) w.byte(t.has_adjacent_crossings[s]);
    // Each list is written n entries long whatever its count, so the file's size depends on the
    // slots alone. The counts written earlier tell which entries are in use.
    for (int s = 0; s < n; ++s) w.i16(f.placed_list[s]);
    for (int s = 0; s < n; ++s) w.i16(f.pending_list[s]);
    for (int s = 0; s < n; ++s) w.i16(f.set_aside_list[s]);
    for (int s = 0; s < n; ++s) {
        // pattern and fixed_letters are indexed by letter position, crossing_position and
        // crossing_slot by crossing number. They can share a record because a slot has no more
        // crossings than letters, which decode_crossword enforces.
        for (int k = 0; k < length_of(t, s); ++k) {
            w.byte(t.pattern[k][s]);
            w.i16(t.crossing_position[k][s]);
            w.i16(t.crossing_slot[k][s]);
            w.byte(t.fixed_letters[k][s]);
        }
    }
    return bytes;
}

CrosswordRead decode_crossword(const uint8_t* bytes, size_t size, Crossword& out) {
    if (size < static_cast<size_t>(CROSSWORD_MAGIC_SIZE) ||
        std::memcmp(bytes, CROSSWORD_MAGIC, CROSSWORD_MAGIC_SIZE) != 0)
        return CrosswordRead::WRONG_MAGIC;
    // A scratch model: the caller's is written only when everything is valid.
    Crossword c{};
    // Grid fields that the file does not hold keep their present values.
    c.grid = grid;
    SlotTable& t = c.slot_table;
    FillState& f = c.fill_state;
    Reader r{bytes + CROSSWORD_MAGIC_SIZE, size - CROSSWORD_MAGIC_SIZE};
    for (uint8_t& cell : c.grid.cells) cell = r.byte();
    for (int16_t& width : c.grid.row_width) width = r.i16();
    c.grid.row_count = r.i16();
    c.grid.origin_x = r.i16();
    c.grid.origin_y = r.i16();
    const int16_t n = r.i16();
    f.placed_count = r.i16();
    f.pending_count = r.i16();
    f.set_aside_count = r.i16();
    // Missing fields read as 0 and would pass the range checks, so r.ok is tested as well. n must
    // be in range before it bounds the loops below.
    if (!r.ok || n < 0 || n > MAX_SLOTS) return CrosswordRead::DAMAGED;
    if (c.grid.row_count < 0 || c.grid.row_count > MAX_ROWS) return CrosswordRead::DAMAGED;
    for (int16_t width : c.grid.row_width)
        if (width < 0 || width > MAX_COLUMNS) return CrosswordRead::DAMAGED;
    for (int16_t count : {f.placed_count, f.pending_count, f.set_aside_count})
        if (count < 0 || count > n) return CrosswordRead::DAMAGED;
    t.slot_count = n;
    for (int s = 0; s < n; ++s) t.length[s] = r.i16();
    for (int s = 0; s < n; ++s) t.crossing_count[s] = r.i16();
    for (int s = 0; s < n; ++s) t.row[s] = r.i16();
    for (int s = 0; s < n; ++s) t.column[s] = r.i16();
    for (int s = 0; s < n; ++s) t.direction[s] = r.byte();
    for (int s = 0; s < n; ++s) t.weight[s] = r.i16();
    for (int s = 0; s < n; ++s) t.has_adjacent_crossings[s] = r.byte();
    for (int s = 0; s < n; ++s) f.placed_list[s] = r.i16();
    for (int s = 0; s < n; ++s) f.pending_list[s] = r.i16();
    for (int s = 0; s < n; ++s) f.set_aside_list[s] = r.i16();
    if (!r.ok) return CrosswordRead::DAMAGED;
    for (int s = 0; s < n; ++s) {
        // The length is checked before the slot's records are read, as it sets how many there are
        // and bounds k.
        if (t.length[s] < MIN_WORD_LENGTH || t.length[s] > MAX_WORD_LENGTH)
            return CrosswordRead::DAMAGED;
        if (t.crossing_count[s] < 0 || t.crossing_count[s] > t.length[s])
            return CrosswordRead::DAMAGED;
        if (t.direction[s] > DOWN) return CrosswordRead::DAMAGED;
        if (t.row[s] < 0 || t.row[s] >= MAX_ROWS || t.column[s] < 0 || t.column[s] >= MAX_COLUMNS)
            return CrosswordRead::DAMAGED;
        // One past the slot's last cell: 5 letters across from column 10 cover 10 to 14, so end is
        // 15 and may equal MAX_COLUMNS but not exceed it.
        const int end = (t.direction[s] == ACROSS ? t.column[s] : t.row[s]) + t.length[s];
        if (end > (t.direction[s] == ACROSS ? MAX_COLUMNS : MAX_ROWS))
            return CrosswordRead::DAMAGED;
        for (int k = 0; k < t.length[s]; ++k) {
            t.pattern[k][s] = r.byte();
            t.crossing_position[k][s] = r.i16();
            t.crossing_slot[k][s] = r.i16();
            t.fixed_letters[k][s] = r.byte();
        }
        if (!r.ok) return CrosswordRead::DAMAGED;
        // The fill follows these: they must name real positions and slots.
        for (int j = 0; j < t.crossing_count[s]; ++j) {
            // The crossed slot may come later in the file, so its number is compared with n and
            // not with the slots read so far.
            const int16_t p = t.crossing_position[j][s], o = t.crossing_slot[j][s];
            if (p < 0 || p >= t.length[s] || o < 0 || o >= n) return CrosswordRead::DAMAGED;
        }
    }
    if (!fill_lists_valid(f, n)) return CrosswordRead::DAMAGED;
    // Bytes after the records (padding a transfer added) are no part of the crossword.
    c.grid.grid_source = GRID_FROM_CROSSWORD;
    out = c;
    return CrosswordRead::OK;
}

CrosswordRead read_crossword_file(const std::string& path, Crossword& out) {
    const std::string name = resolve_file_name(path);
    // A file that is there but cannot be opened gives OPEN_FAILED below, so the user gets a
    // different message.
    if (::access(name.c_str(), F_OK) != 0) return CrosswordRead::NO_FILE;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return CrosswordRead::OPEN_FAILED;
    // What follows the largest crossword is never looked at.
    std::vector<uint8_t> bytes(LARGEST_FILE);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    // A short count is normal at the end of a file. Only ferror tells a read error apart, and it
    // must be asked before fclose ends the stream.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return CrosswordRead::OPEN_FAILED;
    return decode_crossword(bytes.data(), got, out);
}

CrosswordWrite write_crossword_file_checked(const std::string& path, const Crossword& c) {
    const std::vector<uint8_t> bytes = encode_crossword(c);
    switch (write_output_file(resolve_file_name(path), bytes.data(), bytes.size())) {
    case OutputWrite::OK: return CrosswordWrite::OK;
    case OutputWrite::CREATE_FAILED: return CrosswordWrite::CREATE_FAILED;
    // Leaves the switch for the return below, which also covers a value not listed here.
    case OutputWrite::WRITE_FAILED: break;
    }
    return CrosswordWrite::WRITE_FAILED;
}

bool write_crossword_file(const std::string& path, const Crossword& c) {
    return write_crossword_file_checked(path, c) == CrosswordWrite::OK;
}

// Only a regular file counts: a folder of that name gives false, and check_crossword_magic then
// reports NO_FILE.
bool crossword_file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(resolve_file_name(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CrosswordRead check_crossword_magic(const std::string& path) {
    if (!crossword_file_exists(path)) return CrosswordRead::NO_FILE;
    FILE* f = std::fopen(resolve_file_name(path).c_str(), "rb");
    if (!f) return CrosswordRead::OPEN_FAILED;
    // Byte by byte: a file shorter than the magic is no crossword either.
    CrosswordRead result = CrosswordRead::OK;
    for (int i = 0; i < CROSSWORD_MAGIC_SIZE; ++i) {
        // fgetc returns a negative EOF at the end, which equals no unsigned char, so a short file
        // ends as WRONG_MAGIC.
        if (std::fgetc(f) != static_cast<unsigned char>(CROSSWORD_MAGIC[i])) {
            result = CrosswordRead::WRONG_MAGIC;
            break;
        }
    }
    std::fclose(f);
    return result;
}

// False covers a file that was not there as well as one that could not be removed.
bool delete_crossword_file(const std::string& path) {
    return ::unlink(resolve_file_name(path).c_str()) == 0;
}
