#pragma once
// Texts and tables of the composition: the composition menu, the fill screen,
// the word search, backtracking and the duplicate-clue check. Typed on a Latin
// keyboard and shown through the program's own Cyrillic glyphs.
#include <cstdint>

// ---- Composition menu ----

inline constexpr const char COMPOSITION_MENU_HOT_KEYS[] = "123450";
inline constexpr int COMPOSITION_MENU_COUNT = 6;
inline constexpr int COMPOSITION_ITEM_LENGTH = 25;
// The stored texts; the menu keeps its own copies, into which it writes the
// grid label and the on/off switches.
inline constexpr const char* COMPOSITION_MENU_ITEMS[COMPOSITION_MENU_COUNT] = {
    "1& Hti/nrf               ", "2& Dbpefkbpfwbz      DRK ", "3& Ifujdsq ht;bv    DSRK ",
    "4& Htlfrnbhjdfybt        ", "5& Cjcnfdktybt rhjccdjhlf", "0& Ds[jl                 ",
};
inline constexpr int COMPOSITION_MENU_X = 70, COMPOSITION_MENU_Y = 37;
inline constexpr int COMPOSITION_MENU_FRAME = 15, COMPOSITION_MENU_TEXT = 15,
                     COMPOSITION_MENU_FILL = 1;

// Columns of the grid label in the first item; the label ends the text.
inline constexpr int GRID_LABEL_FIRST = 17, GRID_LABEL_LAST = 23;
inline constexpr const char GENERATOR_LABEL[] = "DFHBFYN"; // from GRID_LABEL_FIRST
inline constexpr const char CROSSWORD_LABEL[] = "FH{BD";   // from column 19
inline constexpr int CROSSWORD_LABEL_COLUMN = 19;
// Columns of the on/off switch in the second and third items.
inline constexpr int SWITCH_COLUMN = 20;
inline constexpr const char SWITCH_ON[] = " D";
inline constexpr const char SWITCH_OFF[] = "DS";

inline constexpr const char GRID_NUMBER_PROMPT[] = "Hti/nrf (";
// An empty answer moves to the next grid, but not beyond this one.
inline constexpr int16_t LAST_STEPPED_GRID = 998;

// ---- Fill screen ----

inline constexpr const char FILL_PANEL_HEADING[] = "    PFGJKYTYJ";
// Percentage, placed slots, all slots.
inline constexpr const char PROGRESS_FORMAT[] = " %3d)  ~ %2d bp %2d `";
inline constexpr int PROGRESS_X = 11, PROGRESS_Y = 314;

inline constexpr const char FILL_KEYS_ROM[] = "F1          F2         F3                   ESC";
inline constexpr const char FILL_F1_LEGEND[] = "- gfepf^";
inline constexpr const char FILL_F2_LEGEND[] = "- pder^";
inline constexpr const char FILL_F3_LEGEND[] = "- ifujdsq ht;bv^";
inline constexpr const char FILL_ESC_LEGEND[] = "- ds[jl d vty.&";
inline constexpr int FILL_F1_LEGEND_X = 34, FILL_F2_LEGEND_X = 130, FILL_F3_LEGEND_X = 218,
                     FILL_ESC_LEGEND_X = 394;

inline constexpr const char COMPLETION_TEXT[] = "UJNJDJ !";
inline constexpr const char COMPLETION_BLANKS[] = "        ";
inline constexpr uint32_t COMPLETION_SHOWN_MS = 300, COMPLETION_HIDDEN_MS = 200;

// ---- Word search ----

inline constexpr const char EMPTY_SECTION_FORMAT[] = "%d-q hfpltk ckjdfhz gecn !";
inline constexpr const char FEW_WORDS_TEXT[] = "D ckjdfht vfkj ckjd";
inline constexpr int FEW_WORDS_PATTERN_X = 170;
inline constexpr const char ONLY_WORD_FORMAT[] = "!   %s tlbycndtyyjt (";
inline constexpr const char NO_WORD_FOR_LETTERS_TEXT[] =
    "D ckjdfht ytn ckjdf c pflfyyjq abrcbhjdfyyjq vfcrjq&";
inline constexpr const char ONLY_WORD_IN_USE_FORMAT[] =
    "Lkz lfyyjq abrcbhjdfyyjq vfcrb ckjdj %s - tlbycndtyyjt d ckjdfht&";
inline constexpr const char ALREADY_IN_CROSSWORD_TEXT[] = "Yj jyj e;t tcnm d rhjccdjhlt&";
inline constexpr const char DEAD_END_ADVICE_TEXT[] =
    "Ljgjkybnt ckjdfhm bkb jnhtlfrnbheqnt rhjccdjhl&";

// The log of patterns without a word, in the left panel.
inline constexpr const char LOG_HEADING[] = "YT YFQLTYJ D CKJDFHT";
inline constexpr const char LOG_ENTRY_FORMAT[] = "%5u& %s";
inline constexpr const char LOG_LINE_BLANKS[] = "                    ";

// ---- Backtracking ----

// Rule B empties the crossing whose shared letter comes first here.
inline constexpr char LETTER_ORDER[33] = {'}', 'I', '"', 'A', '?', 'O', '>', ':', 'W', '{', 'Q',
                                          'X', 'M', 'U', 'E', 'P', '<', 'S', 'Z', 'L', 'R', 'K',
                                          'D', 'V', 'B', 'G', 'T', 'C', 'H', 'N', 'F', 'Y', 'J'};

// ---- Duplicate-clue check ----

inline constexpr const char CHECKING_TEXT[] = "GHJDTHRF&&&";
inline constexpr const char SIMILAR_CLUES_TEXT[] = "Gj[j;bt jghtltktybz&&&";
inline constexpr const char SAME_CLUES_FORMAT[] = "LDF:LS - %.57s";

// Words of a clue that hold one of these say nothing about its meaning.
inline constexpr const char* SKIP_FRAGMENTS[7] = {"crbq",  "Jl",    "Gthd",  "Rhegy",
                                                  "Bpdtc", "Dtkbr", "Jcyjdy"};
// Words that hold one of these never make two clues similar.
inline constexpr const char* VETO_FRAGMENTS[3] = {"Ghtlv", "Xfcnm", "Cjhn"};

// ---- Clue of a slot (shared with the clue lists) ----

inline constexpr const char SLOT_NOT_FILLED_TEXT[] = "YT JGHTLTKTYJ&";
inline constexpr const char WORD_NOT_IN_DICTIONARY_TEXT[] = "YTN D CKJDFHT&";

// ---- Strong fill ----

// «Заполнения нет: для 12 по горизонтали (-----) не хватает слов.» with the
// number, the direction and the pattern of the slot left without a word.
inline constexpr const char STRONG_NO_FILL_FORMAT[] =
    "Pfgjkytybz ytn%% lkz %d %s ~%s` yt [dfnftn ckjd&";
inline constexpr const char STRONG_ACROSS[] = "gj ujhbpjynfkb"; // «по горизонтали»
inline constexpr const char STRONG_DOWN[] = "gj dthnbrfkb";     // «по вертикали»
