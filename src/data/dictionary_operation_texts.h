#pragma once
// Texts of the text search, deleting, the statistics, the listing, merging
// and sorting, typed on a Latin keyboard and shown through the program's own
// Cyrillic glyphs.

// Text search
inline constexpr const char NO_TEXTS_HERE[] = "D 'njv ckjdfht ytn jghtltktybq !";
inline constexpr const char QUERY_PROMPT[] = "J,hfps (";

// Deleting
inline constexpr const char WORD_NOT_FOUND[] = "Ckjdj %s yt yfqltyj&";

// Statistics
inline constexpr const char STATISTICS_HEADER[] =
    "HFPLTK  VFRCBVEV  DDTLTYJ  PFGJKYTYBT  GJCKTLYZZ HTLFRWBZ  GJCKTLYZZ @XBCNRF@";
inline constexpr const char STATISTICS_ROW[] =
    "  %2d     %5d    %5d     %3ld&%02ld )       %02d&%02d&%04d          %02d&%02d&%04d";
inline constexpr const char STATISTICS_TOTAL[] =
    "BNJUJ%%   %5u    %5u     %3lu&%02lu )       %02d&%02d&%04d          %02d&%02d&%04d";

// Listing
inline constexpr const char LISTING_PROMPT[] = "Hfpltk \\# ckjdf\\ (";
inline constexpr const char DICTIONARY_EMPTY[] = "Ckjdfhm gecn&";
inline constexpr const char SECTION_EMPTY[] = "Hfpltk %d gecnjq&";

// Merging
inline constexpr const char MERGE_PROMPT[] = "Jnrelf ~bvz ckjdfhz` (";
inline constexpr const char NO_SUCH_DICTIONARY[] = "Ytn nfrjuj ckjdfhz&";
// «Это тот же словарь !»: the source named is the open dictionary itself.
inline constexpr const char SAME_DICTIONARY[] = "\"nj njn ;t ckjdfhm !";
inline constexpr const char SECTION_OVERFLOW[] = "Gthtgjkytybt hfpltkf %d&";

// Sorting
inline constexpr const char SORT_PROMPT[] = "Hfpltk (";
inline constexpr const char SORT_ESCAPE_KEY[] = "ESC ";
inline constexpr const char SORT_ESCAPE_HINT[] = "- ds[jl d vty.&";
inline constexpr const char SORT_HEADER[] =
    " @XBCNRF@  HFPLTKF %2d%%                   Ckjd -%5d            Le,ktq -%3d ";

// «Каталог словаря закрыт для записи !»: a change cannot write its journal
// beside the word file; nothing was changed.
inline constexpr const char FOLDER_NOT_WRITABLE[] = "Rfnfkju ckjdfhz pfrhsn lkz pfgbcb !";
