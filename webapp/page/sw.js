// Keeps the site for offline play: every file but the pictures when it is
// installed, the pictures of the density a page shows as it shows them. One
// cache per version; older ones go when this one takes over.
const CACHE = "vinelark-@VERSION@";
const CORE = [
  // @CORE@
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(["./", ...CORE]))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("vinelark-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      const response = await fetch(request);
      if (response.ok && new URL(request.url).pathname.includes("/pictures/")) cache.put(request, response.clone());
      return response;
    }),
  );
});
