#include "pdf_document.h"

#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace {

// A4 in points, with 15 mm margins.
constexpr double PAGE_W = 595.276, PAGE_H = 841.89;
constexpr double MARGIN = 42.52;
constexpr double TEXT_W = PAGE_W - 2 * MARGIN;
constexpr double BOTTOM = PAGE_H - MARGIN;
constexpr double MAX_CELL = 56.7; // 20 mm: a small grid is not blown up to the page width
// The grid leaves this much of the page to the clues under it.
constexpr double PUZZLE_GRID_SHARE = 0.58, ANSWER_GRID_SHARE = 0.45;

constexpr const char* SERIF = "PT Serif";
constexpr const char* SANS = "PT Sans";
constexpr double TEXT_SIZE = 10.5, TITLE_SIZE = 17;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string escaped(const std::string& s) {
    gchar* e = g_markup_escape_text(s.c_str(), static_cast<gssize>(s.size()));
    std::string out = e;
    g_free(e);
    return out;
}

// First letter as it is, the rest in small letters: how answers are printed.
std::string as_word(const std::string& capitals) {
    if (capitals.empty()) return capitals;
    const gchar* second = g_utf8_next_char(capitals.c_str());
    const size_t head = static_cast<size_t>(second - capitals.c_str());
    gchar* rest = g_utf8_strdown(second, -1);
    std::string out = capitals.substr(0, head) + rest;
    g_free(rest);
    return out;
}

// A clue ends with its full stop, as the running text needs.
std::string closed(const std::string& clue) {
    if (clue.empty()) return clue;
    const char last = clue.back();
    if (last == '.' || last == '!' || last == '?' || clue.ends_with("\xE2\x80\xA6")) return clue;
    return clue + ".";
}

struct Page {
    cairo_t* cr;
    double y = MARGIN;

    void next() {
        cairo_show_page(cr);
        y = MARGIN;
    }
};

PangoLayout* new_layout(cairo_t* cr, const char* family, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    return layout;
}

void show_text(cairo_t* cr, const char* family, double size, bool bold, const std::string& text,
               double x, double y, bool centred_in = false, double box = 0) {
    PangoLayout* layout = new_layout(cr, family, size, bold);
    pango_layout_set_text(layout, text.c_str(), -1);
    double dx = 0;
    if (centred_in) {
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        dx = (box - w / double(PANGO_SCALE)) / 2;
        y += (box - h / double(PANGO_SCALE)) / 2;
    }
    cairo_move_to(cr, x + dx, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// The grid at the top of what is left of the page, centred, as large as the
// width allows and share of the page height.
void draw_grid(Page& page, const Publication& p, bool letters, double share) {
    cairo_t* cr = page.cr;
    const double cell =
        std::min({MAX_CELL, TEXT_W / p.width, (PAGE_H - 2 * MARGIN) * share / p.height});
    const double x0 = MARGIN + (TEXT_W - cell * p.width) / 2, y0 = page.y;
    cairo_set_line_width(cr, std::max(0.5, cell / 40));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            if (c.kind == PublishedCellKind::OUTSIDE) continue;
            const double cx = x0 + x * cell, cy = y0 + y * cell;
            cairo_rectangle(cr, cx, cy, cell, cell);
            cairo_set_source_rgb(cr, c.kind == PublishedCellKind::BLOCK ? 0 : 1,
                                 c.kind == PublishedCellKind::BLOCK ? 0 : 1,
                                 c.kind == PublishedCellKind::BLOCK ? 0 : 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            if (c.number > 0)
                show_text(cr, SANS, cell * 0.27, false, std::to_string(c.number), cx + cell * 0.06,
                          cy + cell * 0.02);
            if (letters && !c.letter.empty())
                show_text(cr, SANS, cell * 0.52, false, c.letter, cx, cy + cell * 0.06, true, cell);
        }
    page.y = y0 + cell * p.height + 18;
}

// One paragraph of running text, justified, carried on to further pages
// line by line.
void flow(Page& page, const std::string& markup) {
    PangoLayout* layout = new_layout(page.cr, SERIF, TEXT_SIZE, false);
    pango_layout_set_width(layout, static_cast<int>(TEXT_W * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_justify(layout, TRUE);
    pango_layout_set_spacing(layout, static_cast<int>(1.5 * PANGO_SCALE));
    pango_layout_set_markup(layout, markup.c_str(), -1);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    double shift = page.y; // page y of the layout's top
    do {
        PangoRectangle r;
        pango_layout_iter_get_line_extents(it, nullptr, &r);
        const double top = r.y / double(PANGO_SCALE) + shift;
        const double bottom = (r.y + r.height) / double(PANGO_SCALE) + shift;
        if (bottom > BOTTOM) {
            page.next();
            shift -= top - page.y;
        }
        const double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE) + shift;
        cairo_move_to(page.cr, MARGIN + r.x / double(PANGO_SCALE), baseline);
        pango_cairo_show_layout_line(page.cr, pango_layout_iter_get_line_readonly(it));
        page.y = (r.y + r.height) / double(PANGO_SCALE) + shift;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    page.y += 8;
}

std::string list_markup(const char* heading, const std::vector<PublishedEntry>& list,
                        bool answers) {
    std::string m = "<b>" + std::string(heading) + ":</b>";
    for (const PublishedEntry& e : list) {
        // A number never ends a line apart from its text.
        m += " <b>" + std::to_string(e.number) + ".</b>\u00A0";
        m += escaped(answers ? as_word(e.answer) + "." : closed(e.clue));
    }
    return m;
}

void heading(Page& page, const std::string& text) {
    show_text(page.cr, SANS, TITLE_SIZE, true, text, MARGIN, page.y);
    page.y += TITLE_SIZE * 1.9;
}

} // namespace

bool pdf_document(const Publication& p, bool with_clues, std::string& out, std::string& error) {
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(append_bytes, &bytes, PAGE_W, PAGE_H);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, p.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Veldorankis");
    cairo_t* cr = cairo_create(surface);
    Page page{cr};

    heading(page, p.title);
    draw_grid(page, p, false, PUZZLE_GRID_SHARE);
    // A grid without words of one direction has no list of it.
    if (with_clues) {
        if (!p.across.empty()) flow(page, list_markup("По горизонтали", p.across, false));
        if (!p.down.empty()) flow(page, list_markup("По вертикали", p.down, false));
    }
    page.next();

    heading(page, "Ответы");
    draw_grid(page, p, true, ANSWER_GRID_SHARE);
    if (!p.across.empty()) flow(page, list_markup("По горизонтали", p.across, true));
    if (!p.down.empty()) flow(page, list_markup("По вертикали", p.down, true));
    cairo_show_page(cr);

    const cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t sst = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The font caches live until the end of the program otherwise, which
    // leak checkers take for leaks.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    if (st != CAIRO_STATUS_SUCCESS || sst != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(st != CAIRO_STATUS_SUCCESS ? st : sst);
        return false;
    }
    out = std::move(bytes);
    return true;
}
