// The web edition in a real browser: node page_test.mjs SITE REPLAY REPLAYS [NAME]
// SITE is the built site, REPLAY the native vinelark-replay, REPLAYS the
// folder of recorded games. The game's time runs on Chromium's virtual
// clock wherever a test waits for the game, so nothing here depends on how
// fast the machine is. NAME runs only the tests whose name holds it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { launch, openPage, serveSite } from "./browser.mjs";

const [site, replayProgram, replays, only] = process.argv.slice(2);
if (!replays) {
  console.error("usage: node page_test.mjs SITE REPLAY REPLAYS [NAME]");
  process.exit(2);
}
const work = mkdtempSync(join(tmpdir(), "vinelark-page-test-"));
const { server, origin } = await serveSite(site);
const url = `${origin}/index.html#debug`;

// Runs the page's game for `ms` of game time on the browser's virtual clock.
async function advance(page, ms) {
  page.cdp ??= await page.createCDPSession();
  const expired = new Promise((done) => page.cdp.once("Emulation.virtualTimeBudgetExpired", done));
  await page.cdp.send("Emulation.setVirtualTimePolicy", { policy: "advance", budget: ms });
  await expired;
}

// The start panel on a loaded page: the sound choice, PLAY, the first-run
// note let go.
async function pastStartPanel(page, sound) {
  await page.waitForFunction(() => window.vinelark !== undefined);
  await page.click(`input[name="sound"][value="${sound}"]`);
  await page.click("#play");
  await page.waitForSelector("#message:not([hidden])");
  await page.click("#message-ok");
}

// The page up to the unit shown: sound on (so a playback sounds and traces
// as the replay program does), PLAY, the first-run note let go.
async function startPage(browser, options = {}) {
  const { page, problems } = await openPage(browser, url, options);
  await pastStartPanel(page, "on");
  return { page, problems };
}

async function centre(page, name) {
  const b = await page.evaluate((n) => window.vinelark.box(n), name);
  return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
}
async function mouseOn(page, name, action) {
  const p = await centre(page, name);
  await page.mouse.move(p.x, p.y);
  if (action !== "up") await page.mouse.down();
  if (action !== "down") await page.mouse.up();
}

const replay = (text) => {
  const file = join(work, "game.txt");
  writeFileSync(file, text);
  return execFileSync(replayProgram, [file], { encoding: "utf8", maxBuffer: 1 << 28 });
};
const timedLines = (text) => text.split("\n").filter((l) => /^\d+ /.test(l));
const firstDifference = (a, b) => {
  const x = a.split("\n");
  const y = b.split("\n");
  for (let i = 0; i < Math.max(x.length, y.length); ++i) if (x[i] !== y[i]) return `line ${i + 1}: ${x[i]} | ${y[i]}`;
  return "none";
};
function assertSameTrace(got, want, what) {
  assert.ok(got === want, `${what}: the traces differ at ${firstDifference(got, want)}`);
}

// A game played with the mouse and keys: power, start, walks, a jump and
// a climb, letting `pass(ms)` go by between the inputs.
async function playSomeGame(page, pass) {
  await mouseOn(page, "Puls_GameOn", "click");
  await pass(300);
  await mouseOn(page, "Puls_Start", "down");
  await pass(200);
  await mouseOn(page, "Puls_Start", "up");
  await pass(4000);
  for (const key of ["ArrowLeft", "ArrowLeft", "Control", "ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown"]) {
    await page.keyboard.down(key);
    await pass(100);
    await page.keyboard.up(key);
    await pass(400);
  }
  await pass(1000);
}
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const tests = {
  async loads_plays_with_keys_and_saves_a_game_that_replays_alike(browser) {
    const { page, problems } = await openPage(browser, url);
    await page.waitForFunction(() => window.vinelark !== undefined);
    assert.equal(await page.$eval("#play", (b) => b.disabled), true, "PLAY waits for a sound choice");
    await page.click('input[name="sound"][value="on"]');
    await page.click("#play");
    await page.waitForSelector("#message:not([hidden])");
    assert.match(await page.$eval("#message-text", (e) => e.textContent), /lacks the instructions browser/);
    await page.click("#message-ok");
    const off = await page.evaluate(() => window.vinelark.trace());
    assert.equal(off, "", "the unit comes up switched off, nothing lit");
    // On the wall clock: the menu is used below, which Chromium's virtual
    // time does not survive. The game is paused before it is saved, so the
    // trace and the saved game end at the same millisecond.
    await playSomeGame(page, sleep);
    await page.keyboard.press("p");
    const trace = await page.evaluate(() => window.vinelark.trace());
    for (const seen of ["sound Start", "Im_Man1101 on", "sound Move"]) assert.ok(trace.includes(seen), seen);
    const recording = await page.evaluate(() => window.vinelark.recording());
    for (const line of ["power", "start down", "start up", "key Left down", "key Ctrl down", "key Up up"])
      assert.ok(recording.includes(` ${line}\n`), `the recording holds "${line}"`);
    assertSameTrace(replay(recording), trace, "the page's recording in vinelark-replay");

    // "Save this game..." from the menu downloads the same text.
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: work, browserContextId: browser.id });
    await page.click("#menu-button");
    const [item] = await page.$$("xpath/.//li[contains(., 'Save this game')]");
    await item.click();
    let saved = null;
    for (let i = 0; i < 200 && saved === null; ++i) {
      saved = readdirSync(work).find((f) => /^vinelark-\d{4}-\d\d-\d\d-\d{4}-A-\d+\.txt$/.test(f)) ?? null;
      if (saved === null) await new Promise((r) => setTimeout(r, 50));
    }
    assert.ok(saved, "a file named as the desktop names it was downloaded");
    const file = readFileSync(join(work, saved), "utf8");
    assert.deepEqual(timedLines(file), timedLines(recording));
    assertSameTrace(replay(file), trace, "the downloaded game in vinelark-replay");
    assert.deepEqual(problems, []);
  },

  async recorded_games_play_back_to_their_traces(browser) {
    const { page, problems } = await startPage(browser);
    const games = readdirSync(replays).filter((f) => f.endsWith(".txt"));
    assert.ok(games.length > 0);
    for (const game of games) {
      const text = readFileSync(join(replays, game), "utf8");
      assert.equal(await page.evaluate((t) => window.vinelark.playText(t), text), true, game);
      while (await page.evaluate(() => window.vinelark.playing())) await advance(page, 600_000);
      const want = readFileSync(join(replays, game.replace(/\.txt$/, ".trace")), "utf8");
      assertSameTrace(await page.evaluate(() => window.vinelark.trace()), want, game);
    }
    assert.deepEqual(problems, []);
  },

  async a_file_that_is_not_a_recorded_game_is_refused_with_its_reason(browser) {
    const { page, problems } = await startPage(browser);
    const cases = [
      ["notes.txt", "shopping list\nmilk\n", "notes.txt: line 1: not a setting, sound, random or timed event line"],
      ["late.txt", "100 power\n50 power\n", "late.txt: line 2: time 50 is earlier than the line before"],
    ];
    for (const [name, text, said] of cases) {
      const path = join(work, name);
      writeFileSync(path, text);
      const input = await page.$("#file");
      await input.uploadFile(path);
      await page.waitForSelector("#message:not([hidden])");
      assert.equal(await page.$eval("#message-text", (e) => e.textContent), said);
      assert.equal(await page.$eval("#message-title", (e) => e.textContent), "Play back a game");
      await page.click("#message-ok");
    }
    // The unit's context menu offers the same items as the menu button.
    const face = await centre(page, "Im_ScreenTop");
    await page.mouse.click(face.x, face.y, { button: "right" });
    const items = await page.$$eval("#menu:not([hidden]) li", (l) => l.map((i) => i.textContent));
    for (const caption of ["About...", "Reset Hiscores", "Play back a game...", "Pause", "Fit", "Save picture..."])
      assert.ok(items.some((i) => i.startsWith(caption)), `the menu has "${caption}"`);
    await page.keyboard.press("Escape");
    // The user's game goes on.
    await mouseOn(page, "Puls_GameOn", "click");
    await advance(page, 100);
    assert.ok((await page.evaluate(() => window.vinelark.recording())).includes(" power\n"));
    assert.deepEqual(problems, []);
  },

  async touch_works_every_button_and_the_joystick_with_several_fingers(browser) {
    const { page, problems } = await startPage(browser, { width: 390, height: 844, scale: 3, mobile: true, touch: true });
    page.cdp ??= await page.createCDPSession();
    const touch = (type, points) => page.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const at = async (name, dx = 0, dy = 0, id = 1) => {
      const b = await page.evaluate((n) => window.vinelark.box(n), name);
      return { x: b.x + b.w / 2 + dx * b.w, y: b.y + b.h / 2 + dy * b.h, id };
    };
    const tap = async (name) => {
      const p = await at(name);
      await touch("touchStart", [p]);
      await advance(page, 100);
      await touch("touchEnd", []);
      await advance(page, 100);
    };
    await tap("Puls_GameOn");
    await tap("Puls_Game");
    await tap("Puls_Game");
    await tap("Puls_Start");
    await advance(page, 5000);
    // Each direction of the joystick, then a direction held while jump is tapped.
    for (const [dx, dy] of [[-0.4, 0], [0.4, 0], [0, -0.4], [0, 0.4]]) {
      await touch("touchStart", [await at("Puls_Move", dx, dy)]);
      await advance(page, 150);
      await touch("touchEnd", []);
      await advance(page, 500);
    }
    const left = await at("Puls_Move", -0.4, 0, 1);
    await touch("touchStart", [left]);
    await advance(page, 50);
    const jump = await at("Puls_Jump", 0, 0, 2);
    await touch("touchStart", [left, jump]);
    await advance(page, 100);
    await touch("touchEnd", [jump]); // the jump finger lifts, the other stays
    await advance(page, 100);
    await touch("touchEnd", []);
    await advance(page, 500);
    const inputs = timedLines(await page.evaluate(() => window.vinelark.recording()))
      .map((l) => l.replace(/^\d+ /, ""))
      .filter((l) => l !== "end");
    assert.deepEqual(inputs, [
      "power",
      "game",
      "game",
      "start down",
      "start up",
      "key Left down",
      "key Left up",
      "key Right down",
      "key Right up",
      "key Up down",
      "key Up up",
      "key Down down",
      "key Down up",
      "key Left down",
      "key Ctrl down",
      "key Ctrl up",
      "key Left up",
    ], inputs.join(", "));
    // A phone in portrait: the unit fills the width.
    const box = await page.$eval("#unit", (c) => c.getBoundingClientRect().toJSON());
    assert.ok(Math.abs(box.width - 390) < 1, `the unit is ${box.width} px wide`);
    assert.deepEqual(problems, []);
  },

  async reloaded_offline_the_page_still_plays(browser) {
    const own = await serveSite(site);
    const address = `${own.origin}/index.html#debug`;
    const { page, problems } = await openPage(browser, address);
    await page.waitForFunction(() => window.vinelark !== undefined);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
    // Every picture the page shows is kept before the server goes.
    await page.waitForFunction(
      async () => {
        const names = await caches.keys();
        if (names.length !== 1) return false;
        const kept = await (await caches.open(names[0])).keys();
        return kept.filter((r) => r.url.includes("/pictures/")).length >= 90;
      },
      { timeout: 60_000, polling: 200 },
    );
    await new Promise((done) => own.server.close(done));
    own.server.closeAllConnections?.();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await pastStartPanel(page, "on");
    await mouseOn(page, "Puls_GameOn", "click");
    await advance(page, 200);
    assert.ok((await page.evaluate(() => window.vinelark.trace())).includes("Im_NumPos5 0"), "switched on offline");
    const painted = await page.evaluate(() => performance.getEntriesByName("vinelark-unit-painted").length);
    assert.equal(painted, 1, "the unit was painted from the kept pictures");
    assert.deepEqual(problems, []);
  },

  async storage_refused_says_so_and_plays(browser) {
    const { page, problems } = await openPage(browser, null);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "localStorage", {
        get() {
          throw new DOMException("The user denied permission to access the database.", "SecurityError");
        },
      });
    });
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => window.vinelark !== undefined);
    assert.equal(await page.$eval("#notice", (n) => n.hidden), false);
    assert.match(await page.$eval("#notice", (n) => n.textContent), /hi-scores will not be kept/);
    await page.click('input[name="sound"][value="off"]');
    await page.click("#play");
    await page.click("#message-ok");
    await mouseOn(page, "Puls_GameOn", "click");
    await mouseOn(page, "Puls_Start", "click");
    await advance(page, 6000);
    const trace = await page.evaluate(() => window.vinelark.trace());
    assert.ok(trace.includes("Im_Man1101 on"), "the man stands at the start of the climb");
    assert.deepEqual(problems, []);
  },

  async stored_values_read_with_the_desktops_rules(_, browser) {
    // Names without regard to case; a value that is not a whole number
    // reads as the default. The hi-score shows while start is held.
    for (const [name, value, shown] of [
      ["hiscorea", "7", true],
      ["HISCOREA", "+7", true],
      ["HiScoreA", "7x", false],
      ["HiScoreA", "99999999999", false],
    ]) {
      const context = await browser.createBrowserContext();
      const { page, problems } = await openPage(context, null);
      await page.evaluateOnNewDocument((n, v) => localStorage.setItem(n, v), name, value);
      await page.goto(url, { waitUntil: "load" });
      await pastStartPanel(page, "off");
      await mouseOn(page, "Puls_GameOn", "click");
      await advance(page, 100);
      await mouseOn(page, "Puls_Start", "down");
      await advance(page, 100);
      const trace = await page.evaluate(() => window.vinelark.trace());
      assert.equal(/ Im_NumPos4 7\n/.test(trace), shown, `${name} = ${value}:\n${trace}`);
      assert.deepEqual(problems, []);
      await context.close();
    }
  },

  async two_tabs_never_lower_a_hiscore(_, browser) {
    // Game A ends with a score of 100 (stored as 10) in one tab; meanwhile
    // another tab stored 500, or stored nothing.
    for (const [other, want] of [
      [null, "10"],
      ["50", "50"],
    ]) {
      const context = await browser.createBrowserContext();
      const { page } = await startPage(context);
      const tab = (await openPage(context, url)).page;
      await page.bringToFront(); // the other tab stays open behind
      await mouseOn(page, "Puls_GameOn", "click");
      await mouseOn(page, "Puls_Start", "click");
      await advance(page, 5000);
      // Along the bottom row to its item: a hundred points.
      for (let i = 0; i < 6; ++i) {
        await page.keyboard.down("ArrowLeft");
        await page.keyboard.up("ArrowLeft");
        await advance(page, 400);
      }
      if (other !== null) await tab.evaluate((v) => localStorage.setItem("HiScoreA", v), other);
      // Then nothing: the lives go, the game ends.
      for (let i = 0; i < 20 && !(await page.evaluate(() => window.vinelark.trace().includes("sound Over"))); ++i)
        await advance(page, 30_000);
      await advance(page, 5000);
      const trace = await page.evaluate(() => window.vinelark.trace());
      assert.ok(trace.includes("sound Over"), `the game ended: ${trace.slice(-600)}`);
      assert.equal(await tab.evaluate(() => localStorage.getItem("HiScoreA")), want, `with ${other} stored by the other tab`);
      await context.close();
    }
  },

  async a_gamepad_works_the_unit_with_the_desktops_mapping(browser) {
    // A pad as the Gamepad API shows it, set by the test.
    const { page, problems } = await openPage(browser, null);
    await page.evaluateOnNewDocument(() => {
      const pad = { id: "test pad", connected: true, axes: [0, 0, 0, 0], buttons: [] };
      for (let i = 0; i < 17; ++i) pad.buttons.push({ pressed: false, value: 0 });
      window.testPad = pad;
      navigator.getGamepads = () => [pad];
    });
    await page.goto(url, { waitUntil: "load" });
    await pastStartPanel(page, "off");
    await page.evaluate(() => window.dispatchEvent(new Event("gamepadconnected")));
    // On the virtual clock before the first press: a press held in real
    // time for as long as the clock takes to start may fall between polls.
    await advance(page, 100);
    const hold = async (button, ms) => {
      await page.evaluate((b) => (window.testPad.buttons[b] = { pressed: true, value: 1 }), button);
      await advance(page, ms);
      await page.evaluate((b) => (window.testPad.buttons[b] = { pressed: false, value: 0 }), button);
      await advance(page, 100);
    };
    await hold(3, 50); // Y: power
    await hold(8, 50); // Back: game select
    await hold(9, 50); // Start
    await advance(page, 5000);
    await hold(14, 50); // d-pad left
    await hold(0, 50); // A: jump
    await page.evaluate(() => (window.testPad.axes[0] = 1)); // the stick to the right, held
    await advance(page, 760);
    await page.evaluate(() => (window.testPad.axes[0] = 0));
    await advance(page, 100);
    const inputs = timedLines(await page.evaluate(() => window.vinelark.recording()))
      .map((l) => l.replace(/^\d+ /, ""))
      .filter((l) => l !== "end");
    const head = ["power", "game", "start down", "start up", "key Left down", "key Left up", "key Ctrl down", "key Ctrl up"];
    assert.deepEqual(inputs.slice(0, head.length), head, inputs.join(", "));
    // Held past the keyboard's delay, the stick repeats its key.
    const rest = inputs.slice(head.length);
    assert.equal(rest[0], "key Right down");
    assert.equal(rest[rest.length - 1], "key Right up");
    assert.ok(rest.length >= 4, `the held stick repeated: ${rest.join(", ")}`);
    assert.deepEqual(new Set(rest.slice(0, -1)), new Set(["key Right down"]));
    assert.deepEqual(problems, []);
  },

  async a_hidden_page_stops_the_game_and_the_recording_keeps_no_hidden_time(browser) {
    const { page, problems } = await startPage(browser);
    await mouseOn(page, "Puls_GameOn", "click");
    await mouseOn(page, "Puls_Start", "click");
    await advance(page, 3000);
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    const before = await page.evaluate(() => window.vinelark.gameTime());
    await advance(page, 30_000);
    const hidden = await page.evaluate(() => window.vinelark.gameTime());
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden);
    await advance(page, 1000);
    const after = await page.evaluate(() => window.vinelark.gameTime());
    assert.equal(hidden, before, "the game's time stood still while hidden");
    assert.ok(after > hidden, "the game resumes when shown");
    assert.deepEqual(problems, []);
  },
};

let failed = 0;
const browser = await launch();
for (const [name, test] of Object.entries(tests)) {
  if (only && !name.includes(only)) continue;
  const context = await browser.createBrowserContext();
  try {
    await test(context, browser);
    console.log(`ok   ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}\n     ${String(error.stack ?? error).split("\n").slice(0, 6).join("\n     ")}`);
  } finally {
    await context.close().catch(() => undefined);
  }
}
await browser.close();
server.close();
rmSync(work, { recursive: true, force: true });
process.exit(failed === 0 ? 0 : 1);
