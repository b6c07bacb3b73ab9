/*
 * Writes the XD text: header lines, grid rows, clues and optional notes. The grid and the Rebus
 * line take their one-character keys from the same table, so a key in a row can be turned back
 * into its letter. The letters in use are gathered from the cells beforehand because the header
 * precedes the grid.
 */
#include "crossword/publication_xd.h"

#include <vector>

namespace {

constexpr const char* KEYS = "123456789ABCDEFGHIJKLMNOPQRSTUVWX";

// The capitals of RUSSIAN_CAPITALS one by one.
std::vector<std::string> capitals() {
    std::vector<std::string> out;
    const std::string all = RUSSIAN_CAPITALS;
    // Steps by two because a Russian capital takes two bytes in UTF-8. A capital's index in the
    // result is also its index in KEYS, so the two strings must keep matching order.
    for (size_t i = 0; i < all.size(); i += 2) out.push_back(all.substr(i, 2));
    return out;
}

void clue_lines(std::string& out, char direction, const std::vector<PublishedEntry>& list) {
    for (const PublishedEntry& e : list) {
        // A clue line needs some text before its answer.
        const std::string clue = e.clue.empty() ? "-" : e.clue;
        out += direction + std::to_string(e.number) + ". " + clue + " ~ " + e.answer + "\n";
    }
}

} // namespace

// Text that is not one of the capitals gives '.', which matches no entry of KEYS and so adds
// nothing to the Rebus line.
char xd_key(const std::string& capital) {
    const std::vector<std::string> all = capitals();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == capital) return KEYS[i];
    return '.';
}

std::string xd_text(const Publication& p) {
    std::string out = "Title: " + p.title + "\n";
    if (!p.author.empty()) out += "Author: " + p.author + "\n";
    if (!p.copyright.empty()) out += "Copyright: " + p.copyright + "\n";
    if (!p.date.empty()) out += "Date: " + p.date + "\n";
    std::vector<bool> used(capitals().size(), false);
    for (const PublishedCell& c : p.cells)
        if (!c.letter.empty())
            for (size_t i = 0; i < used.size(); ++i)
                if (KEYS[i] == xd_key(c.letter)) used[i] = true;
    std::string rebus;
    const std::vector<std::string> all = capitals();
    // Goes through the alphabet rather than the cells, so a letter is listed once however many
    // cells hold it.
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i]) rebus += (rebus.empty() ? "" : " ") + std::string(1, KEYS[i]) + "=" + all[i];
    if (!rebus.empty()) out += "Rebus: " + rebus + "\n";
    out += "\n\n";
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const PublishedCell& c = p.cell(x, y);
            out += c.kind != PublishedCellKind::LETTER ? '#'
                   : c.letter.empty()                  ? '.'
                                                       : xd_key(c.letter);
        }
        out += "\n";
    }
    out += "\n\n";
    clue_lines(out, 'A', p.across);
    out += "\n";
    clue_lines(out, 'D', p.down);
    if (!p.notes.empty()) out += "\n\n" + p.notes + "\n";
    return out;
}
