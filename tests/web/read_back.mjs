// Reads an XD or JPZ crossword back with a third-party parser and prints it
// as the publishing tests compare it:
//   TITLE<TAB>AUTHOR<TAB>COPYRIGHT<TAB>DATE
//   A|D NUMBER ANSWER<TAB>CLUE   (the answer read off the grid along the clue)
// Any fault: a message on stderr and status 1.
import { readFileSync } from "node:fs";
import { parse, parseXd } from "@xwordly/xword-parser";

function fail(message) {
  console.error("read_back: " + message);
  process.exit(1);
}

const file = process.argv[2];
const text = readFileSync(file, "utf8");
let puzzle;
try {
  puzzle = parse(text, { filename: file });
} catch (e) {
  fail("the parser refused it: " + e.message);
}

// XD grids hold keys; the Rebus line of the header names their letters.
const keys = {};
if (file.endsWith(".xd")) {
  const rebus = puzzle.additionalProperties?.rebus ?? "";
  for (const pair of rebus.split(/\s+/).filter(Boolean)) {
    const [key, letter] = pair.split("=");
    if (!key || key.length !== 1 || !/^[А-ЯЁ]$/.test(letter ?? "")) fail("rebus " + pair);
    keys[key] = letter;
  }
}
const { width, height, cells } = puzzle.grid;
const letterAt = (x, y) => {
  const c = cells[y]?.[x];
  if (!c || c.isBlack || c.solution === undefined) return null;
  return file.endsWith(".xd") ? (keys[c.solution] ?? fail("no letter for key " + c.solution)) : c.solution;
};

const numbered = {};
for (let y = 0; y < height; y++)
  for (let x = 0; x < width; x++) if (cells[y][x].number) numbered[cells[y][x].number] = [x, y];

const lines = [[puzzle.title, puzzle.author ?? "", puzzle.copyright ?? "", puzzle.date ?? ""].join("\t")];
const raw = file.endsWith(".xd") ? parseXd(text) : null;
for (const [tag, list, dx, dy, rawList] of [
  ["A", puzzle.clues.across, 1, 0, raw?.across],
  ["D", puzzle.clues.down, 0, 1, raw?.down],
]) {
  list.forEach((clue, i) => {
    const start = numbered[clue.number] ?? fail(`no cell numbered ${clue.number}`);
    let [x, y] = start;
    let answer = "";
    for (let l; (l = letterAt(x, y)) !== null; x += dx, y += dy) answer += l;
    if (answer.length < 2) fail(`${tag}${clue.number} runs over ${answer.length} letters`);
    // XD repeats the answer after its clue: it must be the grid's.
    if (rawList && rawList[i].answer !== answer) fail(`${tag}${clue.number}: ~ ${rawList[i].answer} but the grid has ${answer}`);
    lines.push(`${tag} ${clue.number} ${answer}\t${clue.text}`);
  });
}
console.log(lines.join("\n"));
