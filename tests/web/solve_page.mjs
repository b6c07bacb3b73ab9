// Solves the page `veldorankis-crossword html` made of the tests' ragged
// crossword in a real browser, as a reader would: clicks, Cyrillic and Latin
// keys, the buttons, a reload. Prints "solved" at the end; a fault throws.
//   Л У Ж А        across 1 ЛУЖА, 3 СУКНО
//   Е # У          down 1 ЛЕС, 2 ЖУК
//   С У К Н О
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { withBrowser, check } from "./browser.mjs";

const file = process.argv[2];
const source = readFileSync(file, "utf8");
for (const answer of ["ЛУЖА", "СУКНО", "ЛЕС", "ЖУК", "Лужа", "лужа"])
  check(!source.includes(answer), `the answer ${answer} stands in the page's source`);

const cell = (r, c) => `[data-row="${r}"][data-col="${c}"]`;

await withBrowser(async (browser) => {
  const page = await browser.newPage();
  const elsewhere = [];
  page.on("request", (r) => { if (!/^(file|data):/.test(r.url())) elsewhere.push(r.url()); });
  page.on("pageerror", (e) => elsewhere.push("script error: " + e.message));
  await page.goto(pathToFileURL(file).href, { waitUntil: "load" });

  const letters = () => page.$$eval("[data-row]", (els) => els.map((e) => e.querySelector(".let").textContent || "."));
  const grid = async () => (await letters()).join("");
  const classed = (name) => page.$$eval(`[data-row].${name}`, (els) => els.map((e) => e.dataset.row + e.dataset.col).join(" "));
  const activeClue = () => page.$eval("li.active", (e) => e.dataset.direction + " " + e.dataset.number);
  const message = () => page.$eval("#message", (e) => e.textContent);
  const press = (label) => page.evaluate((l) => [...document.querySelectorAll("button")].find((b) => b.textContent === l).click(), label);

  const body = await page.$eval("body", (e) => e.innerText);
  for (const text of ["По горизонтали", "По вертикали", "Проверить", "Открыть букву", "Открыть слово", "Открыть всё", "Очистить", "Вода на дороге"])
    check(body.includes(text), `no «${text}» on the page`);
  check((await page.$$("[data-row]")).length === 11, "not 11 letter cells");

  // A click selects the cell's word across; a second click on a crossing turns it down.
  await page.click(cell(0, 0));
  check((await classed("word")) === "00 01 02 03", "1 across not selected: " + (await classed("word")));
  check((await activeClue()) === "across 1", "clue not highlighted: " + (await activeClue()));
  await page.click(cell(0, 0));
  check((await classed("word")) === "00 10 20", "second click did not turn down: " + (await classed("word")));
  check((await activeClue()) === "down 1", "down clue not highlighted");

  // A clue selects its word; Cyrillic letters fill and move on; Latin keys
  // type the letter on their place of a Russian keyboard (y Н, j О).
  await page.click('li[data-direction="across"][data-number="3"]');
  check((await classed("current")) === "20", "clue click did not go to the word's first cell");
  await page.keyboard.type("сук");
  await page.keyboard.type("yj");
  check((await grid()) === "......СУКНО", "typing: " + (await grid()));
  // Backspace clears the cell, then goes back; Delete clears in place.
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  check((await grid()).endsWith("СУК.."), "backspace: " + (await grid()));
  check((await classed("current")) === "23", "backspace went to " + (await classed("current")));
  await page.keyboard.type("YJ");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("Delete");
  check((await grid()).endsWith("СУК.О") && (await classed("current")) === "23", "delete: " + (await grid()));
  await page.keyboard.type("y");

  // Arrows move and turn; Tab goes to the next word.
  await page.click(cell(0, 2));
  await page.keyboard.press("ArrowDown");
  check((await classed("current")) === "12" && (await activeClue()) === "down 2", "arrow down");
  await page.keyboard.press("Tab");
  check((await activeClue()) === "across 1", "tab from the last word: " + (await activeClue()));

  // A wrong letter is marked by the check.
  await page.keyboard.type("ke:t"); // Л У Ж Е: the last one wrong
  await press("Проверить");
  check((await classed("wrong")) === "03", "check marked " + (await classed("wrong")));
  check(!(await message()).includes("решён"), "solved too early");
  await page.click(cell(0, 3));
  await press("Открыть букву");
  check((await classed("wrong")) === "" && (await grid()).startsWith("ЛУЖА"), "reveal letter: " + (await grid()));
  await page.click(cell(2, 2));
  await page.click(cell(2, 2)); // down: ЖУК
  await press("Открыть слово");
  check((await grid()) === "ЛУЖА.УСУКНО", "reveal word: " + (await grid()));
  await page.click(cell(1, 0));
  await page.keyboard.type("Е");
  check((await message()) === "Кроссворд решён!", "not solved: " + (await message()));

  // Progress stays in the browser across a reload.
  await page.reload({ waitUntil: "load" });
  check((await grid()) === "ЛУЖАЕУСУКНО", "after reload: " + (await grid()));
  check((await message()) === "Кроссворд решён!", "the reload forgot it was solved");
  await press("Очистить");
  check((await grid()) === "...........", "clear: " + (await grid()));
  await press("Открыть всё");
  check((await message()) === "Кроссворд решён!", "reveal all did not solve it");

  // On paper: the grid and the clues, no buttons.
  await page.emulateMediaType("print");
  check(await page.$$eval("button", (bs) => bs.every((b) => b.getClientRects().length === 0)), "buttons printed");
  check(await page.$eval("#grid", (g) => g.getBoundingClientRect().width > 0), "grid not printed");
  check(elsewhere.length === 0, "loaded from elsewhere: " + elsewhere.join(", "));
  console.log("solved");
});
