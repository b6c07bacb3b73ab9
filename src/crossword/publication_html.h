#pragma once
// A web page to solve a publication on: one self-contained HTML file whose
// script, styles and font are inline, so that it works from a disk or any
// web server without loading anything.
#include <string>

#include "crossword/publication.h"

// font, when not empty, is a TrueType font (the letters the page shows)
// embedded for its texts; without it the page uses the browser's sans-serif.
std::string html_page(const Publication& p, const std::string& font);

// The answers as the page carries them: one character a letter cell (row by
// row), shifted by its place so that the source shows no answer; '-' where
// no word gives a letter.
std::string html_key(const Publication& p);

// bytes in base64.
std::string base64(const std::string& bytes);
