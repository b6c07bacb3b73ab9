#pragma once
// Texts of the start-up screen and the main menu, typed on a Latin keyboard
// and shown through the program's own Cyrillic glyphs.

inline constexpr const char MAIN_MENU_HOT_KEYS[] = "12340";
inline constexpr const char* MAIN_MENU_ITEMS[5] = {
    "1& Ckjdfhm  ", "2& Rhjccdjhl", "3& Hti/nrb  ", "4& Fh[bd    ", "0& Rjytw    ",
};
inline constexpr int MAIN_MENU_X = 16, MAIN_MENU_Y = 10;
inline constexpr int MAIN_MENU_FRAME = 15, MAIN_MENU_TEXT = 15, MAIN_MENU_FILL = 4;

// Asked before the program ends with a crossword that no file holds.
inline constexpr const char UNSAVED_CROSSWORD_QUESTION[] =
    "Rhjccdjhl yt cj[hfyty^ dsqnb ( ~Lf\\Ytn`";

inline constexpr const char F2_KEY_NAME[] = "F2";
inline constexpr const char F2_LEGEND[] = "- drk&\\dsrk& pder";

// " - %.  s": the digits of the longest clue go into the blanks at start.
inline constexpr const char CLUE_FORMAT_PATTERN[] = " - %.  s";
inline constexpr int LONGEST_CLUE = 63;

inline constexpr const char DEFAULT_DICTIONARY[] = "WORDS";
inline constexpr const char LIBRARY_FILE_NAME[] = "GRATING.NET";

// At the right end of the status line after a paste that left characters
// out (ones the field cannot show): «(пропущено N)».
inline constexpr const char PASTE_LEFT_OUT_NOTE[] = "~ghjgeotyj %zu`";
inline constexpr int PASTE_NOTE_RIGHT = 630;
