// What the browser tests share: the site served on a free port of
// 127.0.0.1, and Debian's Chromium (found on PATH, or in $VINELARK_CHROMIUM)
// headless through puppeteer-core, with a fresh profile each launch.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceRoot = join(here, "..", "..");
const webapp = join(sourceRoot, "webapp");
const require = createRequire(join(webapp, "package.json"));
export const puppeteer = require("puppeteer-core");
const { serve } = await import(join(webapp, "serve.mjs"));

export function chromiumPath() {
  if (process.env.VINELARK_CHROMIUM) return process.env.VINELARK_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // next name
    }
  }
  throw new Error("no chromium on PATH (set VINELARK_CHROMIUM)");
}

export async function serveSite(site) {
  const server = await serve(site, 0, "127.0.0.1");
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// A browser on a profile of its own, removed when it closes.
export async function launch(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), "vinelark-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    "--autoplay-policy=no-user-gesture-required",
    ...extraArgs,
  ];
  // Chromium refuses to start as root without it; users are never root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    ignoreDefaultArgs: ["--user-data-dir"],
    protocolTimeout: 600_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page that fails on any console error, page error or request that
// leaves 127.0.0.1.
export async function openPage(browser, url, { width = 1280, height = 800, scale = 1, mobile = false, touch = false } = {}) {
  const page = await browser.newPage();
  // Waits are for what they check; their bound only guards a hang.
  page.setDefaultTimeout(120_000);
  const problems = [];
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console: ${m.text()}`);
  });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on("request", (r) => {
    const u = new URL(r.url());
    if (!["127.0.0.1", ""].includes(u.hostname) && !u.protocol.startsWith("blob") && !u.protocol.startsWith("data"))
      problems.push(`request to another host: ${r.url()}`);
  });
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: touch });
  if (url) await page.goto(url, { waitUntil: "load" });
  return { page, problems };
}
