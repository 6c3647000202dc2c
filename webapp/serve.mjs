// node serve.mjs FOLDER [PORT] [HOST]: serves a static folder over HTTP, for
// ./web and the browser tests. Files only, below the folder; nothing else.
// Text goes out compressed (br or gzip, as the browser accepts), every
// answer with an ETag made from the file's content.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".webp": "image/webp",
  ".wav": "audio/wav",
  ".txt": "text/plain; charset=utf-8",
  ".svg": "image/svg+xml",
};
// Worth compressing: text and the engine's code. Pictures are compressed
// already; the samples are short and gain little.
const COMPRESSED = new Set([".html", ".js", ".mjs", ".css", ".wasm", ".json", ".webmanifest", ".txt", ".svg"]);

// What a file was last served as, by path: made again when its size or time
// changes, so a rebuild is seen at once (a time in whole seconds would miss
// a change within the same second).
const made = new Map();
async function prepared(file, info) {
  const stamp = `${info.size}:${info.mtimeMs}`;
  const kept = made.get(file);
  if (kept?.stamp === stamp) return kept;
  const body = await readFile(file);
  const tag = createHash("sha256").update(body).digest("base64url").slice(0, 22);
  const entry = { stamp, body, tag, br: null, gzip: null };
  if (COMPRESSED.has(extname(file))) {
    entry.br = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
    entry.gzip = gzipSync(body, { level: 9 });
  }
  made.set(file, entry);
  return entry;
}

function accepted(header = "") {
  const codings = header.split(",").map((c) => c.trim().split(";")[0].toLowerCase());
  return codings.includes("br") ? "br" : codings.includes("gzip") ? "gzip" : null;
}

export function serve(folder, port = 8642, host = "127.0.0.1") {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    try {
      let path = decodeURIComponent(new URL(request.url, "http://host").pathname);
      if (path.endsWith("/")) path += "index.html";
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error("outside");
      const info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
      const entry = await prepared(file, info);
      const coding = entry.br ? accepted(request.headers["accept-encoding"]) : null;
      const body = coding ? entry[coding] : entry.body;
      const etag = `"${entry.tag}${coding ? `-${coding}` : ""}"`;
      const headers = { ETag: etag, "Cache-Control": "no-cache" };
      if (entry.br) headers.Vary = "Accept-Encoding";
      // Revalidated, not sent again: the worker's copy costs no second transfer.
      const asked = (request.headers["if-none-match"] ?? "").split(",").map((t) => t.trim().replace(/^W\//, ""));
      if (asked.includes(etag)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (coding) headers["Content-Encoding"] = coding;
      response.writeHead(200, {
        ...headers,
        "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
        "Content-Length": body.length,
        "X-Content-Type-Options": "nosniff",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = "8642", host = "127.0.0.1"] = process.argv.slice(2);
  const server = await serve(folder, Number(port), host);
  const { port: bound } = server.address();
  console.log(`Vinelark web edition: http://${host}:${bound}/  (Ctrl+C stops)`);
}
