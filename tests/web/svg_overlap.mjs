// Draws an SVG grid of `veldorankis-crossword svg --solution` in a real
// browser twice, numbers alone and letters alone, and counts the pixels
// that both cover: a number that runs into its letter shows as overlap.
// Prints "overlap N of M number pixels".
import { readFileSync } from "node:fs";
import { withBrowser } from "./browser.mjs";

const svg = readFileSync(process.argv[2], "utf8");

await withBrowser(async (browser) => {
  const page = await browser.newPage();
  const result = await page.evaluate(async (source) => {
    const SCALE = 24; // pixels a millimetre
    async function mask(keep) {
      const doc = new DOMParser().parseFromString(source, "image/svg+xml");
      for (const t of [...doc.querySelectorAll("text")]) if (!t.classList.contains(keep)) t.remove();
      for (const r of [...doc.querySelectorAll("rect")]) r.remove();
      const root = doc.documentElement;
      const [, , w, h] = root.getAttribute("viewBox").split(" ").map(Number);
      root.setAttribute("width", w * SCALE);
      root.setAttribute("height", h * SCALE);
      const img = new Image();
      img.src = "data:image/svg+xml;base64," + btoa(unescape(encodeURIComponent(new XMLSerializer().serializeToString(doc))));
      await img.decode();
      const canvas = document.createElement("canvas");
      canvas.width = w * SCALE;
      canvas.height = h * SCALE;
      const cx = canvas.getContext("2d");
      cx.drawImage(img, 0, 0);
      const data = cx.getImageData(0, 0, canvas.width, canvas.height).data;
      const out = new Uint8Array(canvas.width * canvas.height);
      for (let i = 0; i < out.length; i++) out[i] = data[i * 4 + 3] > 40 ? 1 : 0;
      return out;
    }
    const numbers = await mask("number"), letters = await mask("letter");
    let both = 0, inked = 0;
    for (let i = 0; i < numbers.length; i++) {
      inked += numbers[i];
      both += numbers[i] & letters[i];
    }
    return { both, inked };
  }, svg);
  console.log(`overlap ${result.both} of ${result.inked} number pixels`);
});
