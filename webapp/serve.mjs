// node serve.mjs FOLDER [PORT] [HOST]: serves a static folder over HTTP, for
// ./web and the browser tests. Files only, below the folder; nothing else.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";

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
  ".wav": "audio/wav",
  ".txt": "text/plain; charset=utf-8",
};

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
      // Revalidated, not sent again: the worker's copy costs no second transfer.
      const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000).toUTCString();
      if (request.headers["if-modified-since"] === modified) {
        response.writeHead(304, { "Last-Modified": modified, "Cache-Control": "no-cache" });
        response.end();
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, {
        "Last-Modified": modified,
        "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-cache",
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
