// Keeps the site for offline play, one build whole at a time. The build
// lists every file with a hash of its content and names the cache after
// them all, so a rebuild that changes a file makes a new worker.
// - Installing keeps the code and the page; then, while the page is quiet,
//   the pictures of every density and the samples follow, so any size plays
//   offline. Nothing whose content differs from the list is ever kept.
// - The page itself comes from the network first: when the server holds
//   another build, the new worker is installed and the visit goes to it, so
//   one reload brings the new version whole. Offline: the kept page.
// - A page keeps being served from the build it started with, until it
//   goes away; then that build's cache goes too.
const FILES = {
  // @FILES@
};
const CACHE = "vinelark-site-@SITE@";
const STORE = "vinelark-clients"; // which open page runs which build
const PREFIX = "vinelark-";
const LATER = (path) => path.startsWith("pictures/") || path.startsWith("sounds/");
const QUIET_MS = 1000; // the page asked for nothing this long: fetch the rest
const INSTALL_MS = 60_000; // a new build not installed by then: the old one serves

const scope = () => self.registration.scope;
const urlOf = (path) => new URL(path, scope()).href;
function pathOf(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin || !u.href.startsWith(scope())) return null;
  const path = decodeURIComponent(u.pathname.slice(new URL(scope()).pathname.length));
  return path === "" ? "index.html" : path;
}
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function digest(body) {
  const bytes = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
  return Array.from(bytes.slice(0, 16), (b) => b.toString(16).padStart(2, "0")).join("");
}

// A file as the server has it, with whether it is this build's. Unless
// `fresh`, the HTTP cache is tried first (what the page has just loaded
// costs nothing again), then the server itself.
async function fetchFile(path, fresh = false) {
  let got = null;
  for (const cache of fresh ? ["no-cache"] : ["force-cache", "no-cache"]) {
    const response = await fetch(urlOf(path), { cache, credentials: "same-origin" });
    const body = await response.arrayBuffer();
    const headers = { "Content-Type": response.headers.get("Content-Type") ?? "application/octet-stream" };
    got = { ok: response.ok, status: response.status, headers, body, ours: response.ok && (await digest(body)) === FILES[path] };
    if (got.ours || !response.ok) break;
  }
  return got;
}
const responseOf = (got) => new Response(got.body, { status: got.status, headers: got.headers });

// --- Which page runs which build -------------------------------------------
// One entry per fact, never read and written back: the worker of the next
// build writes here too.
async function readStore(key) {
  const kept = await (await caches.open(STORE)).match(key);
  return kept ? kept.json() : null;
}
async function writeStore(key, value) {
  await (await caches.open(STORE)).put(key, new Response(JSON.stringify(value)));
}
const PAGE = "page/";
// A page being opened is not among the clients yet: its entry is kept
// for this long unless the page was seen open since.
const YOUNG_MS = 60_000;
const buildOf = async (clientId) => (clientId ? ((await readStore(PAGE + clientId))?.build ?? null) : null);
const setBuild = (clientId, build, seen) => writeStore(PAGE + clientId, { build, at: Date.now(), seen });
async function pagesKept() {
  const store = await caches.open(STORE);
  const ids = (await store.keys()).map((r) => /\/page\/([^/]+)$/.exec(new URL(r.url).pathname)?.[1]).filter(Boolean);
  return Promise.all(ids.map(async (id) => [id, await readStore(PAGE + id)]));
}
// Forgets the pages that went away and deletes every cache no page needs;
// only the build in charge does it.
async function prune() {
  if ((await readStore("current")) !== CACHE) return;
  const store = await caches.open(STORE);
  const needed = new Set([CACHE, STORE]);
  for (const [id, page] of await pagesKept()) {
    if (!page) continue;
    const open = (await self.clients.get(id)) !== undefined;
    if (open && !page.seen) await setBuild(id, page.build, true);
    if (open || (!page.seen && Date.now() - page.at < YOUNG_MS)) needed.add(page.build);
    else await store.delete(PAGE + id);
  }
  const names = await caches.keys();
  await Promise.all(names.filter((n) => n.startsWith(PREFIX) && !needed.has(n)).map((n) => caches.delete(n)));
}

// --- Installing and taking over ---------------------------------------------
self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      const now = Object.keys(FILES).filter((p) => !LATER(p));
      await Promise.all(
        now.map(async (path) => {
          const got = await fetchFile(path);
          if (!got.ours) throw new Error(`${path}: the server holds another build`);
          await cache.put(urlOf(path), responseOf(got));
        }),
      );
      // For the worker of the build before, which may hand it a visit.
      await writeStore("installed", CACHE);
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      // The pages open now were loaded by the build before: they keep it
      // (the worker's own control of them may not be told yet).
      const before = await readStore("current");
      if (before && before !== CACHE)
        for (const client of await self.clients.matchAll({ type: "all", includeUncontrolled: true }))
          if ((await buildOf(client.id)) === null) await setBuild(client.id, before, true);
      await writeStore("current", CACHE);
      await prune();
      await self.clients.claim();
    })(),
  );
});

// --- The rest of the build, while the page is quiet --------------------------
let lastAsked = 0;
let densityShown = null;
let filling = null;
function fillLater() {
  filling ??= fill().finally(() => (filling = null));
  return filling;
}
async function fill() {
  const cache = await caches.open(CACHE);
  const kept = new Set((await cache.keys()).map((r) => pathOf(r.url)));
  // The density the page shows first, the samples last.
  const rank = (p) => (p.startsWith(`pictures/${densityShown}/`) ? 0 : p.startsWith("pictures/") ? 1 : 2);
  const missing = Object.keys(FILES)
    .filter((p) => !kept.has(p))
    .sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : 1));
  for (const path of missing) {
    if ((await readStore("installed")) !== CACHE) return; // a newer build keeps its own
    while (Date.now() - lastAsked < QUIET_MS) await sleep(QUIET_MS / 4);
    let got;
    try {
      got = await fetchFile(path);
    } catch {
      return; // offline: the next visit goes on
    }
    if (!got.ours) {
      // Another build is on the server: it will keep its own files.
      self.registration.update().catch(() => undefined);
      return;
    }
    await cache.put(urlOf(path), responseOf(got));
  }
}

// --- Answering the page --------------------------------------------------------
async function answerFile(event, path) {
  const name = (await buildOf(event.clientId)) ?? CACHE;
  const cache = await caches.open(name);
  const kept = await cache.match(urlOf(path));
  if (kept) return kept;
  const got = await fetchFile(path);
  if (got.ours && name === CACHE) await cache.put(urlOf(path), responseOf(got));
  return responseOf(got);
}

// The cache of a newer build, once its worker is installed (null if none
// comes). Its activation waits for this worker's answers, so it is not
// waited for.
async function newBuildInstalled() {
  const r = self.registration;
  const asked = r.update().then(
    () => true,
    () => true,
  );
  const end = Date.now() + INSTALL_MS;
  let idle = 0; // checks since the update ended with no worker on the way
  while (Date.now() < end && idle < 10) {
    const name = await readStore("installed");
    if (name && name !== CACHE && (await caches.has(name))) return name;
    const ended = await Promise.race([asked, sleep(50).then(() => false)]);
    idle = ended && !r.installing && !r.waiting ? idle + 1 : 0;
    if (ended) await sleep(50);
  }
  return null;
}

// The page of the build whose cache is `name`, for the page about to open:
// it is served from that build's files for as long as it stays open, even
// when another worker takes over meanwhile.
async function pageOf(event, name, response) {
  if (event.resultingClientId) await setBuild(event.resultingClientId, name, false);
  return response;
}

async function answerPage(event) {
  const kept = async () => {
    const page = await (await caches.open(CACHE)).match(urlOf("index.html"));
    return page ? pageOf(event, CACHE, page) : Response.error();
  };
  let got = null;
  try {
    got = await fetchFile("index.html", true);
  } catch {
    return kept(); // offline
  }
  if (got.ours) return pageOf(event, CACHE, responseOf(got));
  if (!got.ok) return kept();
  // Another build on the server: the page comes whole from its copy.
  const next = await newBuildInstalled();
  const page = next && (await (await caches.open(next)).match(urlOf("index.html")));
  return page ? pageOf(event, next, page) : kept();
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const path = pathOf(request.url);
  if (path === null) return;
  if (request.mode === "navigate") {
    if (path !== "index.html") return;
    lastAsked = Date.now();
    event.respondWith(answerPage(event));
    event.waitUntil(prune().then(fillLater));
    return;
  }
  if (!(path in FILES)) return; // the large icon, unknown files: the network as it is
  lastAsked = Date.now();
  densityShown = /^pictures\/(\d+x)\//.exec(path)?.[1] ?? densityShown;
  event.respondWith(answerFile(event, path));
  event.waitUntil(fillLater());
});
