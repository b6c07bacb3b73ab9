#pragma once
// Texts of the dictionary files dialogue, the dictionary menu, adding words
// and the mask search, typed on a Latin keyboard and shown through the
// program's own Cyrillic glyphs.

// Opening and creating
inline constexpr const char DICTIONARY_NAME_PROMPT[] = "Bvz ckjdfhz (";
inline constexpr const char DICTIONARY_OPEN_FAILED[] = "Jib,rf jnrhsnbz ckjdfhz !";
inline constexpr const char NOT_A_DICTIONARY[] = "\"nj yt ckjdfhm !";
inline constexpr const char CATALOGUE_READ_FAILED[] = "Jib,rf xntybz rfnfkjuf ckjdfhz !";
inline constexpr const char CATALOGUE_WRITE_FAILED[] = "Jib,rf pfgbcb rfnfkjuf ckjdfhz !";
inline constexpr const char TEXT_FILE_MISSING_QUESTION[] =
    "Jncencnde.n jghtltktybz& Ye b [hty c ybvb ( ~Lf\\Ytn`";
inline constexpr const char CREATE_DICTIONARY_QUESTION[] =
    "Nfrjuj ckjdfhz ytn^ cjplfnm ( ~Lf\\Ytn`";
inline constexpr const char DICTIONARY_CREATE_FAILED[] = "Jib,rf cjplfybz ckjdfhz !";
// "Словарь занят другой программой !": another program has it open.
inline constexpr const char DICTIONARY_IN_USE[] = "Ckjdfhm pfyzn lheujq ghjuhfvvjq !";
inline constexpr const char SECTION_SIZE_PROMPT[] = "Vfrcbvfkmyjt rjkbxtcndj %d-,erdtyys[ ckjd (";
inline constexpr const char TOTAL_TOO_LARGE[] =
    "Eds^ cevvfhyjt rjkbxtcndj ckjd d ckjdfht yt vj;tn ghtdsifnm 65500&";
inline constexpr const char NO_ROOM_FOR_TEXTS_QUESTION[] =
    "Ytn vtcnf lkz jghtltktybq& Ye b [hty c ybvb ( ~Lf\\Ytn`";

// Record failures
inline constexpr const char WORD_READ_FAILED[] = "Jib,rf xntybz ckjdfhz !";
inline constexpr const char WORD_WRITE_FAILED[] = "Jib,rf pfgbcb d ckjdfhm !";
inline constexpr const char CLUE_READ_FAILED[] = "Jib,rf xntybz jghtltktybz !";
inline constexpr const char CLUE_WRITE_FAILED[] = "Jib,rf pfgbcb jghtltktybz !";

// Dictionary menu
inline constexpr const char DICTIONARY_MENU_HOT_KEYS[] = "1234567890";
inline constexpr const char* DICTIONARY_MENU_ITEMS[10] = {
    "1& Ddjl yjds[ ckjd ", "2& Gjbcr gj vfcrt  ", "3& Gjbcr gj j,hfpfv", "4& Elfktybt ckjdf  ",
    "5& Rfnfkju ckjdfhz ", "6& Dsdjl ckjdfhz   ", "7& Cvtyf ckjdfhz   ", "8& Rjgbhjdfybt     ",
    "9& @Xbcnrf@        ", "0& Ds[jl           ",
};
inline constexpr int DICTIONARY_MENU_X = 62, DICTIONARY_MENU_Y = 24;
inline constexpr int DICTIONARY_MENU_FRAME = 15, DICTIONARY_MENU_TEXT = 15,
                     DICTIONARY_MENU_FILL = 8;

// Adding words
inline constexpr const char WORD_PROMPT[] = "Ckjdj (";
inline constexpr const char SECTION_FULL[] = "Ytn vtcnf d hfpltkt %d-,ertyys[ ckjd&";
inline constexpr const char CLUE_PROMPT[] = "Jghtltktybt (";

// Mask search and the paged list
inline constexpr const char MASK_PROMPT[] = "Vfcrf (";
inline constexpr const char NO_SUCH_WORDS[] = "Ytn nfrb[ ckjd&";
inline constexpr const char PAGE_END_KEY[] = "ESC ";
inline constexpr const char PAGE_END_HINT[] = "- ds[jl d vty.^ GHJ<TK - ghjljk;tybt&";

// «Чужой журнал отложен !»: a journal beside the word file was written for
// other files (a backup put back); it was renamed and not applied.
inline constexpr const char JOURNAL_SET_ASIDE[] = "Xe;jq ;ehyfk jnkj;ty !";
