/*
 * Builds the ipuz JSON by appending to one string, without a JSON library: descriptive fields
 * first, then two grids and two clue lists. Both grids come from one row writer and both clue
 * lists from one list writer, so the two halves of a pair keep the same shape. Commas are placed
 * by hand, so a field that is added, moved or dropped must leave the separators right.
 */
#include "crossword/publication_ipuz.h"

#include <cstdio>
#include <utility>

// Works byte by byte. The unsigned cast matters where char is signed: the bytes of a Cyrillic
// letter would be negative there, pass the c < 0x20 test and come out as escapes, while now they
// are copied as UTF-8.
std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

namespace {

// ipuz dates are mm/dd/yyyy.
std::string ipuz_date(const std::string& iso) {
    // 2024-03-05 becomes 03/05/2024. Text of another length gives an empty string, which makes
    // ipuz_text leave the date field out.
    if (iso.size() != 10) return "";
    return iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(0, 4);
}

void write_rows(std::string& out, const Publication& p, bool solution) {
    out += "  ";
    out += json_string(solution ? "solution" : "puzzle");
    out += ": [\n";
    for (int y = 0; y < p.height; ++y) {
        out += "    [";
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            if (x > 0) out += ", ";
            if (c.kind == PublishedCellKind::OUTSIDE)
                out += "null";
            else if (c.kind == PublishedCellKind::BLOCK)
                out += "\"#\"";
            else if (solution)
                out += c.letter.empty() ? "0" : json_string(c.letter);
            else
                out += std::to_string(c.number);
        }
        out += y + 1 < p.height ? "],\n" : "]\n";
    }
    out += "  ],\n";
}

void write_clues(std::string& out, const char* name, const std::vector<PublishedEntry>& list,
                 bool last) {
    out += "    ";
    out += json_string(name);
    out += ": [";
    for (size_t i = 0; i < list.size(); ++i) {
        out += i ? ",\n      " : "\n      ";
        out += "[" + std::to_string(list[i].number) + ", " + json_string(list[i].clue) + "]";
    }
    out += list.empty() ? "]" : "\n    ]";
    out += last ? "\n" : ",\n";
}

} // namespace

std::string ipuz_text(const Publication& p) {
    std::string out = "{\n";
    out += "  \"version\": \"http://ipuz.org/v2\",\n";
    out += "  \"kind\": [\"http://ipuz.org/crossword#1\"],\n";
    out += "  \"title\": " + json_string(p.title) + ",\n";
    const std::pair<const char*, std::string> people[] = {{"author", p.author},
                                                          {"copyright", p.copyright},
                                                          {"date", ipuz_date(p.date)},
                                                          {"notes", p.notes}};
    // A line written here ends in a comma, which is valid even for the last one because the origin
    // field follows unconditionally.
    for (const auto& [field, text] : people)
        if (!text.empty()) out += "  " + json_string(field) + ": " + json_string(text) + ",\n";
    out += "  \"origin\": \"Veldorankis\",\n";
    // The letters a solving app lets the solver type.
    out += "  \"charset\": " + json_string(RUSSIAN_CAPITALS) + ",\n";
    out += "  \"block\": \"#\",\n";
    out += "  \"empty\": 0,\n";
    out += "  \"dimensions\": {\"width\": " + std::to_string(p.width) +
           ", \"height\": " + std::to_string(p.height) + "},\n";
    write_rows(out, p, false);
    write_rows(out, p, true);
    out += "  \"clues\": {\n";
    write_clues(out, "Across", p.across, false);
    write_clues(out, "Down", p.down, true);
    out += "  }\n}\n";
    return out;
}
