/*
 * Defines the glyph tables with zero in every byte.
 */
#include "data/glyph_tables.h"
const uint8_t own_glyph_data[95 * 8] = {};
const uint8_t pc_font_8x8[256 * 8] = {};
const uint8_t pc_font_8x14[256 * 14] = {};
