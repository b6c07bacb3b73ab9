#pragma once
// The .CRS file: "Crswrd", then the grid, the slot table and the fill lists,
// little-endian, field by field. This unit has no screen; the menu's dialogues
// (save, load, delete) and the tools sit on top of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "grids/grid.h"
#include "grids/slots.h"

inline constexpr char CROSSWORD_MAGIC[] = "Crswrd";
inline constexpr int CROSSWORD_MAGIC_SIZE = 6;
inline constexpr char CROSSWORD_EXTENSION[] = ".CRS";

// The saved form of the grid, its slot table and the fill lists. grid_number
// is not in the file; grid_source is GRID_FROM_CROSSWORD after a read.
struct Crossword {
    Grid grid;
    SlotTable slot_table;
    FillState fill_state;
};

// The crossword in memory now (grid, slot_table, fill_state).
Crossword current_crossword();
// Replaces the model in memory with c and marks it GRID_FROM_CROSSWORD.
void install_crossword(const Crossword& c);

// 641 + 18 N + 6 T bytes for N slots of total length T.
size_t crossword_file_size(const SlotTable& t);

std::vector<uint8_t> encode_crossword(const Crossword& c);

enum class CrosswordRead : uint8_t {
    OK,
    NO_FILE,     // nothing of that name
    OPEN_FAILED, // exists but cannot be read
    WRONG_MAGIC, // the first 6 bytes are not "Crswrd"
    DAMAGED,     // short, beyond the model's limits, or its lists inconsistent
};

// The fill's lists as the fill keeps them: every count within the slot count,
// every entry a slot, and no slot twice in a list or in two lists. The
// program and every tool take a crossword only when this holds.
bool fill_lists_valid(const FillState& f, int16_t slot_count);

// Decodes a file. Only on OK is out written; it holds a model within the
// limits (N <= 62, lengths 3..13, rows <= 23, widths <= 25) whose lists pass
// fill_lists_valid. Bytes after the records are ignored.
CrosswordRead decode_crossword(const uint8_t* bytes, size_t size, Crossword& out);

// Reads path (found case-insensitively, as typed names are) into out.
CrosswordRead read_crossword_file(const std::string& path, Crossword& out);

// Writes c to path (through a link, to the file it names, keeping its mode)
// by the one write path, so a crash or a full disk never leaves half a
// crossword where a good one was. False on any failure, with nothing left
// behind but the old file.
bool write_crossword_file(const std::string& path, const Crossword& c);

enum class CrosswordWrite : uint8_t { OK, CREATE_FAILED, WRITE_FAILED };
// write_crossword_file, telling a file that cannot be created from a failed write.
CrosswordWrite write_crossword_file_checked(const std::string& path, const Crossword& c);

// A file of that name (found as typed names are) exists.
bool crossword_file_exists(const std::string& path);
// Whether path begins with the magic: OK, NO_FILE, OPEN_FAILED or WRONG_MAGIC.
CrosswordRead check_crossword_magic(const std::string& path);
bool delete_crossword_file(const std::string& path);
