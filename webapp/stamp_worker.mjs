// node stamp_worker.mjs TEMPLATE SITE: writes SITE/sw.js from TEMPLATE with
// the list of the site's files and a hash of each, and names its cache by a
// hash of them all, so any change to any file makes a new worker (and a
// rebuild that changes nothing keeps the visitor's copy).
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";

const [template, site] = process.argv.slice(2);
if (!site) {
  console.error("usage: node stamp_worker.mjs TEMPLATE SITE");
  process.exit(2);
}

// The worker itself is checked by the browser; the large icon is fetched
// only when the page is installed, never needed offline.
const LEFT_OUT = new Set(["sw.js", "icon-512.png"]);
const hash = (data) => createHash("sha256").update(data).digest("hex");

function filesBelow(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesBelow(join(dir, e.name)) : e.isFile() ? [join(dir, e.name)] : [],
  );
}
const files = filesBelow(site)
  .map((f) => relative(site, f).split(sep).join("/"))
  .filter((f) => !LEFT_OUT.has(f))
  .sort();
const source = readFileSync(template, "utf8");
// 128 bits of SHA-256 tell one build's file from another's.
const list = files.map((f) => [f, hash(readFileSync(join(site, f))).slice(0, 32)]);
const name = hash(source + list.map(([f, h]) => `${f} ${h}\n`).join("")).slice(0, 16);
const lines = list.map(([f, h]) => `  ${JSON.stringify(f)}: "${h}",`).join("\n");
if (!source.includes("  // @FILES@") || !source.includes("@SITE@")) throw new Error(`${template} lacks its placeholders`);
writeFileSync(join(site, "sw.js"), source.replace("  // @FILES@", lines).replaceAll("@SITE@", name));
