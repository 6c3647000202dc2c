#!/usr/bin/env bash
# build_site.sh SOURCE BUILD VERSION ART: builds the web edition into
# BUILD/site, a static folder that any web server can serve as it is.
set -euo pipefail
src="$1" build="$2" version="$3" art="$4"

# Debian's Emscripten finds acorn among Debian's Node modules; Node's own
# fetch would take the file system's wasm for a URL.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
module="$build/web-module"
if [ ! -f "$module/CMakeCache.txt" ]; then
  emcmake cmake -S "$src/webapp/module" -B "$module" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$module" -j"$(nproc)" >/dev/null

site="$build/site" next="$build/site.next"
rm -rf "$next"
mkdir -p "$next/sounds"
"$art" "$src" "$next"
cp "$src"/webapp/page/*.html "$src"/webapp/page/*.css "$src"/webapp/page/*.js "$src"/webapp/page/*.webmanifest "$next/"
cp "$module/bin/vinelark-web.mjs" "$module/bin/vinelark-web.wasm" "$next/"
cp "$src"/assets/SOUND/*.wav "$next/sounds/"
cp "$src/webapp/page/readme.txt" "$next/readme.txt"
sed -i "s/@VERSION@/$version/g" "$next/index.html" "$next/page.js"
# Last: the worker lists every file made above with a hash of its content.
node "$src/webapp/stamp_worker.mjs" "$src/webapp/page/sw.js" "$next"

rm -rf "$site"
mv "$next" "$site"
