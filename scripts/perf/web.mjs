// node scripts/perf/web.mjs SITE [MINUTES] [--cpu]: the web edition's
// figures in headless Chromium on 127.0.0.1 (see scripts/perf/web.sh); with
// --cpu only the CPU beside the floor page, with --first-load only the first load:
// - first load: bytes transferred (page and service worker), the .wasm size,
//   navigation to the unit painted, at density 1 and at density 3;
// - tick timing over MINUTES (default 10) of play, at the browser's own
//   frame rate and with frames forced to 30 and to 144 Hz: how late each
//   tick ran behind its ideal wall-clock time, and the 2000th tick's;
// - a hidden page: game time gained over 30 s hidden;
// - CPU: the whole browser's while playing beside a floor page that
//   repaints a canvas of the unit's size every 300 ms, three runs of each
//   by turns, with the frames each paints;
// - sound start (engine's call to the voice's start) and input (pointer
//   event to the engine) latency.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";

import { launch, openPage, serveSite, sourceRoot } from "../../tests/web/browser.mjs";

const cpuOnly = process.argv.includes("--cpu");
const firstLoadOnly = process.argv.includes("--first-load");
const [siteArg, minutesArg] = process.argv.slice(2).filter((a) => !a.startsWith("--"));
const site = siteArg ?? join(sourceRoot, "build-web", "site");
const minutes = Number(minutesArg ?? 10);
const { server, origin } = await serveSite(site);
const url = `${origin}/index.html#debug`;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const out = [];
const say = (line) => {
  out.push(line);
  console.log(line);
};
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { n: v.length, median: at(0.5), p99: at(0.99), max: v[v.length - 1], min: v[0] };
};
const ms = (x) => `${x.toFixed(2)} ms`;

async function ready(page) {
  await page.waitForFunction(() => window.vinelark !== undefined);
  await page.evaluate(() => window.vinelark.ready);
}
async function play(page, sound) {
  await page.click(`input[name="sound"][value="${sound ? "on" : "off"}"]`);
  await page.click("#play");
  await sleep(400);
  if (await page.$("#message:not([hidden])")) await page.click("#message-ok");
}
async function centre(page, name) {
  const b = await page.evaluate((n) => window.vinelark.box(n), name);
  return [b.x + b.w / 2, b.y + b.h / 2];
}

// --- First load -------------------------------------------------------------
for (const [label, options] of cpuOnly ? [] : [
  ["1280x800 at density 1", { width: 1280, height: 800, scale: 1 }],
  ["390x844 at density 3", { width: 390, height: 844, scale: 3, mobile: true, touch: true }],
]) {
  const browser = await launch();
  // Bytes and transfers (what came over the network, not from a cache).
  const pageLoad = { bytes: 0, transfers: 0 };
  const workerLoad = { bytes: 0, transfers: 0 };
  const count = (session, load) => {
    session.on("Network.loadingFinished", (e) => {
      load.bytes += e.encodedDataLength;
      if (e.encodedDataLength > 0) load.transfers++;
    });
    return session.send("Network.enable");
  };
  const { page } = await openPage(browser, null, options);
  const cdp = await page.createCDPSession();
  await count(cdp, pageLoad);
  browser.on("targetcreated", async (target) => {
    if (target.type() !== "service_worker") return;
    const session = await target.createCDPSession();
    await count(session, workerLoad).catch(() => undefined);
  });
  await page.goto(url, { waitUntil: "load" });
  await ready(page);
  await page.waitForFunction(() => performance.getEntriesByName("vinelark-unit-painted").length > 0);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await sleep(1500);
  const painted = await page.evaluate(() => performance.getEntriesByName("vinelark-unit-painted")[0].startTime);
  const shown = `${kb(pageLoad.bytes)} in ${pageLoad.transfers} transfers`;
  const installed = `${kb(workerLoad.bytes)} in ${workerLoad.transfers}`;
  say(`first load, ${label}: page ${shown}, service worker ${installed}; unit painted ${painted.toFixed(0)} ms after navigation`);
  // Then, while the page is quiet, the worker keeps the rest of the site.
  const listed = Number(/const FILES = \{([^}]*)\}/s.exec(readFileSync(join(site, "sw.js"), "utf8"))[1].split("\n").filter((l) => l.includes(":")).length);
  await page.waitForFunction(
    async (n) => {
      const names = (await caches.keys()).filter((k) => k.startsWith("vinelark-site-"));
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length === n;
    },
    { timeout: 300_000, polling: 500 },
    listed,
  );
  say(`  then every density and the samples kept for offline: service worker ${kb(workerLoad.bytes)} in ${workerLoad.transfers} transfers in all`);
  await browser.close();
}
if (!cpuOnly) say(`vinelark-web.wasm: ${kb(statSync(join(site, "vinelark-web.wasm")).size)}, vinelark-web.mjs: ${kb(statSync(join(site, "vinelark-web.mjs")).size)}`);
if (firstLoadOnly) {
  server.close();
  process.exit(0);
}

// --- Tick timing, three ways at once, and CPU ----------------------------------
// The longest recorded games, one after the other, keep the ticks coming.
const games = ["a_levels_to_12_and_back_to_9", "b_six_rescues", "start_held_across_game_over"].map((n) =>
  readFileSync(join(sourceRoot, "tests", "recorded_games", `${n}.txt`), "utf8"),
);
// Headless Chromium paints at its own 60 frames a second whatever CDP
// asks; a screen of another rate is stood in for by a requestAnimationFrame
// that calls back at that rate, put in before the page's own script runs.
const frameRate = (hz) => `{
  const every = 1000 / ${hz};
  let next = performance.now();
  window.requestAnimationFrame = (callback) => {
    next = Math.max(next + every, performance.now());
    return setTimeout(() => callback(performance.now()), next - performance.now());
  };
  window.cancelAnimationFrame = (id) => clearTimeout(id);
}`;
async function timedRun(label, hz) {
  const browser = await launch();
  const { page } = await openPage(browser, null, { width: 1280, height: 800, scale: 1 });
  if (hz) await page.evaluateOnNewDocument(frameRate(hz));
  await page.goto(url, { waitUntil: "load" });
  await ready(page);
  await play(page, false);
  const cdp = await page.createCDPSession();
  // The frame rate the page gets: rAF callbacks over two seconds.
  const fps = await page.evaluate(
    () =>
      new Promise((done) => {
        let n = 0;
        const t0 = performance.now();
        const step = () => (performance.now() - t0 < 2000 ? (n++, requestAnimationFrame(step)) : done(n / 2));
        requestAnimationFrame(step);
      }),
  );
  await cdp.send("Performance.enable");
  const before = await cdp.send("Performance.getMetrics");
  const end = Date.now() + minutes * 60_000;
  let game = 0;
  while (Date.now() < end) {
    if (!(await page.evaluate(() => window.vinelark.playing()))) {
      await page.evaluate((t) => window.vinelark.playText(t), games[game++ % games.length]);
    }
    await sleep(1000);
  }
  const after = await cdp.send("Performance.getMetrics");
  const task = (m) => m.metrics.find((x) => x.name === "TaskDuration").value;
  const lateness = await page.evaluate(() => window.vinelark.latencies().ticks);
  await browser.close();
  return { label, fps, lateness, cpu: (task(after) - task(before)) / (minutes * 60) };
}
const runs = cpuOnly
  ? []
  : await Promise.all([
      timedRun("the browser's own frames"),
      timedRun("frames forced to 30 Hz", 30),
      timedRun("frames forced to 144 Hz", 144),
    ]);
for (const r of runs) {
  // Lateness of each tick behind its ideal time, all playbacks together.
  const late = r.lateness.map(([, l]) => l);
  const s = stats(late);
  const t2000 = late[1999];
  say(
    `ticks over ${minutes} min, ${r.label} (${r.fps.toFixed(0)} frames/s): ${s.n} ticks, late by median ${ms(s.median)}, ` +
      `99% ${ms(s.p99)}, most ${ms(s.max)}, least ${ms(s.min)}; the 2000th tick ${t2000 === undefined ? "not reached" : ms(t2000)} late`,
  );
}

// --- CPU beside a floor page -------------------------------------------------
// Each page in a browser of its own, left 5 s to settle after loading; the
// CPU seconds of the whole browser (every process: main threads, raster,
// compositor, the browser's gamepad polling) from /proc, the page's
// main-thread task time, and the frames its script painted
// (requestAnimationFrame callbacks). Three runs of each, by turns, as the
// machine's load comes and goes.
function treeCpuSeconds(root) {
  const parent = new Map();
  for (const pid of readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(pid), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  let ticks = 0;
  let padTicks = 0;
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)?.ppid ?? 0) if (p === root) return true;
    return false;
  };
  for (const [pid, info] of parent) {
    if (!inTree(pid)) continue;
    ticks += info.ticks;
    try {
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
        if (!stat.includes("(Gamepad polling)")) continue;
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        padTicks += Number(fields[11]) + Number(fields[12]);
      }
    } catch {
      // gone meanwhile
    }
  }
  return { all: ticks / 100, pad: padTicks / 100 };
}
{
  const SECONDS = 60;
  const countFrames = `{
    window.__framesPainted = 0;
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => ask((t) => (window.__framesPainted++, callback(t)));
  }`;
  const cpuOf = async (address, act) => {
    const browser = await launch();
    const { page } = await openPage(browser, null, { width: 1280, height: 800, scale: 1 });
    await page.evaluateOnNewDocument(countFrames);
    await page.goto(address, { waitUntil: "load" });
    if (act) await act(page);
    await sleep(5000);
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((x) => x.name === "TaskDuration").value;
    const frames = () => page.evaluate(() => window.__framesPainted);
    const pid = browser.process().pid;
    const [t0, f0, c0] = [await task(), await frames(), treeCpuSeconds(pid)];
    await sleep(SECONDS * 1000);
    const c1 = treeCpuSeconds(pid);
    const result = {
      all: (c1.all - c0.all) / SECONDS,
      pad: (c1.pad - c0.pad) / SECONDS,
      main: ((await task()) - t0) / SECONDS,
      fps: ((await frames()) - f0) / SECONDS,
    };
    await browser.close();
    return result;
  };
  // The floor: a canvas of the unit's size at 1280 x 800, repainted whole
  // every 300 ms (the page's text encoded: a bare '#' would end the data URL).
  const floorPage =
    "data:text/html," +
    encodeURIComponent(`<body style="margin:0;background:#0b0d12"><canvas id=c style="width:714px;height:800px"></canvas><script>
      const c=document.getElementById("c");c.width=714;c.height=800;const x=c.getContext("2d");let i=0;
      setInterval(()=>requestAnimationFrame(()=>{x.fillStyle=i++%2?"#222":"#333";x.fillRect(0,0,714,800);}),300);</script>`);
  const floors = [];
  const units = [];
  for (let run = 0; run < 3; ++run) {
    floors.push(await cpuOf(floorPage));
    units.push(
      await cpuOf(url, async (page) => {
        await ready(page);
        await play(page, false);
        await page.evaluate((t) => window.vinelark.playText(t), games[0]);
      }),
    );
  }
  const pct = (x) => `${(x * 100).toFixed(2)}%`;
  const range = (list, f, show = pct) => {
    const v = list.map(f).sort((a, b) => a - b);
    return v[0] === v[v.length - 1] ? show(v[0]) : `${show(v[0])}-${show(v[v.length - 1])}`;
  };
  const ratios = units.map((u, i) => u.all / floors[i].all);
  const padless = units.map((u, i) => (u.all - u.pad) / floors[i].all);
  units.forEach((u, i) =>
    console.log(`  run ${i + 1}: playing ${pct(u.all)} (gamepad polling ${pct(u.pad)}), floor ${pct(floors[i].all)}`),
  );
  say(
    `CPU over ${SECONDS} s, the whole browser, 3 runs each: playing ${range(units, (u) => u.all)} of a core, ` +
      `floor page ${range(floors, (f) => f.all)}, ratio ${range(ratios, (r) => r, (r) => r.toFixed(2))}; ` +
      `of the playing page's, the browser's gamepad polling ${range(units, (u) => u.pad)} ` +
      `(without it, ratio ${range(padless, (r) => r, (r) => r.toFixed(2))}); ` +
      `main thread only: ${range(units, (u) => u.main)} and ${range(floors, (f) => f.main)}; ` +
      `frames painted a second: ${range(units, (u) => u.fps, (x) => x.toFixed(1))} and ${range(floors, (f) => f.fps, (x) => x.toFixed(1))}`,
  );
}

// --- Hidden, sound and input ------------------------------------------------------
if (!cpuOnly) {
  const browser = await launch();
  const { page } = await openPage(browser, url, { width: 1280, height: 800, scale: 1 });
  await ready(page);
  await play(page, true);
  const [px, py] = await centre(page, "Puls_GameOn");
  await page.mouse.click(px, py);
  // Game select, forty times: inputs from pointer events.
  const [gx, gy] = await centre(page, "Puls_Game");
  for (let i = 0; i < 40; ++i) {
    await page.mouse.click(gx, gy);
    await sleep(80);
  }
  const [sx, sy] = await centre(page, "Puls_Start");
  await page.mouse.click(sx, sy);
  await sleep(4600);
  // Steps along the bottom row and back: a sound each.
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press(i % 10 < 5 ? "ArrowLeft" : "ArrowRight");
    await sleep(350);
  }
  const other = await browser.newPage();
  const before = await page.evaluate(() => window.vinelark.gameTime());
  await other.bringToFront();
  await sleep(30_000);
  const hidden = await page.evaluate(() => window.vinelark.gameTime());
  await page.bringToFront();
  say(`hidden 30 s while playing: the game's time went from ${before} to ${hidden} ms`);
  const { sound, input } = await page.evaluate(() => window.vinelark.latencies());
  const device = await page.evaluate(() => window.vinelark.audioLatency());
  const s = stats(sound);
  const i = stats(input);
  say(
    `sound start, engine's call to the voice started: ${s.n} sounds, median ${ms(s.median)}, most ${ms(s.max)}` +
      (device ? `; the audio context adds ${ms(1000 * device.base)} base and ${ms(1000 * device.output)} output latency` : ""),
  );
  say(`input, pointer event to the engine done: ${i.n} inputs, median ${ms(i.median)}, most ${ms(i.max)}`);
  await browser.close();
}
server.close();
