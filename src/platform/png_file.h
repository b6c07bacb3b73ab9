#pragma once
// Pictures as 8-bit indexed PNG files, palette in colour-index order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

// The 16 colours as the display shows them.
const std::array<Rgb, 16>& display_palette();

bool write_indexed_png(const std::string& path, const uint8_t* indices, int width, int height,
                       const std::array<Rgb, 16>& palette);

// Reads an 8-bit indexed PNG back (tests compare pictures this way).
bool read_indexed_png(const std::string& path, std::vector<uint8_t>& indices, int& width,
                      int& height);
