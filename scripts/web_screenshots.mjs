// node scripts/web_screenshots.mjs SITE: the web edition's pictures in docs/,
// taken in headless Chromium: a phone in portrait (390 x 844 at density 3),
// a desktop window (1280 x 800 at densities 1 and 2), the start panel, the
// menu and the paused unit; a rewind (Backspace held), a state loaded and
// waiting, and the menu's time-travel items with a state in slot 1.
import { join } from "node:path";

import { launch, openPage, serveSite, sourceRoot } from "../tests/web/browser.mjs";

const site = process.argv[2] ?? join(sourceRoot, "build-web", "site");
const docs = join(sourceRoot, "docs");
const { server, origin } = await serveSite(site);
const browser = await launch();
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function page(options) {
  const { page, problems } = await openPage(browser, `${origin}/index.html#debug`, options);
  await page.waitForFunction(() => window.vinelark !== undefined);
  await page.evaluate(() => window.vinelark.ready);
  return { page, problems };
}
async function play(p) {
  await p.click('input[name="sound"][value="off"]');
  await p.click("#play");
  await sleep(300);
  // The first-run note comes once per browser.
  if (await p.$("#message:not([hidden])")) await p.click("#message-ok");
}
async function click(p, name) {
  const b = await p.evaluate((n) => window.vinelark.box(n), name);
  await p.mouse.click(b.x + b.w / 2, b.y + b.h / 2);
}
// A game under way: switched on, started, a few steps along the bottom row.
async function playing(p) {
  await click(p, "Puls_GameOn");
  await click(p, "Puls_Start");
  await sleep(4600);
  for (let i = 0; i < 2; ++i) {
    await p.keyboard.press("ArrowLeft");
    await sleep(350);
  }
}

const shots = [];
{
  const { page: p } = await page({ width: 1280, height: 800, scale: 1 });
  await sleep(300);
  await p.screenshot({ path: join(docs, "web-start-panel.png") });
  shots.push("web-start-panel.png");
  await play(p);
  await playing(p);
  await p.screenshot({ path: join(docs, "web-desktop-1280x800.png") });
  shots.push("web-desktop-1280x800.png");
  await p.click("#menu-button");
  await sleep(200);
  await p.screenshot({ path: join(docs, "web-menu.png") });
  shots.push("web-menu.png");
  await p.keyboard.press("Escape");
  await p.mouse.click(5, 5);
  await p.keyboard.press("p");
  await sleep(300);
  await p.screenshot({ path: join(docs, "web-paused.png") });
  shots.push("web-paused.png");
}
{
  const { page: p } = await page({ width: 1280, height: 1000, scale: 1 });
  await play(p);
  await playing(p);
  await p.keyboard.press("F5");
  await p.keyboard.press("ArrowRight");
  await sleep(1500);
  await p.keyboard.down("Backspace");
  await sleep(150);
  await p.screenshot({ path: join(docs, "web-rewinding.png") });
  shots.push("web-rewinding.png");
  await p.keyboard.up("Backspace");
  await p.keyboard.press("F7");
  await sleep(300);
  await p.screenshot({ path: join(docs, "web-loaded.png") });
  shots.push("web-loaded.png");
  await p.click("#menu-button");
  const [group] = await p.$$(`xpath/.//li[text()="Load state"]`);
  await group.click();
  await sleep(200);
  await p.screenshot({ path: join(docs, "web-menu-time-travel.png") });
  shots.push("web-menu-time-travel.png");
}
{
  const { page: p } = await page({ width: 1280, height: 800, scale: 2 });
  await play(p);
  await playing(p);
  await p.screenshot({ path: join(docs, "web-desktop-1280x800@2x.png") });
  shots.push("web-desktop-1280x800@2x.png");
}
{
  const { page: p } = await page({ width: 390, height: 844, scale: 3, mobile: true, touch: true });
  await play(p);
  await playing(p);
  await p.screenshot({ path: join(docs, "web-phone-390x844@3x.png") });
  shots.push("web-phone-390x844@3x.png");
}
await browser.close();
server.close();
console.log(shots.map((s) => `docs/${s}`).join("\n"));
