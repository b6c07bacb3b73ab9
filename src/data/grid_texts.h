#pragma once
// Texts of the grids: slot analysis, the grid library, its listing and browser,
// and the grid menu; typed on a Latin keyboard, shown through the own glyphs.

inline constexpr const char BAD_SLOT_LENGTH_TEXT[] = "Ckjdj ytcnfylfhnyjq lkbys !";

inline constexpr const char LIBRARY_FILE_MISSING_TEXT[] = "Ytn hti/njr !";
inline constexpr const char NO_LIBRARY_TEXT[] = "Ytn ,b,kbjntrb hti/njr !";
inline constexpr const char NO_SEPARATOR_TEXT[] =
    "Jncencndetn hfpltkbntkm @++++++++++@ d rfnfkjut hti/njr !";
inline constexpr const char NO_SUCH_GRID_FORMAT[] = "Hti/nrb %d ytn !";
inline constexpr const char BAD_GRID_SIZE_FORMAT[] =
    "Hfpvths hti/nrb ds[jlzn pf lbfgfpjy 1-%d&&1-%d !";
inline constexpr const char READ_ERROR_TEXT[] = "Jib,rf xntybz !";
inline constexpr const char GRID_TOO_LARGE_TEXT[] = "Jib,rf d hti/nrt !";

inline constexpr const char LIBRARY_SEPARATOR[] = "+++";

inline constexpr const char CATALOGUE_HEADING[] = "R F N F K J U   H T I ? N J R";
inline constexpr const char CATALOGUE_LINE_FORMAT[] = "%.78s";
inline constexpr const char CATALOGUE_FOOT[] = "Yjvth hti/nrb - Hfpvth gj { && Hfpvth gj E";
inline constexpr const char CATALOGUE_ESC_KEY[] = "ESC ";
inline constexpr const char CATALOGUE_ESC_LEGEND[] = "- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&";

inline constexpr const char BROWSE_PROMPT[] = "Hti/nrf (";
inline constexpr const char BROWSE_NUMBER_FORMAT[] = "Hti/nrf %d&";
inline constexpr const char BROWSE_SIZE_FORMAT[] = "Hfpvths %d [ %d&";

inline constexpr const char GRID_MENU_HOT_KEYS[] = "1230";
inline constexpr const char* GRID_MENU_ITEMS[4] = {
    "1& Utythfwbz hti/nrb  ",
    "2& Ghjcvjnh ,b,kbjntrb",
    "3& Rfnfkju ,b,kbjntrb ",
    "0& Ds[jl              ",
};
inline constexpr int GRID_MENU_X = 78, GRID_MENU_Y = 50;
inline constexpr int GRID_MENU_FRAME = 15, GRID_MENU_TEXT = 15, GRID_MENU_FILL = 5;

// ---- Grid editor ----

inline constexpr const char EDITOR_KEYS_ROM[] = " F1             ESC";
inline constexpr int EDITOR_KEYS_X = 104;
inline constexpr const char EDITOR_LETTERS_LEGEND[] = "F&&Z - ddjl^";
inline constexpr const char EDITOR_F1_LEGEND[] = "- elfktybt^";
inline constexpr const char EDITOR_ESC_LEGEND[] = "- ds[jl d vty.&";
inline constexpr int EDITOR_F1_LEGEND_X = 136, EDITOR_ESC_LEGEND_X = 262;

// ---- Grid generator ----

inline constexpr const char GENERATOR_SIZE_PROMPT[] = "Hfpvths (";
inline constexpr const char GENERATOR_WORKING_TEXT[] = "Utythfwbz";
inline constexpr const char GENERATOR_PROGRESS_MARK[] = "&";
// Marks of the attempts stand at x = 82 + p, p = 8, 16, .. up to this.
inline constexpr int GENERATOR_PROGRESS_OFFSET = 82, GENERATOR_PROGRESS_LAST = 548;
// Width, height and the mark of relaxed crossings; then the number of slots.
inline constexpr const char GENERATOR_SIZE_FORMAT[] = "Hti/nrf %% %2d [ %2d%c";
inline constexpr const char GENERATOR_SLOTS_FORMAT[] = "   Ckjd %% %2d%c";
inline constexpr int GENERATOR_SUMMARY_X = 10, GENERATOR_SIZE_Y = 20, GENERATOR_SLOTS_Y = 40;
inline constexpr char GENERATOR_RELAXED_MARK = '&';

// The file a generated grid is written to, in the library's entry layout
// with two letters in place of the number.
inline constexpr const char NET_FILE_NAME[] = "NET";
inline constexpr const char NET_HEADER_FORMAT[] = "\nNN - %d && %d\n-------------\n";
inline constexpr const char NET_CELL_FORMAT[] = " %c";
