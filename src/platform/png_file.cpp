/*
 * Converts between byte-per-pixel pictures and palette PNG files through libpng, and builds the
 * sixteen display colours once for callers to pass to the writer. Writer and reader follow the
 * same path: open the file, create the libpng structures, set an error return point, then handle
 * the header and the rows from top to bottom. The reader hands back raw colour indices and never
 * looks at the palette, so two pictures compare by index, whatever their colours.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>

const std::array<Rgb, 16>& display_palette() {
    // EGA colour values rgbRGB: 0xAA for a primary bit, 0x55 for a secondary one.
    static const std::array<Rgb, 16> palette = [] {
        // Indices 8 to 15 map to 0x38 to 0x3F, which sets all three secondary bits and makes them
        // the bright versions of 0 to 7.
        static const uint8_t ega[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
        std::array<Rgb, 16> p{};
        for (int i = 0; i < 16; ++i) {
            uint8_t v = ega[i];
            // Index 10 holds 0x3A: red has only its secondary bit (0x55), green has both (0xFF)
            // and blue only the secondary (0x55), a light green. Both bits together make exactly
            // 0xFF, so the sum fits a byte.
            auto comp = [v](int primary, int secondary) {
                return static_cast<uint8_t>(((v >> primary) & 1) * 0xAA +
                                            ((v >> secondary) & 1) * 0x55);
            };
            p[static_cast<size_t>(i)] = Rgb{comp(2, 5), comp(1, 4), comp(0, 3)};
        }
        return p;
    }();
    return palette;
}

// indices must hold width * height bytes without row padding, each from 0 to 15, since the palette
// has no further entries.
bool write_indexed_png(const std::string& path, const uint8_t* indices, int width, int height,
                       const std::array<Rgb, 16>& palette) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in any later libpng call jumps back here, so this one branch cleans up for all of
    // them. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = png_color{palette[static_cast<size_t>(i)].r, palette[static_cast<size_t>(i)].g,
                               palette[static_cast<size_t>(i)].b};
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(indices + static_cast<size_t>(y) * width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(f) == 0;
}

bool read_indexed_png(const std::string& path, std::vector<uint8_t>& indices, int& width,
                      int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // Other formats are refused, not converted: the rows below are read as one index byte per
    // pixel. The outputs are still untouched at this point, whereas an error during the rows
    // leaves them partly filled.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        png_read_row(png, indices.data() + static_cast<size_t>(y) * width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}
