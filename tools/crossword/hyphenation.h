#pragma once
// Russian hyphenation of running text, with the hyphen-ru patterns through
// libhyphen.
#include <string>

// The patterns' file: HYPHEN_RU_DICTIONARY when set, else Debian's.
std::string russian_patterns_file();

// text with a soft hyphen (U+00AD) at every point where a Russian word of
// it may be broken (at least two letters on either side). Unchanged when
// the patterns cannot be read.
std::string hyphenated(const std::string& text);
