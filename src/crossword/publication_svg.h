#pragma once
// The grid of a publication alone, as SVG for page layout: every cell a
// rect, the numbers as text, and with solution the letters too. One user
// unit is a millimetre.
#include <string>

#include "crossword/publication.h"

inline constexpr double SVG_CELL_MM = 8.0;

std::string svg_text(const Publication& p, bool solution);

// s with &, <, > and " as XML entities.
std::string xml_escaped(const std::string& s);
