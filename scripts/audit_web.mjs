// node scripts/audit_web.mjs SITE [OUT]: what independent auditors say of the
// web edition, served by ./web's server on 127.0.0.1 and seen by Debian's
// Chromium: Lighthouse's four scores on mobile and on desktop, and axe-core's
// violations on the start panel, the playing page and the open menu. The
// reports go to OUT (default: a folder in /tmp). See scripts/audit_web.sh.
import { execFile } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

import { chromiumPath, launch, openPage, serveSite, sourceRoot } from "../tests/web/browser.mjs";

const [site, outArg] = process.argv.slice(2);
if (!site) {
  console.error("usage: node scripts/audit_web.mjs SITE [OUT]");
  process.exit(2);
}
const out = outArg ?? mkdtempSync(join(tmpdir(), "vinelark-audit-"));
mkdirSync(out, { recursive: true });
const require = createRequire(join(sourceRoot, "webapp", "package.json"));
const lighthouse = join(sourceRoot, "webapp", "node_modules", "lighthouse", "cli", "index.js");
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const { server, origin } = await serveSite(site);
const url = `${origin}/index.html`;
let failed = false;

// --- Lighthouse ----------------------------------------------------------------
const flags = ["--headless=new", "--disable-gpu", "--no-first-run"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
for (const form of ["mobile", "desktop"]) {
  const report = join(out, `lighthouse-${form}.json`);
  // Not blocking: this very process serves the site.
  await promisify(execFile)(
    process.execPath,
    [
      lighthouse,
      url,
      ...(form === "desktop" ? ["--preset=desktop"] : []),
      "--output=json",
      `--output-path=${report}`,
      `--chrome-flags=${flags.join(" ")}`,
      "--no-enable-error-reporting",
      "--quiet",
    ],
    { env: { ...process.env, CHROME_PATH: chromiumPath() }, maxBuffer: 1 << 26 },
  );
  const result = JSON.parse(readFileSync(report, "utf8"));
  const scores = Object.values(result.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
  console.log(`Lighthouse ${result.lighthouseVersion}, ${form}: ${scores.join(", ")}`);
  // What kept a score below 100, for the reader of this output.
  for (const c of Object.values(result.categories)) {
    const lost = c.auditRefs
      .filter((r) => r.weight > 0 && result.audits[r.id].score !== null && result.audits[r.id].score < 1)
      .map((r) => `${r.id} (${result.audits[r.id].displayValue ?? result.audits[r.id].score})`);
    if (lost.length) console.log(`  ${c.title}: ${lost.join(", ")}`);
  }
}

// --- axe-core ----------------------------------------------------------------------
const browser = await launch();
const { page } = await openPage(browser, `${url}#debug`, { width: 1280, height: 800 });
await page.waitForFunction(() => window.vinelark !== undefined);
// Through the debugging protocol: the page's policy rightly refuses a script
// put into it.
await page.evaluate(axeSource);
async function axe(screen) {
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
  const version = await page.evaluate(() => window.axe.version);
  const found = result.violations.map((v) => `${v.impact} ${v.id} (${v.nodes.length})`);
  console.log(`axe-core ${version}, ${screen}: ${found.length ? found.join(", ") : "no violation"}`);
  if (found.length) failed = true;
}
await axe("start panel");
await page.click('input[name="sound"][value="off"]');
await page.click("#play");
await page.waitForSelector("#message:not([hidden])");
await page.click("#message-ok");
await axe("playing page");
await page.click("#menu-button");
await page.waitForSelector("#menu:not([hidden])");
await axe("open menu");
await browser.close();
server.close();
console.log(`reports in ${out}`);
process.exit(failed ? 1 : 0);
