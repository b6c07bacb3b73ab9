/*
 * Turns printed pages into PDF or PNG bytes held in memory and hands them to write_output_file
 * only once encoding has succeeded, so a drawing or encoding error leaves the target untouched.
 * Both forms read a page dot by dot through page.dot(). The PDF paints each page as a scaled
 * image, while the PNG packs eight dots into a byte and records the dot density.
 */
#include "platform/page_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <string>

#include "platform/output_files.h"

namespace {

// cairo and libpng write into memory; the file is then written by the one
// write path, whose failures (a full disk) are ours to see.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int n) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
    return CAIRO_STATUS_SUCCESS;
}

constexpr double POINTS_PER_INCH = 72.0;

// The page as a white picture with black dots, for cairo to paint.
cairo_surface_t* page_image(const PrintedPage& page) {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width, page.height);
    // The failed surface is still returned: using it as a source puts the drawing context into an
    // error state, which write_pages_pdf finds in cairo_status.
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return img;
    // cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, or
    // it may work from stale contents.
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < page.height; ++y) {
        // Rows are stepped by the stride, which cairo chooses and which may differ from four bytes
        // times the width.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < page.width; ++x) row[x] = page.dot(x, y) ? 0x000000u : 0xFFFFFFu;
    }
    cairo_surface_mark_dirty(img);
    return img;
}

} // namespace

bool write_pages_pdf(const std::string& path, const std::vector<PrintedPage>& pages) {
    // No pages means success with no file written; it also protects the use of pages[0] below.
    if (pages.empty()) return true;
    std::string bytes;
    // Points per dot: at 90 dots an inch this is 72 / 90 = 0.8, so 720 dots span 576 points, or 8
    // inches.
    const double across = POINTS_PER_INCH / PAGE_DOTS_PER_INCH_ACROSS;
    const double down = POINTS_PER_INCH / PAGE_DOTS_PER_INCH_DOWN;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
        append_to_string, &bytes, pages[0].width * across, pages[0].height * down);
    bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "veldorankis");
        for (const PrintedPage& page : pages) {
            cairo_pdf_surface_set_size(pdf, page.width * across, page.height * down);
            cairo_t* cr = cairo_create(pdf);
            cairo_surface_t* img = page_image(page);
            cairo_scale(cr, across, down);
            cairo_set_source_surface(cr, img, 0, 0);
            // Dots stay dots: no smoothing between them.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_show_page(cr);
            ok = ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(cr);
            cairo_surface_destroy(img);
        }
        // Finishing sends the rest of the document through append_to_string, so bytes is complete
        // only after this call and its status must be checked again.
        cairo_surface_finish(pdf);
        ok = ok && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_destroy(pdf);
    return ok && write_output_file(path, bytes.data(), bytes.size()) == OutputWrite::OK;
}

namespace {

void append_png_bytes(png_structp png, png_bytep data, size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// libpng reports errors by longjmp: this frame holds nothing that needs unwinding.
bool write_png_rows(std::string* out, const PrintedPage& page, png_bytep row, size_t row_bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first; a later libpng error jumps back here with a nonzero value, and
    // the structures are freed. The destroy call also copes with a null png or info.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_png_bytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width),
                 static_cast<png_uint_32>(page.height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Dots are not square: 90 per inch across, 72 down (in dots per metre).
    png_set_pHYs(png, info, 3543, 2835, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y) {
        // In one-bit grey a set bit is white, so the row starts all white and dots clear bits from
        // the left: dot 10 is in row[1], where 0x80 >> 2 gives 0x20 and the mask 0xDF.
        for (size_t i = 0; i < row_bytes; ++i) row[i] = 0xFF;
        for (int x = 0; x < page.width; ++x)
            if (page.dot(x, y)) row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_page_png(const std::string& path, const PrintedPage& page) {
    std::string bytes;
    // Rounded up to whole bytes: 81 dots need (81 + 7) / 8 = 11. The buffer lives here, outside
    // the frame that libpng's longjmp returns to, so it is still freed normally.
    std::vector<png_byte> row(static_cast<size_t>(page.width + 7) / 8);
    return write_png_rows(&bytes, page, row.data(), row.size()) &&
           write_output_file(path, bytes.data(), bytes.size()) == OutputWrite::OK;
}

std::string numbered_page_path(const std::string& path, int k) {
    // Takes the last four characters as the extension without checking them: "page.png" with k = 2
    // becomes "page-2.png". A path shorter than four gets the number at its end.
    const size_t dot = path.size() >= 4 ? path.size() - 4 : path.size();
    return path.substr(0, dot) + "-" + std::to_string(k) + path.substr(dot);
}
