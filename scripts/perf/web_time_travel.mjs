// node scripts/perf/web_time_travel.mjs SITE STATES: the web page's time
// travel on the wall clock (see scripts/perf/web_time_travel.sh). For each
// state in STATES (state-1min.txt, state-10min.txt, state-60min.txt): a
// fresh page loads it with F7 (read, check and replay of the whole game in
// the module), plays on, Backspace is held for a second (ten seconds of the
// game back, a step every 20 ms), then F5 saves it; the figures are the
// page's own timings of each, and what the module holds for the moments.
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { launch, openPage, serveSite } from "../../tests/web/browser.mjs";

const [site, states] = process.argv.slice(2);
const { server, origin } = await serveSite(site);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const sorted = (v) => [...v].sort((a, b) => a - b);
const ms = (x) => `${x.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} kB`;

for (const minutes of [1, 10, 60]) {
  const state = readFileSync(join(states, `state-${minutes}min.txt`), "utf8");
  const browser = await launch();
  const { page } = await openPage(browser, `${origin}/index.html#debug`, { width: 1280, height: 800, scale: 1 });
  await page.waitForFunction(() => window.vinelark !== undefined);
  await page.evaluate((t) => localStorage.setItem("states/state1.txt", t), state);
  await page.click('input[name="sound"][value="off"]');
  await page.click("#play");
  await page.click("#message-ok");
  await page.keyboard.press("F7");
  await page.keyboard.press("p");
  await sleep(1500);
  await page.keyboard.down("Backspace");
  await sleep(1000);
  await page.keyboard.up("Backspace");
  await sleep(200);
  await page.keyboard.press("F5");
  const t = await page.evaluate(() => window.vinelark.timeTravel());
  const steps = sorted(t.steps);
  console.log(
    `${String(minutes).padStart(2)} min (${kb(state.length)} state): load ${ms(t.loads[0])}, ` +
      `rewind step median ${ms(steps[steps.length >> 1])}, worst ${ms(steps[steps.length - 1])} (${steps.length} steps), ` +
      `save ${ms(t.saves[0])}; ${t.keptCount} moments ${kb(t.keptBytes)}, recording ${kb(t.recordingBytes)}, ` +
      `the module's memory ${kb(t.heapBytes)}`,
  );
  await browser.close();
}
server.close();
