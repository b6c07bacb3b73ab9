#include "pdf_document.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "hyphenation.h"

namespace {

constexpr double MM = 72.0 / 25.4;
constexpr double GUTTER = 6 * MM;

struct Paper {
    const char* name;
    double w, h, margin;
};

constexpr Paper PAPERS[] = {
    {"a4", 595.276, 841.89, 15 * MM},
    {"a5", 419.528, 595.276, 12 * MM},
    {"letter", 612, 792, 15 * MM},
};

const Paper& paper_of(const std::string& name) {
    for (const Paper& p : PAPERS)
        if (name == p.name) return p;
    return PAPERS[0];
}

constexpr const char* SERIF = "PT Serif";
constexpr const char* SANS = "PT Sans";
constexpr double TEXT_SIZE = 10, TITLE_SIZE = 17, PEOPLE_SIZE = 10, KEY_SIZE = 7.5;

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

// A clue ends with its full stop.
std::string closed(const std::string& clue) {
    if (clue.empty()) return clue;
    const char last = clue.back();
    if (last == '.' || last == '!' || last == '?' || clue.ends_with("\xE2\x80\xA6")) return clue;
    return clue + ".";
}

// 2026-12-24 as 24.12.2026, as Russian print writes dates.
std::string printed_date(const std::string& iso) {
    if (iso.size() != 10) return iso;
    return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

PangoLayout* new_layout(cairo_t* cr, const char* family, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Russian hyphenation rules and shaping.
    PangoContext* context = pango_layout_get_context(layout);
    pango_context_set_language(context, pango_language_from_string("ru"));
    pango_layout_context_changed(layout);
    return layout;
}

void show_text(cairo_t* cr, const char* family, double size, bool bold, const std::string& text,
               double x, double y, bool centred_in = false, double box = 0, double down = 0) {
    PangoLayout* layout = new_layout(cr, family, size, bold);
    pango_layout_set_text(layout, text.c_str(), -1);
    double dx = 0;
    if (centred_in) {
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        dx = (box - logical.width / double(PANGO_SCALE)) / 2;
        y += (box - logical.height / double(PANGO_SCALE)) / 2 + down;
    }
    cairo_move_to(cr, x + dx, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

struct Page {
    cairo_t* cr;
    const Paper& paper;
    double y;

    double left() const { return paper.margin; }
    double width() const { return paper.w - 2 * paper.margin; }
    double bottom() const { return paper.h - paper.margin; }
    void next() {
        cairo_show_page(cr);
        y = paper.margin;
    }
};

bool outside(const Publication& p, int x, int y) {
    return x < 0 || y < 0 || x >= p.width || y >= p.height ||
           p.cell(x, y).kind == PublishedCellKind::OUTSIDE;
}

// The grid with its top left corner at x0, y0: thin inner lines, a heavier
// frame along every edge that borders no cell.
void draw_grid(cairo_t* cr, const Publication& p, double x0, double y0, double cell, bool letters) {
    const double thin = std::max(0.4, cell / 45), heavy = std::max(1.2, thin * 3);
    cairo_set_line_width(cr, thin);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            if (c.kind == PublishedCellKind::OUTSIDE) continue;
            const double cx = x0 + x * cell, cy = y0 + y * cell;
            const double shade = c.kind == PublishedCellKind::BLOCK ? 0 : 1;
            cairo_rectangle(cr, cx, cy, cell, cell);
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
        }
    cairo_set_line_width(cr, heavy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (outside(p, x, y)) continue;
            const double cx = x0 + x * cell, cy = y0 + y * cell;
            auto edge = [&](double ax, double ay, double bx, double by) {
                cairo_move_to(cr, ax, ay);
                cairo_line_to(cr, bx, by);
            };
            if (outside(p, x, y - 1)) edge(cx, cy, cx + cell, cy);
            if (outside(p, x, y + 1)) edge(cx, cy + cell, cx + cell, cy + cell);
            if (outside(p, x - 1, y)) edge(cx, cy, cx, cy + cell);
            if (outside(p, x + 1, y)) edge(cx + cell, cy, cx + cell, cy + cell);
        }
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            const double cx = x0 + x * cell, cy = y0 + y * cell;
            if (c.number > 0)
                show_text(cr, SANS, cell * 0.3, false, std::to_string(c.number), cx + cell * 0.07,
                          cy + cell * 0.02);
            // The letter sits low, clear of the number.
            if (letters && !c.letter.empty())
                show_text(cr, SANS, cell * 0.55, false, c.letter, cx, cy, true, cell, cell * 0.1);
        }
}

// Paragraphs set in columns, hyphenated and carried on from column to column and page to
// page line by line.
struct Columns {
    Page& page;
    int count;
    double width;
    double top; // of the columns on this page
    int column = 0;
    double y;
    double lowest; // the bottom of the text on this page

    Columns(Page& pg, int n)
        : page(pg), count(n), width((pg.width() - (n - 1) * GUTTER) / n), top(pg.y), y(pg.y),
          lowest(pg.y) {}

    double x() const { return page.left() + column * (width + GUTTER); }

    void next_column() {
        if (++column == count) {
            page.next();
            column = 0;
            top = lowest = page.y;
        }
        y = top;
    }

    // keep: the height that must fit below the paragraph's first line too
    // (a heading is not left alone at the foot of a column).
    void paragraph(const std::string& markup, const char* family, double size, bool bold,
                   double after, double keep = 0) {
        PangoLayout* layout = new_layout(page.cr, family, size, bold);
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        // Ragged right: a justified narrow column opens wide gaps wherever the
        // next word neither fits nor breaks; hyphenation fills the lines.
        pango_layout_set_markup(layout, markup.c_str(), -1);
        // A clue of a few lines is not broken over two columns.
        const int lines = pango_layout_get_line_count(layout);
        int lw = 0, lh = 0;
        pango_layout_get_size(layout, &lw, &lh);
        if (lines <= 4 && y + lh / double(PANGO_SCALE) + lines * 1.2 + keep > page.bottom() &&
            y > top)
            next_column();
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        bool first = true;
        do {
            PangoRectangle r;
            pango_layout_iter_get_line_extents(it, nullptr, &r);
            const double h = r.height / double(PANGO_SCALE) + 1.2;
            if (y + h + (first ? keep : 0) > page.bottom() && y > top) next_column();
            first = false;
            const double baseline =
                (pango_layout_iter_get_baseline(it) - r.y) / double(PANGO_SCALE);
            cairo_move_to(page.cr, x() + r.x / double(PANGO_SCALE), y + baseline);
            pango_cairo_show_layout_line(page.cr, pango_layout_iter_get_line_readonly(it));
            y += h;
            lowest = std::max(lowest, y);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        g_object_unref(layout);
        y += after;
        lowest = std::max(lowest, y);
    }
};

void clue_lists(Columns& cols, const Publication& p, bool answers) {
    // A grid without words of one direction has no list of it.
    for (const auto& [heading, list] :
         {std::pair{"По горизонтали", &p.across}, std::pair{"По вертикали", &p.down}}) {
        if (list->empty()) continue;
        cols.paragraph(std::string("<b>") + heading + "</b>", SANS, TEXT_SIZE + 1.5, false, 2,
                       2.6 * TEXT_SIZE);
        for (const PublishedEntry& e : *list)
            // A number never ends a line apart from its text.
            cols.paragraph(
                "<b>" + std::to_string(e.number) + ".</b>\u00A0" +
                    escaped(hyphenated(answers ? as_word(e.answer) + "." : closed(e.clue))),
                SERIF, TEXT_SIZE, false, 1.5);
        cols.y += TEXT_SIZE * 0.6;
    }
}

// The answers as running text: "По горизонтали: 1. Лужа. 3. Сукно."
std::string answer_markup(const char* heading, const std::vector<PublishedEntry>& list) {
    std::string m = "<b>" + std::string(heading) + ":</b>";
    for (const PublishedEntry& e : list)
        m += " <b>" + std::to_string(e.number) + ".</b>\u00A0" + escaped(as_word(e.answer) + ".");
    return m;
}

void header(Page& page, const Publication& p) {
    // A long title wraps within the margins.
    Columns title(page, 1);
    title.paragraph("<b>" + escaped(p.title) + "</b>", SANS, TITLE_SIZE, false, 0);
    page.y = title.y + TITLE_SIZE * 0.25;
    std::string people = p.author;
    if (!p.date.empty()) people += (people.empty() ? "" : " · ") + printed_date(p.date);
    if (!people.empty()) {
        show_text(page.cr, SANS, PEOPLE_SIZE, false, people, page.left(), page.y);
        page.y += PEOPLE_SIZE * 1.5;
    }
    if (!p.copyright.empty()) {
        show_text(page.cr, SANS, PEOPLE_SIZE * 0.85, false, "© " + p.copyright, page.left(),
                  page.y);
        page.y += PEOPLE_SIZE * 1.3;
    }
    if (!p.notes.empty()) {
        Columns note(page, 1);
        note.paragraph("<i>" + escaped(hyphenated(p.notes)) + "</i>", SERIF, TEXT_SIZE, false, 0);
        page.y = note.y;
    }
    page.y += 8;
}

// A layout of the given width for measuring and then showing a key text.
PangoLayout* key_layout(cairo_t* cr, const std::string& markup, double width) {
    PangoLayout* layout = new_layout(cr, SANS, KEY_SIZE, false);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_markup(layout, markup.c_str(), -1);
    return layout;
}

// The reduced grid with its letters and both answer lists beside it (or
// under it when the page leaves no room beside it), at the foot of the page
// unless the text above reaches down too far: then on a page of its own.
void answer_key(Page& page, const Publication& p, double text_bottom) {
    const double cell = std::min(4.2 * MM, page.width() * 0.4 / p.width);
    const double grid_w = cell * p.width, grid_h = cell * p.height;
    const bool beside = page.width() - grid_w - GUTTER >= 45 * MM;
    const double text_w = beside ? page.width() - grid_w - GUTTER : page.width();
    std::string markup;
    if (!p.across.empty()) markup += answer_markup("По горизонтали", p.across);
    if (!p.down.empty())
        markup += (markup.empty() ? "" : "\n") + answer_markup("По вертикали", p.down);
    PangoLayout* text = key_layout(page.cr, markup, text_w);
    int tw = 0, th = 0;
    pango_layout_get_size(text, &tw, &th);
    const double text_h = th / double(PANGO_SCALE);
    const double heading_h = KEY_SIZE * 2.2;
    const double block_h =
        heading_h + (beside ? std::max(grid_h, text_h) : grid_h + KEY_SIZE + text_h);
    double y = page.bottom() - block_h;
    if (y < text_bottom + 12) {
        page.next();
        y = page.y;
    }
    cairo_set_line_width(page.cr, 0.5);
    cairo_move_to(page.cr, page.left(), y - 5);
    cairo_line_to(page.cr, page.left() + page.width(), y - 5);
    cairo_stroke(page.cr);
    show_text(page.cr, SANS, KEY_SIZE + 1.5, true, "Ответы", page.left(), y);
    y += heading_h;
    draw_grid(page.cr, p, page.left(), y, cell, true);
    const double tx = beside ? page.left() + grid_w + GUTTER : page.left();
    const double ty = beside ? y : y + grid_h + KEY_SIZE;
    cairo_move_to(page.cr, tx, ty);
    pango_cairo_show_layout(page.cr, text);
    g_object_unref(text);
}

} // namespace

double pdf_cell_mm(const Publication& p, const PdfLayout& layout) {
    const Paper& paper = paper_of(layout.paper);
    const double widest = (paper.w - 2 * paper.margin) / MM / p.width;
    // 8 mm up to 9 columns, 7 mm from 21 on: a large grid still fits A4.
    const double chosen = std::clamp(8 - (p.width - 9) / 12.0, 7.0, 8.0);
    return std::min(layout.cell_mm > 0 ? layout.cell_mm : chosen, widest);
}

bool pdf_document(const Publication& p, const PdfLayout& layout, std::string& out,
                  std::string& error) {
    const Paper& paper = paper_of(layout.paper);
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(append_bytes, &bytes, paper.w, paper.h);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, p.title.c_str());
    if (!p.author.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, p.author.c_str());
    if (!p.notes.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, p.notes.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Veldorankis");
    cairo_t* cr = cairo_create(surface);
    Page page{cr, paper, paper.margin};

    header(page, p);
    const double cell = pdf_cell_mm(p, layout) * MM;
    draw_grid(cr, p, page.left() + (page.width() - cell * p.width) / 2, page.y, cell, false);
    page.y += cell * p.height + 16;
    Columns cols(page, layout.columns);
    if (layout.with_clues) clue_lists(cols, p, false);

    if (layout.answers == AnswerLayout::KEY) {
        answer_key(page, p, cols.lowest);
    } else if (layout.answers == AnswerLayout::PAGE) {
        page.next();
        show_text(cr, SANS, TITLE_SIZE, true, "Ответы", page.left(), page.y);
        page.y += TITLE_SIZE * 1.9;
        draw_grid(cr, p, page.left() + (page.width() - cell * p.width) / 2, page.y, cell, true);
        page.y += cell * p.height + 16;
        Columns answers(page, layout.columns);
        clue_lists(answers, p, true);
    }
    cairo_show_page(cr);

    const cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t sst = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS || sst != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(st != CAIRO_STATUS_SUCCESS ? st : sst);
        return false;
    }
    out = std::move(bytes);
    return true;
}

// Pango's font threads keep fontconfig's caches until the process ends; the
// release tool must not tear them down under those threads, so a leak
// checker (the tests' sanitizer build) is told they are meant to stay.
// libhyphen's loader loses four bytes of its own whatever its caller does.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libhyphen.so\n";
}

// Quietly: the tool's standard error is its messages.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
