// Starts Debian's chromium headless for the publishing tests. Status 77
// (the tests' "skipped") when there is no chromium to start.
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, delimiter } from "node:path";
import puppeteer from "puppeteer-core";

export const SKIPPED = 77;

// CHROMIUM names the browser; else the first chromium on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return existsSync(process.env.CHROMIUM) ? process.env.CHROMIUM : null;
  for (const dir of (process.env.PATH ?? "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

export async function withBrowser(run) {
  const executablePath = chromiumPath();
  if (!executablePath) {
    console.error("no chromium: set CHROMIUM or install it (scripts/bootstrap does)");
    process.exit(SKIPPED);
  }
  const profile = mkdtempSync(join(tmpdir(), "veldorankis-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, args, headless: true, userDataDir: profile });
  try {
    await run(browser);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

export function check(ok, message) {
  if (!ok) throw new Error(message);
}
