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
