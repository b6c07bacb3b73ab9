/*
 * Writes the JPZ XML in one run: metadata, the grid cell by cell, the words, then the clues. A
 * word element says which cells an entry covers and a clue element holds its text; an id that both
 * derive through the same function joins them. Titles, clues and other free text are escaped,
 * since a bare ampersand or angle bracket would break the XML.
 */
#include "crossword/publication_jpz.h"

#include "crossword/publication_svg.h"

namespace {

// The number alone would not be unique, because an across and a down entry can start in the same
// cell: 1-across and 1-down.
std::string word_id(const PublishedEntry& e) {
    return std::to_string(e.number) + (e.direction == ACROSS ? "-across" : "-down");
}

// Turns a start counted from 0 and a length into an inclusive span counted from 1: from 2 and
// length 5 give 3-7, while length 1 gives just 3.
std::string range(int from, int length) {
    const std::string a = std::to_string(from + 1);
    return length > 1 ? a + "-" + std::to_string(from + length) : a;
}

void words(std::string& out, const std::vector<PublishedEntry>& list) {
    for (const PublishedEntry& e : list) {
        const bool across = e.direction == ACROSS;
        // The axis the word does not run along gets length 1 and so collapses to one number: an
        // across entry of 6 letters at column 0, row 4 has x 1-6 and y 5.
        out += "<word id=\"" + word_id(e) + "\" x=\"" + range(e.column, across ? e.length : 1) +
               "\" y=\"" + range(e.row, across ? 1 : e.length) + "\"/>\n";
    }
}

void clues(std::string& out, const char* heading, const std::vector<PublishedEntry>& list) {
    out += "<clues ordering=\"normal\"><title><b>" + std::string(heading) + "</b></title>\n";
    for (const PublishedEntry& e : list)
        out += "<clue word=\"" + word_id(e) + "\" number=\"" + std::to_string(e.number) + "\">" +
               xml_escaped(e.clue) + "</clue>\n";
    out += "</clues>\n";
}

} // namespace

std::string jpz_text(const Publication& p) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<crossword-compiler-applet "
           "xmlns=\"http://crossword.info/xml/crossword-compiler-applet\">\n";
    out += "<rectangular-puzzle xmlns=\"http://crossword.info/xml/rectangular-puzzle\" "
           "alphabet=\"" +
           std::string(RUSSIAN_CAPITALS) + "\">\n<metadata>\n";
    out += "<title>" + xml_escaped(p.title) + "</title>\n";
    if (!p.author.empty()) out += "<creator>" + xml_escaped(p.author) + "</creator>\n";
    if (!p.copyright.empty()) out += "<copyright>" + xml_escaped(p.copyright) + "</copyright>\n";
    std::string description = p.date;
    if (!p.notes.empty()) description += (description.empty() ? "" : ". ") + p.notes;
    if (!description.empty())
        out += "<description>" + xml_escaped(description) + "</description>\n";
    out += "</metadata>\n<crossword>\n";
    out += "<grid width=\"" + std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) +
           "\">\n";
    out += "<grid-look numbering-scheme=\"normal\"/>\n";
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            out += "<cell x=\"" + std::to_string(x + 1) + "\" y=\"" + std::to_string(y + 1) + "\"";
            if (c.kind == PublishedCellKind::OUTSIDE)
                out += " type=\"void\"";
            else if (c.kind == PublishedCellKind::BLOCK)
                out += " type=\"block\"";
            else {
                if (!c.letter.empty()) out += " solution=\"" + c.letter + "\"";
                if (c.number > 0) out += " number=\"" + std::to_string(c.number) + "\"";
            }
            out += "/>\n";
        }
    out += "</grid>\n";
    words(out, p.across);
    words(out, p.down);
    clues(out, "Across", p.across);
    clues(out, "Down", p.down);
    out += "</crossword>\n</rectangular-puzzle>\n</crossword-compiler-applet>\n";
    return out;
}
