/*
 * Builds one HTML page that holds a whole interactive crossword: styles, script, data and, when
 * given, a font. html_page writes the grid, the entries and the shifted answers from html_key into
 * a JSON block; in the browser SCRIPT reads that block, undoes the shift and creates the cells and
 * clue lists. The two sides share no code, so the alphabet, the signs, the shift formula, the JSON
 * names and the element ids must stay equal in both. Clues have to be in the Publication
 * beforehand, as an empty one is written empty.
 */
#include "crossword/publication_html.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "crossword/publication_ipuz.h"
#include "crossword/publication_svg.h"
#include "data/cyrillic.h"

namespace {

// One ASCII sign for each of the 33 letters: 26 small Latin letters and the digits 0 to 6. SCRIPT
// holds the same string as SIGNS, and a change in one alone makes the page decode wrong answers.
constexpr const char* KEY_SIGNS = "abcdefghijklmnopqrstuvwxyz0123456";
constexpr int LETTERS = 33;

std::vector<std::string> capitals() {
    std::vector<std::string> out;
    const std::string all = RUSSIAN_CAPITALS;
    // Each of these capitals takes two bytes in UTF-8, hence the step of 2. The index in the
    // result is the letter's place in the alphabet, with Ё at 6.
    for (size_t i = 0; i < all.size(); i += 2) out.push_back(all.substr(i, 2));
    return out;
}

// The shift of the n-th letter cell.
int shift_of(size_t n) {
    // n / 3 is an integer division, like Math.floor in SCRIPT's copy of the formula. Cells 0, 1, 2
    // and 3 get the shifts 11, 18, 25 and 4, the last from 21 + 5 + 11 = 37 less 33, so an А in
    // them becomes l, s, z and e.
    return static_cast<int>((n * 7 + n / 3 * 5 + 11) % LETTERS);
}

// The Latin keys that type a Cyrillic letter, as the program reads them.
std::string latin_keys_json() {
    // Tries the printable ASCII keys except the space and keeps those that keyboard_char turns
    // into a Cyrillic letter. SCRIPT looks a key up exactly as typed, upper and lower case apart,
    // and capitalises what it finds.
    std::string out = "{";
    for (int b = 0x21; b < 0x7F; ++b) {
        const char32_t c = keyboard_char(static_cast<unsigned char>(b));
        // Ё and ё lie outside the Unicode range from А to я, so they need tests of their own.
        const bool cyrillic = (c >= U'А' && c <= U'я') || c == U'Ё' || c == U'ё';
        if (!cyrillic) continue;
        const std::string key(1, static_cast<char>(b));
        if (out.size() > 1) out += ",";
        // The loop covers the quote and the backslash too, so the key is escaped as well as the
        // letter.
        out +=
            json_string(key) + ":" + json_string(keyboard_to_utf8(std::string_view(key.data(), 1)));
    }
    return out + "}";
}

// The short names n, r, c, len and clue are the ones SCRIPT reads. The direction follows from the
// list an entry stands in, and its answer is left out, because answers reach the page through the
// key.
void entries_json(std::string& out, const std::vector<PublishedEntry>& list) {
    out += "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const PublishedEntry& e = list[i];
        if (i) out += ",";
        out += "{\"n\":" + std::to_string(e.number) + ",\"r\":" + std::to_string(e.row) +
               ",\"c\":" + std::to_string(e.column) + ",\"len\":" + std::to_string(e.length) +
               ",\"clue\":" + json_string(e.clue) + "}";
    }
    out += "]";
}

// JSON inside a script element: "</script" or "<!--" in a clue would end or
// upset the element, so no '<' stands in it (it occurs only in strings).
std::string script_safe(const std::string& json) {
    std::string out;
    for (const char c : json) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return out;
}

// The state classes are set by SCRIPT on cells and clues, so a new name is needed in both places.
// --cell is worked out at the root, which is why SCRIPT sets --width there as well as on the grid:
// with 15 columns, a window of 320px and 16px to the rem, a cell is (320 - 32) / 15 = 19.2px wide
// instead of 2.6rem. #typing is transparent rather than display: none, since it has to take the
// focus.
const char* const STYLE = R"CSS(
:root { --cell: min(2.6rem, calc((100vw - 2rem) / var(--width))); }
* { box-sizing: border-box; }
body { margin: 1rem; font-family: "Embedded", "PT Sans", "DejaVu Sans", Arial, sans-serif;
       color: #111; background: #fff; }
h1 { font-size: 1.5rem; margin: 0 0 .2rem; }
.people { color: #444; margin: 0 0 .8rem; }
.notes { margin: 0 0 .8rem; }
main { display: flex; flex-wrap: wrap; gap: 1.5rem; align-items: flex-start; }
.grid { display: grid; grid-template-columns: repeat(var(--width), var(--cell));
        grid-auto-rows: var(--cell); width: max-content; padding: 1px; }
.grid > div { position: relative; }
.cell, .block { outline: 1px solid #333; }
.cell { background: #fff; cursor: pointer; }
.block { background: #000; }
.outside { background: transparent; }
.cell .num { position: absolute; top: 1px; left: 2px; font-size: calc(var(--cell) * .28);
             line-height: 1; }
.cell .let { position: absolute; inset: 0; display: flex; align-items: flex-end;
             justify-content: center; padding-bottom: calc(var(--cell) * .08);
             font-size: calc(var(--cell) * .6); line-height: 1; text-transform: uppercase; }
.cell.word { background: #dbeafe; }
.cell.current { background: #93c5fd; }
.cell.wrong .let { color: #c00; }
.cell.wrong { box-shadow: inset 0 0 0 2px #c00; }
.cell.revealed .let { color: #1d4ed8; }
.lists { flex: 1 1 20rem; display: flex; flex-wrap: wrap; gap: 1.5rem; max-width: 48rem; }
.lists section { flex: 1 1 16rem; }
.lists h2 { font-size: 1.1rem; margin: 0 0 .4rem; }
.lists ol { list-style: none; padding: 0; margin: 0; }
.lists li { padding: .15rem .3rem; cursor: pointer; border-radius: 3px; }
.lists li b { margin-right: .3rem; }
.lists li.active { background: #93c5fd; }
.lists li.crossing { background: #e5edf9; }
.buttons { margin: 1rem 0; display: flex; flex-wrap: wrap; gap: .4rem; }
button { font: inherit; padding: .3rem .7rem; }
#message { font-weight: bold; min-height: 1.4em; color: #15803d; }
#typing { position: fixed; top: 0; left: 0; width: 1px; height: 1px; opacity: 0;
          border: 0; padding: 0; font-size: 16px; }
@media print {
  .buttons, #message, #typing { display: none; }
  .cell.word, .cell.current { background: #fff; }
  .lists li.active, .lists li.crossing { background: none; }
  body { margin: 0; }
}
)CSS";

// The page's state is entries (one text per cell), current (a cell index or null), dir and
// revealed. Typed, erased, revealed and cleared letters go through changed(), which saves, drops
// the wrong marks, tests for the solution and repaints; moving the cursor saves nothing. type()
// steps to the next cell of the word and stays on the last. Saved entries are used only if their
// count is W * H, and a failing localStorage is passed over. A cell whose key sign is a hyphen has
// no answer, so checking, revealing and solved() skip it.
const char* const SCRIPT = R"JS(
"use strict";
(function () {
  const D = JSON.parse(document.getElementById("crossword-data").textContent);
  const ABC = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  const SIGNS = "abcdefghijklmnopqrstuvwxyz0123456";
  const W = D.width, H = D.height;
  const at = (r, c) => r * W + c;
  const kind = (r, c) => (r < 0 || c < 0 || r >= H || c >= W) ? "#" : D.grid[r][c];
  const letterCell = (r, c) => kind(r, c) === "L";

  // The answers, unshifted.
  const answer = new Array(W * H).fill(null);
  {
    let n = 0;
    for (let r = 0; r < H; r++)
      for (let c = 0; c < W; c++)
        if (letterCell(r, c)) {
          const s = D.key[n];
          if (s !== "-") {
            const shift = (n * 7 + Math.floor(n / 3) * 5 + 11) % 33;
            answer[at(r, c)] = ABC[(SIGNS.indexOf(s) - shift + 33) % 33];
          }
          n++;
        }
  }

  const words = [];
  for (const [list, dir] of [[D.across, "a"], [D.down, "d"]])
    for (const e of list) {
      const cells = [];
      for (let k = 0; k < e.len; k++) cells.push(dir === "a" ? at(e.r, e.c + k) : at(e.r + k, e.c));
      words.push({ n: e.n, dir, cells, clue: e.clue });
    }
  const wordOf = { a: new Array(W * H).fill(null), d: new Array(W * H).fill(null) };
  for (const w of words) for (const i of w.cells) wordOf[w.dir][i] = w;

  const storeKey = "veldorankis-crossword:" + D.id;
  let entries = new Array(W * H).fill("");
  try {
    const saved = JSON.parse(localStorage.getItem(storeKey) || "null");
    if (Array.isArray(saved) && saved.length === W * H) entries = saved.map((s) => (typeof s === "string" ? s : ""));
  } catch (e) { /* a page from disk may have no storage */ }
  const revealed = new Set();

  const gridEl = document.getElementById("grid");
  const typing = document.getElementById("typing");
  const message = document.getElementById("message");
  const cellEls = new Array(W * H).fill(null);
  gridEl.style.setProperty("--width", W);
  document.documentElement.style.setProperty("--width", W);
  const numbers = {};
  for (const w of words) numbers[w.cells[0]] = w.n;
  for (let r = 0; r < H; r++)
    for (let c = 0; c < W; c++) {
      const d = document.createElement("div");
      const k = kind(r, c);
      if (k === "L") {
        d.className = "cell";
        d.dataset.row = r;
        d.dataset.col = c;
        if (numbers[at(r, c)]) {
          const s = document.createElement("span");
          s.className = "num";
          s.textContent = numbers[at(r, c)];
          d.appendChild(s);
        }
        const l = document.createElement("span");
        l.className = "let";
        d.appendChild(l);
        d.addEventListener("mousedown", (ev) => { ev.preventDefault(); clickCell(at(r, c)); });
        cellEls[at(r, c)] = d;
      } else {
        d.className = k === "#" ? "block" : "outside";
      }
      gridEl.appendChild(d);
    }

  const clueEls = new Map();
  for (const [id, dir] of [["across-list", "a"], ["down-list", "d"]]) {
    const ol = document.getElementById(id);
    for (const w of words.filter((w) => w.dir === dir)) {
      const li = document.createElement("li");
      li.dataset.number = w.n;
      li.dataset.direction = dir === "a" ? "across" : "down";
      const b = document.createElement("b");
      b.textContent = w.n + ".";
      li.appendChild(b);
      li.appendChild(document.createTextNode(w.clue));
      li.addEventListener("mousedown", (ev) => { ev.preventDefault(); selectWord(w, null); });
      ol.appendChild(li);
      clueEls.set(w, li);
    }
  }

  let current = null, dir = "a";
  const word = () => (current === null ? null : wordOf[dir][current]);

  function paint() {
    const w = word();
    for (let i = 0; i < W * H; i++) {
      const el = cellEls[i];
      if (!el) continue;
      el.querySelector(".let").textContent = entries[i];
      el.classList.toggle("current", i === current);
      el.classList.toggle("word", !!w && w.cells.includes(i));
      el.classList.toggle("revealed", revealed.has(i));
    }
    const other = current === null ? null : wordOf[dir === "a" ? "d" : "a"][current];
    for (const [x, li] of clueEls) {
      li.classList.toggle("active", x === w);
      li.classList.toggle("crossing", x === other);
    }
    if (w) clueEls.get(w).scrollIntoView({ block: "nearest" });
  }

  function save() {
    try { localStorage.setItem(storeKey, JSON.stringify(entries)); } catch (e) { /* no storage */ }
  }

  function solved() {
    for (let i = 0; i < W * H; i++)
      if (answer[i] !== null && !same(entries[i], answer[i])) return false;
    return true;
  }
  // Е and Ё count as one letter, as printed crosswords take them.
  const same = (a, b) => a === b || (a === "Е" && b === "Ё") || (a === "Ё" && b === "Е");

  function changed() {
    save();
    for (const el of cellEls) if (el) el.classList.remove("wrong");
    message.textContent = solved() ? "Кроссворд решён!" : "";
    paint();
  }

  function focusTyping() { typing.focus({ preventScroll: true }); }

  function clickCell(i) {
    if (i === current && wordOf.a[i] && wordOf.d[i]) dir = dir === "a" ? "d" : "a";
    else if (!wordOf[dir][i]) dir = dir === "a" ? "d" : "a";
    current = i;
    focusTyping();
    paint();
  }

  function selectWord(w, cell) {
    dir = w.dir;
    current = cell !== null ? cell : (w.cells.find((i) => entries[i] === "") ?? w.cells[0]);
    focusTyping();
    paint();
  }

  function type(letter) {
    if (current === null) return;
    entries[current] = letter;
    revealed.delete(current);
    const w = word();
    if (w) {
      const k = w.cells.indexOf(current);
      if (k + 1 < w.cells.length) current = w.cells[k + 1];
    }
    changed();
  }

  function letterOf(key) {
    if (key.length !== 1) return null;
    const up = key.toUpperCase();
    if (ABC.includes(up)) return up;
    if (D.latin[key]) return D.latin[key].toUpperCase();
    return null;
  }

  function move(dr, dc) {
    if (current === null) return;
    let r = Math.floor(current / W) + dr, c = (current % W) + dc;
    while (r >= 0 && c >= 0 && r < H && c < W) {
      if (letterCell(r, c)) { current = at(r, c); break; }
      r += dr; c += dc;
    }
    const want = dr !== 0 ? "d" : "a";
    if (wordOf[want][current]) dir = want;
    paint();
  }

  function nextWord(step) {
    const w = word();
    let k = w ? words.indexOf(w) : -1;
    k = (k + step + words.length) % words.length;
    selectWord(words[k], null);
  }

  document.addEventListener("keydown", (ev) => {
    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
    if (ev.target.tagName === "BUTTON" && (ev.key === "Enter" || ev.key === " ")) return;
    if (current === null) {
      if (ev.key === "Tab" && words.length) { ev.preventDefault(); nextWord(ev.shiftKey ? -1 : 1); }
      return;
    }
    const moves = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
    if (moves[ev.key]) { ev.preventDefault(); move(...moves[ev.key]); return; }
    if (ev.key === "Tab") { ev.preventDefault(); nextWord(ev.shiftKey ? -1 : 1); return; }
    if (ev.key === "Backspace") {
      ev.preventDefault();
      if (entries[current] === "") {
        const w = word();
        const k = w ? w.cells.indexOf(current) : -1;
        if (k > 0) current = w.cells[k - 1];
      }
      entries[current] = "";
      changed();
      return;
    }
    if (ev.key === "Delete") { ev.preventDefault(); entries[current] = ""; changed(); return; }
    const l = letterOf(ev.key);
    if (l) { ev.preventDefault(); type(l); }
  });
  // Text that arrives without a key of its own (an input method, a phone).
  typing.addEventListener("input", () => {
    for (const ch of typing.value) { const l = letterOf(ch); if (l) type(l); }
    typing.value = "";
  });

  function reveal(cells) {
    for (const i of cells)
      if (answer[i] !== null && !same(entries[i], answer[i])) { entries[i] = answer[i]; revealed.add(i); }
    changed();
  }
  const buttons = {
    check() {
      let wrong = 0;
      for (let i = 0; i < W * H; i++) {
        const bad = entries[i] !== "" && answer[i] !== null && !same(entries[i], answer[i]);
        if (cellEls[i]) cellEls[i].classList.toggle("wrong", bad);
        wrong += bad;
      }
      message.textContent = solved() ? "Кроссворд решён!" : wrong ? "Неверных букв: " + wrong : "Ошибок нет.";
    },
    letter() { if (current !== null) reveal([current]); },
    word() { const w = word(); if (w) reveal(w.cells); },
    all() { reveal(answer.map((a, i) => i)); },
    clear() { entries.fill(""); revealed.clear(); changed(); },
  };
  for (const b of document.querySelectorAll("button[data-action]"))
    b.addEventListener("click", () => { buttons[b.dataset.action](); if (current !== null) focusTyping(); });

  if (solved() && entries.some((e) => e !== "")) message.textContent = "Кроссворд решён!";
  paint();
})();
)JS";

} // namespace

// Turns every 3 bytes into 4 signs of 6 bits each and fills up a shorter end with =. Empty input
// gives an empty string.
std::string base64(const std::string& bytes) {
    static const char* const A = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 because bytes.size() - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Where char is signed, a byte above 0x7F would turn negative without the cast and fill
        // the upper bits.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += A[v >> 18];
        out += A[v >> 12 & 63];
        out += A[v >> 6 & 63];
        out += A[v & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left. For D0 96, v is 0xD09600 and the signs have the values 52, 9
        // and 24, which gives 0JY=; a single byte ends in two signs =.
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += A[v >> 18];
        out += A[v >> 12 & 63];
        out += two ? A[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// Writes one sign per letter cell, row by row, the order in which SCRIPT counts its own n. Blocks
// and outside cells have no sign and do not raise n.
std::string html_key(const Publication& p) {
    const std::vector<std::string> all = capitals();
    std::string out;
    size_t n = 0;
    for (const PublishedCell& c : p.cells) {
        if (c.kind != PublishedCellKind::LETTER) continue;
        int letter = -1;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == c.letter) letter = static_cast<int>(i);
        // For Я, index 32, in the first letter cell: 32 + 11 = 43, less 33 is 10, the sign k;
        // SCRIPT goes back with 10 - 11 + 33 = 32. A cell without a letter gets a hyphen and still
        // counts, or every later shift would be out of step.
        out += letter < 0 ? '-' : KEY_SIGNS[(letter + shift_of(n)) % LETTERS];
        ++n;
    }
    return out;
}

// Expects p as build_publication lays it out, and the bytes of a TrueType font or an empty string
// for none. Text from p is escaped for the place it goes to: by xml_escaped in the markup, by
// json_string and script_safe in the data.
std::string html_page(const Publication& p, const std::string& font) {
    std::string grid = "[";
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            const PublishedCellKind k = p.cell(x, y).kind;
            // One ASCII sign per cell, so that SCRIPT can index a row by its column.
            row += k == PublishedCellKind::LETTER ? 'L' : k == PublishedCellKind::BLOCK ? '#' : '_';
        }
        grid += (y ? "," : "") + json_string(row);
    }
    grid += "]";
    const std::string key = html_key(p);
    // Progress is kept per crossword: its title and its answers name it.
    uint32_t hash = 2166136261u;
    for (const char c : p.title + "\n" + key)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char id[16];
    std::snprintf(id, sizeof id, "%08x", hash);

    std::string data = "{\"width\":" + std::to_string(p.width) +
                       ",\"height\":" + std::to_string(p.height) + ",\"grid\":" + grid +
                       ",\"key\":" + json_string(key) + ",\"id\":" + json_string(id) +
                       ",\"latin\":" + latin_keys_json() + ",\"across\":";
    entries_json(data, p.across);
    data += ",\"down\":";
    entries_json(data, p.down);
    data += "}";

    std::string people;
    // Turns YYYY-MM-DD into DD.MM.YYYY. Only the length is tested; a text of another length is
    // shown as it stands.
    const std::string date = p.date.size() == 10 ? p.date.substr(8, 2) + "." + p.date.substr(5, 2) +
                                                       "." + p.date.substr(0, 4)
                                                 : p.date;
    for (const std::string* f : {&p.author, &date, &p.copyright})
        if (!f->empty()) people += (people.empty() ? "" : " · ") + xml_escaped(*f);

    std::string out = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // Nothing may come from elsewhere: the page works from a disk as it is.
    out +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'unsafe-inline'; style-src 'unsafe-inline'; font-src data:; img-src data:\">\n";
    out += "<title>" + xml_escaped(p.title) + "</title>\n";
    if (!p.author.empty())
        out += "<meta name=\"author\" content=\"" + xml_escaped(p.author) + "\">\n";
    out += "<style>\n";
    // Embedded is the first family name in STYLE; without a font this rule is missing and the
    // browser goes on to the next name there.
    if (!font.empty())
        out += "@font-face { font-family: \"Embedded\"; src: url(data:font/ttf;base64," +
               base64(font) + ") format(\"truetype\"); }\n";
    out += STYLE;
    out += "</style>\n</head>\n<body>\n";
    out += "<h1>" + xml_escaped(p.title) + "</h1>\n";
    if (!people.empty()) out += "<p class=\"people\">" + people + "</p>\n";
    if (!p.notes.empty()) out += "<p class=\"notes\">" + xml_escaped(p.notes) + "</p>\n";
    // The grid stays empty here: SCRIPT adds a div for every place, blocks and outside cells
    // included, because the CSS grid fills its columns in order.
    out += "<main>\n<div>\n<div class=\"grid\" id=\"grid\"></div>\n";
    // Each data-action is the name of a function in SCRIPT's buttons object, so the two must
    // match.
    out += "<div class=\"buttons\">"
           "<button type=\"button\" data-action=\"check\">Проверить</button>"
           "<button type=\"button\" data-action=\"letter\">Открыть букву</button>"
           "<button type=\"button\" data-action=\"word\">Открыть слово</button>"
           "<button type=\"button\" data-action=\"all\">Открыть всё</button>"
           "<button type=\"button\" data-action=\"clear\">Очистить</button></div>\n";
    out += "<p id=\"message\" role=\"status\"></p>\n</div>\n";
    out += "<div class=\"lists\">\n";
    // A direction without entries gets no heading, but its list element stays, hidden, so both ids
    // exist in every page.
    if (!p.across.empty())
        out += "<section><h2>По горизонтали</h2><ol id=\"across-list\"></ol></section>\n";
    else
        out += "<ol id=\"across-list\" hidden></ol>\n";
    if (!p.down.empty())
        out += "<section><h2>По вертикали</h2><ol id=\"down-list\"></ol></section>\n";
    else
        out += "<ol id=\"down-list\" hidden></ol>\n";
    out += "</div>\n</main>\n";
    // SCRIPT gives this field the focus when a cell is selected, so that a phone can offer its
    // keyboard; it takes the letters from the input event and empties the field again.
    out += "<input id=\"typing\" aria-label=\"Буква\" autocomplete=\"off\" "
           "autocapitalize=\"characters\">\n";
    // Entities are not decoded inside a script element, so xml_escaped would leave its codes in
    // the data; script_safe does the escaping here.
    out += "<script type=\"application/json\" id=\"crossword-data\">" + script_safe(data) +
           "</script>\n";
    // Comes last because SCRIPT runs as soon as it is read and looks up the data, the grid, the
    // input and the message at once.
    out += "<script>" + std::string(SCRIPT) + "</script>\n</body>\n</html>\n";
    return out;
}
