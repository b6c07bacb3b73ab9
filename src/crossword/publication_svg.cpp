#include "crossword/publication_svg.h"

#include <cstdio>

namespace {

constexpr double MARGIN = 1.0; // room for the outer strokes

// Sizes and baselines within a cell, in millimetres.
struct Band {
    double number_size, number_baseline, letter_size, letter_baseline;
};
// Digits reach 0.75 of their size above the baseline; a capital with its
// mark (Й, Ё) 0.95, a descender (Д, Щ) 0.2 below.
constexpr Band PUZZLE_BANDS{2.6, 2.5, 0, 0};
constexpr Band SOLUTION_BANDS{2.2, 2.3, 4.4, 6.9};
static_assert(SOLUTION_BANDS.letter_baseline - 0.95 * SOLUTION_BANDS.letter_size >
              SOLUTION_BANDS.number_baseline + 0.2);
static_assert(SOLUTION_BANDS.letter_baseline + 0.2 * SOLUTION_BANDS.letter_size < SVG_CELL_MM);

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

} // namespace

std::string xml_escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string svg_text(const Publication& p, bool solution) {
    const double w = p.width * SVG_CELL_MM + 2 * MARGIN;
    const double h = p.height * SVG_CELL_MM + 2 * MARGIN;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(w) + "mm\" height=\"" +
           number(h) + "mm\" viewBox=\"0 0 " + number(w) + " " + number(h) + "\">\n";
    out += "<title>" + xml_escaped(p.title) + "</title>\n";
    std::string desc;
    for (const std::string* f : {&p.author, &p.copyright, &p.date})
        if (!f->empty()) desc += (desc.empty() ? "" : "; ") + *f;
    if (!desc.empty()) out += "<desc>" + xml_escaped(desc) + "</desc>\n";
    // Presentation attributes rather than a style sheet: layout programs
    // read them all.
    out += "<g id=\"cells\" stroke=\"#000\" stroke-width=\"0.3\">\n";
    std::string texts;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            if (c.kind == PublishedCellKind::OUTSIDE) continue;
            const double cx = MARGIN + x * SVG_CELL_MM, cy = MARGIN + y * SVG_CELL_MM;
            std::string cls = c.kind == PublishedCellKind::BLOCK ? "block" : "cell";
            if (c.fixed) cls += " fixed";
            out += "<rect class=\"" + cls + "\" fill=\"" +
                   (c.kind == PublishedCellKind::BLOCK ? "#000" : "#fff") + "\" x=\"" + number(cx) +
                   "\" y=\"" + number(cy) + "\" width=\"" + number(SVG_CELL_MM) + "\" height=\"" +
                   number(SVG_CELL_MM) + "\"/>\n";
            // With the letters, the number keeps to a band at the top and the
            // letter (even Й with its mark) to the rest of the cell below it,
            // so that the two never meet however wide the number is.
            const Band& b = solution ? SOLUTION_BANDS : PUZZLE_BANDS;
            if (c.number > 0)
                texts += "<text class=\"number\" font-size=\"" + number(b.number_size) + "\" x=\"" +
                         number(cx + 0.5) + "\" y=\"" + number(cy + b.number_baseline) + "\">" +
                         std::to_string(c.number) + "</text>\n";
            if (solution && !c.letter.empty())
                texts += "<text class=\"letter\" font-size=\"" + number(b.letter_size) +
                         "\" text-anchor=\"middle\" x=\"" + number(cx + SVG_CELL_MM / 2) +
                         "\" y=\"" + number(cy + b.letter_baseline) + "\">" +
                         xml_escaped(c.letter) + "</text>\n";
        }
    out += "</g>\n<g id=\"texts\" font-family=\"PT Sans, DejaVu Sans, sans-serif\" "
           "fill=\"#000\">\n" +
           texts + "</g>\n</svg>\n";
    return out;
}
