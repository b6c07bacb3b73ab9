/*
 * Turns a crossword into cells and numbered entries in UTF-8 and checks on the way that the slot
 * table fits the grid. build_publication comes first: it numbers the cells, walks each slot over
 * them to collect letters and answers, and hands the result over only when everything agreed.
 * attach_clues then fills in the clue texts, for which it overwrites the slot_table in memory.
 * renumbered_entries and incomplete_entries return pointers into the Publication, so it must
 * outlive them with its entry lists unchanged.
 */
#include "crossword/publication.h"

#include <algorithm>
#include <cstring>

#include "data/composition_texts.h"
#include "data/cyrillic.h"
#include "data/pattern_marks.h"
#include "grids/clue_of_slot.h"
#include "shell/letters.h"

namespace {

std::string capital_of(uint8_t code) {
    return keyboard_to_utf8(std::string_view(reinterpret_cast<const char*>(&code), 1));
}

// A text of nothing but white space becomes empty, which attach_clues reports as having no text.
std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || (s[a] >= '\t' && s[a] <= '\r'))) ++a;
    while (b > a && (s[b - 1] == ' ' || (s[b - 1] >= '\t' && s[b - 1] <= '\r'))) --b;
    return s.substr(a, b - a);
}

// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t sequence_length(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t c;
    if (b < 0x80) return 1;
    // C0 and C1 could only begin an overlong form, so two-byte sequences start at C2.
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, c = b & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: D0 96 starts with 0x10, and 0x10 << 6 | 0x16 = 0x416 is
        // the letter Ж.
        c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no characters.
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string valid_utf8(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = sequence_length(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a valid character right behind a broken one is kept. A
            // three-byte sequence cut off after two bytes gives two replacement characters.
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

bool build_publication(const Crossword& c, const std::string& title, Publication& out,
                       std::string& error) {
    const Grid& g = c.grid;
    const SlotTable& t = c.slot_table;
    Publication p;
    p.title = title;
    p.height = g.row_count;
    // Rows may differ in width; the cells to the right of a shorter row keep the kind OUTSIDE.
    for (int y = 0; y < g.row_count; ++y) p.width = std::max<int>(p.width, g.row_width[y]);
    if (p.height <= 0 || p.width <= 0) {
        error = "the crossword has no cells";
        return false;
    }
    p.cells.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    auto at = [&](int x, int y) -> PublishedCell& {
        return p
            .cells[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
    };
    // The program's own numbers: every cell the grid marks numbered.
    std::vector<int> marked(p.cells.size(), 0);
    int n = 0;
    for (int y = 0; y < g.row_count; ++y)
        for (int x = 0; x < g.row_width[y]; ++x) {
            const uint8_t code = g.cells[cell_index(x, y)];
            PublishedCell& cell = at(x, y);
            if (code == CELL_BLOCK) cell.kind = PublishedCellKind::BLOCK;
            if (is_letter_cell(code)) cell.kind = PublishedCellKind::LETTER;
            if (code == CELL_NUMBERED)
                marked[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                       static_cast<size_t>(x)] = ++n;
        }
    // A solver expects a number only where a word starts.
    std::vector<bool> starts(p.cells.size(), false);
    // Only a start inside the rectangle may index the vector; the others meet the bounds test in
    // the walk over the slots below.
    for (int16_t s = 0; s < t.slot_count; ++s)
        if (t.row[s] >= 0 && t.row[s] < p.height && t.column[s] >= 0 && t.column[s] < p.width)
            starts[static_cast<size_t>(t.row[s]) * static_cast<size_t>(p.width) +
                   static_cast<size_t>(t.column[s])] = true;
    // A second count, over word starts alone. If the grid marks three cells and words start at the
    // first and the third, those two get the numbers 1 and 2 but the marks 1 and 3.
    n = 0;
    for (size_t i = 0; i < p.cells.size(); ++i)
        if (starts[i] && p.cells[i].kind == PublishedCellKind::LETTER) p.cells[i].number = ++n;

    for (int16_t s = 0; s < t.slot_count; ++s) {
        PublishedEntry e;
        e.slot = s;
        e.direction = t.direction[s];
        e.row = t.row[s];
        e.column = t.column[s];
        e.length = t.length[s];
        e.complete = true;
        const std::string which = "slot " + std::to_string(s + 1);
        for (int16_t k = 0; k < e.length; ++k) {
            const int x = e.column + (e.direction == ACROSS ? k : 0);
            const int y = e.row + (e.direction == DOWN ? k : 0);
            // y is tested before it indexes row_width, and both coordinates before at() uses them.
            if (y < 0 || y >= g.row_count || x < 0 || x >= g.row_width[y] ||
                at(x, y).kind != PublishedCellKind::LETTER) {
                error = which + " runs off the letter cells of the grid";
                return false;
            }
            PublishedCell& cell = at(x, y);
            if (k == 0) {
                const int mark = marked[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                                        static_cast<size_t>(x)];
                if (mark == 0) {
                    error = which + " does not start at a numbered cell";
                    return false;
                }
                // The start has passed the tests above, so it is among the starts counted earlier
                // and its number is not 0.
                e.number = cell.number;
                e.program_number = mark;
            }
            if (t.fixed_letters[k][s] != 0) cell.fixed = true;
            const uint8_t b = t.pattern[k][s];
            if (b == FREE_MARK || b == START_MARK) {
                e.complete = false;
                // A free position still takes one sign, so the answer shows where the gap is. The
                // cell may yet get its letter from a crossing slot.
                e.answer += '-';
                continue;
            }
            if (!is_letter_code(static_cast<char>(b))) {
                error = which + " holds a byte that is no letter";
                return false;
            }
            const std::string letter = capital_of(b);
            // The first slot that has a letter for a cell sets it, and a crossing one must give
            // the same.
            if (!cell.letter.empty() && cell.letter != letter) {
                error = which + " and a crossing slot give one cell different letters";
                return false;
            }
            cell.letter = letter;
            e.answer += letter;
        }
        (e.direction == ACROSS ? p.across : p.down).push_back(e);
    }
    // The sort is stable, so entries with equal numbers keep their slot order.
    for (auto* list : {&p.across, &p.down})
        std::stable_sort(
            list->begin(), list->end(),
            [](const PublishedEntry& a, const PublishedEntry& b) { return a.number < b.number; });
    // out is written only here, so a failed call leaves it as it was.
    out = std::move(p);
    return true;
}

std::vector<const PublishedEntry*> renumbered_entries(const Publication& p) {
    std::vector<const PublishedEntry*> out;
    for (const auto* list : {&p.across, &p.down})
        for (const PublishedEntry& e : *list)
            if (e.number != e.program_number) out.push_back(&e);
    return out;
}

std::vector<const PublishedEntry*> incomplete_entries(const Publication& p) {
    std::vector<const PublishedEntry*> out;
    for (const auto* list : {&p.across, &p.down})
        for (const PublishedEntry& e : *list)
            if (!e.complete) out.push_back(&e);
    return out;
}

std::string entry_name(const PublishedEntry& e) {
    return std::to_string(e.number) + (e.direction == ACROSS ? " across" : " down");
}

std::vector<std::string> attach_clues(const Crossword& c, Publication& p) {
    // clue_of_slot gets no more than a slot number, so the table that number belongs to has to be
    // in place before the first call.
    slot_table = c.slot_table;
    std::vector<std::string> warnings;
    for (auto* list : {&p.across, &p.down})
        for (PublishedEntry& e : *list) {
            const char* text = clue_of_slot(e.slot);
            if (text == WORD_NOT_IN_DICTIONARY_TEXT)
                warnings.push_back(entry_name(e) + " (" + e.answer + ") is not in the dictionary");
            // The text for a missing word is kept as the clue as well, so such an entry gets the
            // second warning only if that text is blank.
            e.clue = trimmed(keyboard_to_utf8(text));
            if (e.clue.empty())
                warnings.push_back(entry_name(e) + " (" + e.answer + ") has no text");
        }
    return warnings;
}

std::string title_of_path(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot begins no extension: .CRS keeps its whole name, while a.b.CRS becomes a.b.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return valid_utf8(name);
}
