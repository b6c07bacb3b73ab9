#pragma once
// Texts and tables of the crossword menu: files, catalogue, grid outputs,
// hardcopy and the lists. Typed on a Latin keyboard and shown through the
// program's own Cyrillic glyphs.
#include <cstdint>

// ---- Crossword menu ----

inline constexpr const char CROSSWORD_MENU_HOT_KEYS[] = "1234567890";
inline constexpr int CROSSWORD_MENU_COUNT = 10;
inline constexpr int CROSSWORD_ITEM_LENGTH = 28;
// The stored texts; the menu keeps its own copies and writes the device label into them.
inline constexpr const char* CROSSWORD_MENU_ITEMS[CROSSWORD_MENU_COUNT] = {
    "1& Xntybt  dfhbfynf         ", "2& Pfgbcm  dfhbfynf         ", "3& Elfktybt dfhbfynf        ",
    "4& Rfnfkju dfhbfynjd        ", "5& Dsdjl    -   yf LBCGKTQ  ", "6&          - gecnjq hti/nrb",
    "7&          - gjkyjq hti/nrb", "8&          - jghtltktybq   ", "9&          - jndtnjd       ",
    "0& Ds[jl                    ",
};
inline constexpr int CROSSWORD_MENU_X = 86, CROSSWORD_MENU_Y = 63;
inline constexpr int CROSSWORD_MENU_FRAME = 15, CROSSWORD_MENU_TEXT = 15, CROSSWORD_MENU_FILL = 0;
// Columns of the output device's label in the fifth item.
inline constexpr int DEVICE_LABEL_COLUMN = 19;
inline constexpr const char DEVICE_SCREEN_LABEL[] = "LBCGKTQ";
inline constexpr const char DEVICE_PRINTER_LABEL[] = "GHBYNTH";

// ---- Crossword files ----

inline constexpr const char CROSSWORD_NAME_PROMPT[] = "Bvz dfhbfynf (";
inline constexpr const char CRS_NOTHING_TO_SAVE_TEXT[] = "Ytn dfhbfynf lkz pfgbcb !";
inline constexpr const char CRS_OVERWRITE_QUESTION[] =
    "Nfrjq dfhbfyn e;t tcnm^ pfnthtnm ( ~Lf\\Ytn`";
inline constexpr const char CRS_CREATE_FAILED_TEXT[] = "Jib,rf cjplfybz dfhbfynf !";
inline constexpr const char CRS_WRITE_FAILED_TEXT[] = "Jib,rf pfgbcb dfhbfynf !";
inline constexpr const char NO_SUCH_CROSSWORD_TEXT[] = "Nfrjuj dfhbfynf ytn !";
inline constexpr const char CRS_READ_FAILED_TEXT[] = "Jib,rf xntybz dfhbfynf !";
inline constexpr const char NOT_A_CROSSWORD_TEXT[] = "\"nj yt dfhbfyn !";
// The end-of-save sweep and the rising sweep after a delete.
inline constexpr uint32_t SAVE_SWEEP_FROM_HZ = 4200, SAVE_SWEEP_TO_HZ = 4000;
inline constexpr uint32_t DELETE_SWEEP_FROM_HZ = 2001, DELETE_SWEEP_TO_HZ = 4000;

// ---- Catalogue ----

inline constexpr const char CROSSWORD_PATTERN[] = "*.CRS";
inline constexpr const char NO_CROSSWORDS_TEXT[] = "D ntreotq lbhtrnjhbb ytn dfhbfynjd !";
inline constexpr const char CRS_CATALOGUE_HEADING[] = "R F N F K J U   D F H B F Y N J D";
inline constexpr int CRS_CATALOGUE_HEADING_X = 184, CRS_CATALOGUE_HEADING_Y = 10;
inline constexpr int CRS_CATALOGUE_FIRST_ROW = 3, CRS_CATALOGUE_END_ROW = 31;
inline constexpr int CRS_CATALOGUE_FIRST_X = 20, CRS_CATALOGUE_COLUMN_STEP = 80,
                     CRS_CATALOGUE_LAST_X = 500;

// ---- Page ends and the hardcopy ----

inline constexpr const char CRS_ESC_KEY_NAME[] = "ESC "; // drawn with the ROM font
inline constexpr const char CRS_PAGE_END_HINT[] = "- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&";
inline constexpr int CRS_PAGE_END_HINT_X = 42;
inline constexpr const char CRS_PRINTING_TEXT[] = "Gtxfnm !";
inline constexpr const char CRS_PRINTING_ESC_LEGEND[] = "- ds[jl d vty.&";
inline constexpr int CRS_PRINTING_ESC_X = 90, CRS_PRINTING_ESC_LEGEND_X = 122;
// The printer target could not take the hardcopy.
inline constexpr const char PRINTER_FAILED_TEXT[] = "Jib,rf gtxfnb !";

// ---- Grid outputs ----

inline constexpr const char CRS_NOTHING_TO_OUTPUT_TEXT[] = "Ytn dfhbfynf lkz dsdjlf !";
// The maker mark: its notice, with the year, beside a small framed box.
inline constexpr const char MAKER_NOTICE_FORMAT[] = "Rhjccdjhl cjcnfdkty d %d u&";
inline constexpr int MAKER_MARK_X = 12, MAKER_MARK_Y = 310;
inline constexpr int MAKER_NOTICE_X = 28, MAKER_NOTICE_Y = 311;

// ---- Lists of word texts and answers ----

inline constexpr const char CRS_NO_CLUE_TEXTS_TEXT[] = "D 'njv ckjdfht ytn jghtltktybq !";
inline constexpr const char CLUES_ACROSS_HEADING[] = "GJ UJHBPJYNFKB%%";
inline constexpr const char CLUES_DOWN_HEADING[] = "GJ DTHNBRFKB%%";
inline constexpr const char ANSWERS_ACROSS_HEADING[] = "Gj ujhbpjynfkb%%";
inline constexpr const char ANSWERS_DOWN_HEADING[] = "Gj dthnbrfkb%%";
