// The web edition's page: the engine (compiled to WebAssembly) paced by the
// page's clock, the unit drawn on one canvas, the inputs of mouse, touch,
// keyboard and gamepads, sound through Web Audio, the per-browser store, the
// menu and the keeping of games.
import createVinelark from "./vinelark-web.mjs";

const VERSION = "@VERSION@";
const CACHE = `vinelark-${VERSION}`;
const DEBUG = /(^#|[#&])debug\b/.test(location.hash);

// The engine's inputs and keys, by their numbers in the module.
const KIND = { KeyDown: 0, KeyUp: 1, Power: 2, Game: 3, StartDown: 4, StartUp: 5, Reset: 6 };
const KEY = { Left: 0, Right: 1, Up: 2, Down: 3, Ctrl: 4 };
// A wake-up later than this behind its tick is not caught up: the game's
// time resumes where it stopped, as on the desktop.
const STALL_MS = 1000;
const SIZES = [1, 1.5, 2, 3];

const $ = (id) => document.getElementById(id);
const canvas = $("unit");
// The face is painted on a canvas off the page and handed to the unit's
// canvas as a finished picture when it changed: the compositor copies a 2D
// canvas on the page again at every frame anything else on it changes (the
// LCD), a handed picture only when a new one comes.
const faceShown = typeof OffscreenCanvas === "function" ? canvas.getContext("bitmaprenderer") : null;
// (A canvas element: its clipping to the outline is smoothed as on the page.)
const faceCanvas = faceShown ? document.createElement("canvas") : canvas;
// Opaque: the page's colour around the outline, so the compositor blends
// nothing there and the shaped edge stays as it was drawn.
const ctx = faceCanvas.getContext("2d", { alpha: !faceShown });
const pageColour = getComputedStyle(document.body).backgroundColor;

// ---------------------------------------------------------------------------
// The store: localStorage with the desktop's rules (names without regard to
// case, a bad value reads as the default); written at once. When the browser
// refuses it the game plays on with values kept in memory, and says so.

const memory = new Map();
let storage = null;
try {
  storage = window.localStorage;
  const probe = "vinelark-probe";
  storage.setItem(probe, "1");
  storage.removeItem(probe);
} catch {
  storage = null;
}
let refusalShown = false;
function storageRefused() {
  storage = null;
  if (refusalShown) return;
  refusalShown = true;
  const notice = $("notice");
  notice.textContent = "This browser does not let the page store anything: hi-scores will not be kept.";
  notice.hidden = false;
}
function storedKey(name) {
  const lower = name.toLowerCase();
  for (let i = 0; i < storage.length; ++i) {
    const key = storage.key(i);
    if (key !== null && key.toLowerCase() === lower) return key;
  }
  return null;
}
function storeRead(name) {
  if (storage) {
    try {
      const key = storedKey(name);
      return key === null ? null : storage.getItem(key);
    } catch {
      storageRefused();
    }
  }
  const kept = memory.get(name.toLowerCase());
  return kept === undefined ? null : kept;
}
function storeWrite(name, value) {
  memory.set(name.toLowerCase(), String(value));
  if (!storage) return;
  try {
    storage.setItem(storedKey(name) ?? name, String(value));
  } catch {
    storageRefused();
  }
}
function readInteger(name, fallback) {
  const text = storeRead(name);
  if (text === null || !/^[+-]?[0-9]+$/.test(text)) return fallback;
  const value = Number(text);
  return value >= -2147483648 && value <= 2147483647 ? value : fallback;
}
if (!storage) storageRefused();

// ---------------------------------------------------------------------------
// The engine.

const vl = await createVinelark({ storeRead, storeWrite });
// A text of any length reaches the module through its heap: the arguments
// of a call go on its stack, which a few megabytes overrun.
function inHeap(text, call) {
  const size = vl.lengthBytesUTF8(text) + 1;
  const at = vl._malloc(size);
  if (!at) return "it is too large for the memory this browser gives the page";
  try {
    vl.stringToUTF8(text, at, size);
    return call(at);
  } finally {
    vl._free(at);
  }
}
const playText = vl.cwrap("vl_play", "string", ["number"]);
const loadStateText = vl.cwrap("vl_load_state", "string", ["number", "string"]);
const stateInfoOf = vl.cwrap("vl_state_info", "string", ["number"]);
const api = {
  start: vl.cwrap("vl_start", null, ["number", "number"]),
  setSound: vl.cwrap("vl_set_sound", null, ["number"]),
  now: vl.cwrap("vl_now", "number", []),
  nextDue: vl.cwrap("vl_next_due", "number", []),
  runTo: vl.cwrap("vl_run_to", "number", ["number"]),
  input: vl.cwrap("vl_input", "number", ["number", "number"]),
  view: vl.cwrap("vl_view", "number", []),
  sounds: vl.cwrap("vl_sounds", "number", []),
  soundCount: vl.cwrap("vl_sound_count", "number", []),
  soundsTaken: vl.cwrap("vl_sounds_taken", null, []),
  recording: vl.cwrap("vl_recording", "string", ["string"]),
  trace: vl.cwrap("vl_trace", "string", []),
  play: (file) => inHeap(file, playText),
  playing: vl.cwrap("vl_playing", "number", []),
  stopPlayback: vl.cwrap("vl_stop_playback", null, []),
  gameMode: vl.cwrap("vl_game_mode", "number", []),
  score: vl.cwrap("vl_score", "number", []),
  level: vl.cwrap("vl_level", "number", []),
  userGameState: vl.cwrap("vl_user_game_state", "number", []),
  rewindFloor: vl.cwrap("vl_rewind_floor", "number", []),
  rewindFor: vl.cwrap("vl_rewind_for", "number", ["number"]),
  rewindSpeed: vl.cwrap("vl_rewind_speed", "number", []),
  endRewind: vl.cwrap("vl_end_rewind", null, []),
  stateText: vl.cwrap("vl_state_text", "string", ["string"]),
  loadState: (bytes, what) => inHeap(bytes, (at) => loadStateText(at, what)),
  stateInfo: (head) => inHeap(head, stateInfoOf),
  keptBytes: vl.cwrap("vl_kept_bytes", "number", []),
  keptCount: vl.cwrap("vl_kept_count", "number", []),
  recordingBytes: vl.cwrap("vl_recording_bytes", "number", []),
  playbackEnd: vl.cwrap("vl_playback_end", "number", []),
  playbackSeek: vl.cwrap("vl_playback_seek", "number", ["number"]),
  takeOver: vl.cwrap("vl_take_over", "number", []),
};
const cstr = (name, ...args) => vl.UTF8ToString(vl[`_${name}`](...args));

const SEGMENTS = vl._vl_segment_count();
const VIEW_SIZE = vl._vl_view_size();
const FACE_W = vl._vl_face_width();
const FACE_H = vl._vl_face_height();
const elements = [];
for (let i = 0; i < vl._vl_element_count(); ++i) {
  const name = cstr("vl_element_name", i);
  const box = [0, 1, 2, 3].map((w) => vl._vl_element_box(i, w));
  const source = vl.UTF8ToString(vl.ccall("vl_picture_of", "number", ["string"], [name]));
  elements.push({ name, x: box[0], y: box[1], w: box[2], h: box[3], source, index: i });
}
const byName = new Map(elements.map((e) => [e.name, e]));
const segmentElement = [];
for (let id = 0; id < SEGMENTS; ++id) segmentElement.push(byName.get(cstr("vl_segment_name", id)));
const digitElement = [null];
for (let p = 1; p <= 5; ++p) digitElement.push(byName.get(cstr("vl_digit_name", p)));
const glyphSources = new Set([0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((d) => `Im_Num${d}`));
const isSegment = (e) => e.name.startsWith("Im_") && e.name !== "Im_Base" && e.name !== "Im_ScreenTop";

api.start(0, DEBUG ? 1 : 0);

// ---------------------------------------------------------------------------
// Time: the shown game runs on its own virtual clock, paced by
// performance.now(): one timeout armed for the next due tick, late ticks
// caught up in order, a stall over a second not caught up. Frames never
// count time.

class Pacer {
  constructor(gameNow) {
    this.offset = performance.now() - gameNow;
    this.paused = false;
    this.pausedAt = 0;
  }
  time() {
    return this.paused ? this.pausedAt : performance.now() - this.offset;
  }
}
const userPacer = new Pacer(0);
let playbackPacer = null;
let playbackState = 0; // 0 playing, 1 at its end, 2 draws ran out
let timer = 0;
const tickLateness = []; // [due game ms, ms late], with #debug
const pacer = () => playbackPacer ?? userPacer;

function catchUp() {
  const p = pacer();
  if (p.paused || (playbackPacer && playbackState !== 0)) return;
  let target = Math.floor(p.time());
  const next = api.nextDue();
  if (next >= 0 && target - next > STALL_MS) {
    p.offset += target - next;
    target = next;
  }
  // Tick by tick, so each one's lateness can be told (with #debug).
  let due = next;
  while (DEBUG && due >= 0 && due <= target && api.runTo(due) === 0) {
    if (tickLateness.length < 100000) tickLateness.push([due, performance.now() - p.offset - due]);
    const after = api.nextDue();
    if (after <= due) break;
    due = after;
  }
  const state = api.runTo(target);
  if (playbackPacer && state !== playbackState) {
    playbackState = state;
    if (state === 2) {
      const at = api.now();
      setTimeout(() => {
        stopPlayback();
        message("Play back a game", `The recorded random draws ran out at ${at} ms: the playback stopped.`);
      });
    }
  }
  afterEngine();
}

function arm() {
  clearTimeout(timer);
  timer = 0;
  const p = pacer();
  if (p.paused) return;
  const next = api.nextDue();
  if (next < 0) return;
  timer = setTimeout(sync, Math.max(0, Math.ceil(next - p.time())));
}

function sync() {
  catchUp();
  arm();
}

// Brings the user's game up to now and hands it the input at that
// millisecond, in this same turn of the event loop.
function send(kind, key = 0, eventTime = 0) {
  if (playbackPacer || userPacer.paused || !started) return false;
  catchUp();
  api.input(kind, key);
  if (eventTime > 0) noteLatency(inputLatencies, performance.now() - eventTime);
  afterEngine();
  arm();
  return true;
}

// ---------------------------------------------------------------------------
// Sound: the nine samples decoded once; every sound a new voice at once,
// voices overlapping; a stop stops them all; a pause suspends the context.

const SAMPLE_NAMES = [];
for (let s = 0; s < 9; ++s) SAMPLE_NAMES.push(cstr("vl_sample_name", s));
let audio = null;
let output = null; // every voice goes through it: the volume, muting
const buffers = [];
const voices = new Set();
const soundLatencies = [];
const inputLatencies = [];
function noteLatency(list, ms) {
  if (list.length < 10000) list.push(ms);
}
const sampleBytes = Promise.all(
  SAMPLE_NAMES.map((n) =>
    fetch(`sounds/${n}.wav`)
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`${n}.wav: ${r.status}`))))
      .catch(() => null),
  ),
);

async function startAudio() {
  const Context = window.AudioContext ?? window.webkitAudioContext;
  if (!Context) return false;
  audio = new Context({ latencyHint: "interactive" });
  output = audio.createGain();
  output.connect(audio.destination);
  applyVolume();
  audio.resume();
  const bytes = await sampleBytes;
  if (bytes.some((b) => b === null)) return false;
  const decoded = await Promise.all(bytes.map((b) => audio.decodeAudioData(b)));
  decoded.forEach((d, i) => (buffers[i] = d));
  return true;
}

function playSample(sample, askedAt) {
  if (!audio || !buffers[sample]) return;
  const voice = audio.createBufferSource();
  voice.buffer = buffers[sample];
  voice.connect(output);
  voice.onended = () => voices.delete(voice);
  voice.start();
  voices.add(voice);
  noteLatency(soundLatencies, performance.now() - askedAt);
}

function stopAll() {
  for (const voice of voices) voice.stop();
  voices.clear();
}

function beep() {
  if (!audio) return;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  gain.gain.value = 0.08;
  tone.frequency.value = 880;
  tone.connect(gain).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.08);
}

// After every call into the engine: its sounds, and a frame when the unit
// looks different.
function afterEngine() {
  const count = api.soundCount();
  if (count > 0) {
    const queue = new Float64Array(vl.HEAPF64.buffer, api.sounds(), count * 2);
    for (let i = 0; i < count; ++i) {
      const what = queue[2 * i];
      if (what < 0) stopAll();
      else playSample(what, queue[2 * i + 1]);
    }
    api.soundsTaken();
  }
  const now = new Int32Array(vl.HEAP32.buffer, api.view(), VIEW_SIZE);
  for (let i = 0; i < VIEW_SIZE; ++i) {
    if (now[i] !== shown[i]) {
      shown[i] = now[i];
      requestPaint(viewElement(i));
    }
  }
  if (playbackPacer || rewind) showSign();
}

// The element a value of the view shows itself on.
function viewElement(i) {
  if (i < SEGMENTS) return segmentElement[i];
  if (i < SEGMENTS + 10) return digitElement[((i - SEGMENTS) % 5) + 1];
  return byName.get(["Puls_Jump", "Puls_Start", "Puls_GameOn", "Puls_Game"][i - SEGMENTS - 10]);
}

// ---------------------------------------------------------------------------
// Drawing: the face, the buttons as the console looks, the lit segments,
// with the pictures of the density actually shown.

const shown = new Int32Array(VIEW_SIZE).fill(-2);
const view = {
  lit: (id) => shown[id] === 1,
  digitShown: (p) => shown[SEGMENTS + p - 1] === 1,
  digitGlyph: (p) => shown[SEGMENTS + 5 + p - 1],
  jumpShown: () => shown[SEGMENTS + 10] === 1,
  startShown: () => shown[SEGMENTS + 11] === 1,
  powerOn: () => shown[SEGMENTS + 12] === 1,
  gameLook: () => shown[SEGMENTS + 13],
};
let density = 0;
let pictures = new Map(); // source name -> HTMLImageElement
let picturesReady = null;
let scale = 1;
let unlit = Math.min(2, Math.max(0, readInteger("UnlitSegments", 0)));
let size = readInteger("Zoom", 0); // 0: fit the page; else the desktop's percent
if (!SIZES.includes(size / 100)) size = 0;
let pausedLook = false;
let framePending = false;
let firstPaint = true;

const outline = await fetch("outline.txt")
  .then((r) => r.text())
  .then((text) => {
    const path = new Path2D();
    for (const line of text.split("\n")) {
      const [y0, y1, x0, x1] = line.trim().split(/\s+/).map(Number);
      if (Number.isFinite(x1)) path.rect(x0, y0, x1 - x0, y1 - y0);
    }
    return path;
  });

function pictureUrl(name, d) {
  return `pictures/${d}x/${name}.${name.startsWith("Puls_") || name === "Im_Base" ? "jpg" : "png"}`;
}

function loadPictures(d) {
  const names = new Set(["Im_Base", "Puls_Off", "Puls_On", "Puls_GameA", "Puls_GameB", "Puls_Start", "Puls_Jump"]);
  for (const e of elements) if (isSegment(e) && !e.name.startsWith("Im_NumPos")) names.add(e.source);
  const next = new Map();
  const loads = [];
  for (const name of names) {
    const img = new Image();
    img.decoding = "async";
    img.src = pictureUrl(name, d);
    next.set(name, img);
    loads.push(img.decode().catch(() => undefined));
  }
  const ready = Promise.all(loads).then(() => {
    if (picturesReady !== ready) return;
    pictures = next;
    requestPaint();
    keepPicturesOffline(d, [...names]);
  });
  picturesReady = ready;
  return ready;
}

// The pictures of the density in use join the offline copy of the site.
function keepPicturesOffline(d, names) {
  if (!("caches" in window) || !navigator.serviceWorker?.controller) return;
  caches
    .open(CACHE)
    .then((cache) => cache.addAll([...names.map((n) => pictureUrl(n, d)), $("start-picture").getAttribute("src")]))
    .catch(() => undefined);
}

function layoutUnit() {
  const vw = document.documentElement.clientWidth;
  const vh = document.documentElement.clientHeight;
  // Full screen shows the unit at the size that fits the screen.
  const fit = size === 0 || document.fullscreenElement !== null;
  scale = fit ? Math.min(vw / FACE_W, vh / FACE_H) : size / 100;
  const cssW = FACE_W * scale;
  const cssH = FACE_H * scale;
  canvas.style.width = `${cssW}px`;
  canvas.style.height = `${cssH}px`;
  canvas.style.left = `${Math.max(0, (vw - cssW) / 2)}px`;
  canvas.style.top = `${Math.max(0, (vh - cssH) / 2)}px`;
  document.body.style.overflow = fit ? "hidden" : "auto";
  const ratio = window.devicePixelRatio || 1;
  canvas.width = faceCanvas.width = Math.round(cssW * ratio);
  canvas.height = faceCanvas.height = Math.round(cssH * ratio);
  lcdCanvas.style.left = `${parseFloat(canvas.style.left) + lcdBox.x * scale}px`;
  lcdCanvas.style.top = `${parseFloat(canvas.style.top) + lcdBox.y * scale}px`;
  lcdCanvas.style.width = `${lcdBox.w * scale}px`;
  lcdCanvas.style.height = `${lcdBox.h * scale}px`;
  lcdCanvas.width = Math.round(lcdBox.w * scale * ratio);
  lcdCanvas.height = Math.round(lcdBox.h * scale * ratio);
  const wanted = scale * ratio;
  const d = wanted <= 1 ? 1 : wanted <= 2 ? 2 : 3;
  if (d !== density) {
    density = d;
    loadPictures(d);
    $("start-picture").src = `pictures/${Math.min(3, Math.ceil(ratio))}x/Im_Piccina.jpg`;
  }
  requestPaint();
}

// Two layers: the face with its buttons, shaped by the outline, and over
// its screen a canvas of the screen's size for the segments, so a change of
// the LCD repaints (and hands the compositor) only the screen.
const lcdBox = byName.get("Im_ScreenTop");
const lcdCanvas = document.createElement("canvas");
lcdCanvas.id = "lcd";
canvas.after(lcdCanvas);
const layers = {
  face: { canvas: faceCanvas, ctx, box: { x: 0, y: 0, w: FACE_W, h: FACE_H }, dirty: null, outline: true, backdrop: faceShown && pageColour },
  lcd: { canvas: lcdCanvas, ctx: lcdCanvas.getContext("2d"), box: lcdBox, dirty: null, outline: false, backdrop: null },
};
const layerOf = (e) => (isSegment(e) ? layers.lcd : layers.face);

// Paints, at the next frame, the places of the elements given since the
// last one (every place of both layers when none is given).
function requestPaint(element) {
  for (const layer of element ? [layerOf(element)] : [layers.face, layers.lcd]) {
    if (layer.dirty === null) continue;
    if (element) layer.dirty.push(element);
    else layer.dirty = null;
  }
  if (framePending) return;
  framePending = true;
  requestAnimationFrame(paint);
}
const meets = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

// The face, scaled to the canvas once per size: each paint then copies
// pixels one to one.
let face = null;
function drawFace() {
  const img = pictures.get("Im_Base");
  if (!img || !img.complete || img.naturalWidth === 0) return;
  if (!face || face.width !== faceCanvas.width || face.height !== faceCanvas.height || face.source !== img) {
    face = document.createElement("canvas");
    face.width = faceCanvas.width;
    face.height = faceCanvas.height;
    face.source = img;
    const f = face.getContext("2d");
    f.imageSmoothingQuality = "high";
    f.drawImage(img, 0, 0, face.width, face.height);
  }
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.drawImage(face, 0, 0);
  ctx.restore();
}

let target = ctx;
function draw(name, e) {
  const img = pictures.get(name);
  if (img && img.complete && img.naturalWidth > 0) target.drawImage(img, e.x, e.y, e.w, e.h);
}

function paint() {
  framePending = false;
  if (pictures.size === 0) return;
  if (paintLayer(layers.face)) showFace();
  paintLayer(layers.lcd);
  if (firstPaint) {
    firstPaint = false;
    performance.mark("vinelark-unit-painted");
  }
}

function paintLayer(layer) {
  // Only the places that changed, one pixel wider for the smoothing at
  // their edges; everything when asked, or while the pause layer shows.
  const all = layer.dirty === null || (layer === layers.lcd && pausedLook);
  const places = all ? null : layer.dirty.map((e) => ({ x: e.x - 1, y: e.y - 1, w: e.w + 2, h: e.h + 2 }));
  layer.dirty = [];
  if (places !== null && places.length === 0) return false;
  const c = layer.ctx;
  const { box } = layer;
  const k = layer.canvas.width / box.w;
  c.setTransform(k, 0, 0, layer.canvas.height / box.h, -box.x * k, (-box.y * layer.canvas.height) / box.h);
  c.save();
  c.beginPath();
  if (places === null) c.rect(box.x, box.y, box.w, box.h);
  else for (const r of places) c.rect(r.x, r.y, r.w, r.h);
  c.clip();
  if (layer.backdrop) {
    c.fillStyle = layer.backdrop;
    c.fillRect(box.x, box.y, box.w, box.h);
  } else c.clearRect(box.x, box.y, box.w, box.h);
  if (layer.outline) c.clip(outline);
  c.imageSmoothingEnabled = true;
  c.imageSmoothingQuality = "high";
  target = c;
  if (layer === layers.face) paintFace(places);
  else paintSegments(places);
  c.restore();
  target = ctx;
  return true;
}

// Hands the face as it now is to the unit's canvas, for this frame.
function showFace() {
  if (!faceShown) return;
  const copy = new OffscreenCanvas(faceCanvas.width, faceCanvas.height);
  copy.getContext("2d", { alpha: false }).drawImage(faceCanvas, 0, 0);
  faceShown.transferFromImageBitmap(copy.transferToImageBitmap());
}

function paintFace(places) {
  for (const e of elements) {
    if (places !== null && !places.some((r) => meets(r, e))) continue;
    switch (e.name) {
      case "Im_Base":
        drawFace();
        break;
      case "Puls_Jump":
        if (view.jumpShown()) draw("Puls_Jump", e);
        break;
      case "Puls_Start":
        if (view.startShown()) draw("Puls_Start", e);
        break;
      case "Puls_GameOn":
        draw(view.powerOn() ? "Puls_On" : "Puls_Off", e);
        break;
      case "Puls_Game":
        draw(view.gameLook() === 2 ? "Puls_GameB" : "Puls_GameA", e);
        break;
    }
  }
}

function paintSegments(places) {
  const c = target;
  const litOf = new Map();
  for (let id = 0; id < SEGMENTS; ++id) if (segmentElement[id]) litOf.set(segmentElement[id], view.lit(id));
  for (const e of elements) {
    if (!isSegment(e) || glyphSources.has(e.name)) continue;
    if (places !== null && !places.some((r) => meets(r, e))) continue;
    const digit = digitElement.indexOf(e);
    if (digit > 0) {
      if (unlit > 0) {
        c.globalAlpha = unlit === 1 ? 0.07 : 0.18;
        draw("Im_Num8", e);
        c.globalAlpha = 1;
      }
      const glyph = view.digitGlyph(digit);
      if (view.digitShown(digit) && glyph >= 0) draw(`Im_Num${glyph}`, e);
      continue;
    }
    const lit = litOf.get(e) === true;
    if (lit) draw(e.source, e);
    else if (unlit > 0) {
      c.globalAlpha = unlit === 1 ? 0.07 : 0.18;
      draw(e.source, e);
      c.globalAlpha = 1;
    }
  }
  if (pausedLook) paintPauseLayer(c);
}

function paintPauseLayer(ctx) {
  const lcd = lcdBox;
  ctx.fillStyle = "rgba(8, 12, 20, 0.59)";
  ctx.fillRect(lcd.x, lcd.y, lcd.w, lcd.h);
  const cx = lcd.x + lcd.w / 2;
  const cy = lcd.y + lcd.h / 2;
  const barW = 16;
  const barH = 52;
  const gap = 14;
  const amber = ctx.createLinearGradient(0, cy - barH / 2, 0, cy + barH / 2);
  amber.addColorStop(0, "rgb(255, 226, 92)");
  amber.addColorStop(1, "rgb(236, 140, 20)");
  ctx.fillStyle = amber;
  ctx.strokeStyle = "rgb(40, 24, 6)";
  ctx.lineWidth = 2;
  for (const x of [cx - gap / 2 - barW, cx + gap / 2]) {
    ctx.beginPath();
    ctx.roundRect(x, cy - barH / 2, barW, barH, 4);
    ctx.fill();
    ctx.stroke();
  }
}

// ---------------------------------------------------------------------------
// Pointer input: the console buttons with the desktop's press, hold and
// release rules, one pointer each; on a touch screen the joystick's four
// directions and the jump button are touch areas too.

const held = new Map(); // pointerId -> { element, key }
const heldKeys = new Set();

function layoutPoint(event) {
  const r = canvas.getBoundingClientRect();
  return { x: ((event.clientX - r.left) * FACE_W) / r.width, y: ((event.clientY - r.top) * FACE_H) / r.height };
}
const inside = (e, p) => p.x >= e.x && p.x < e.x + e.w && p.y >= e.y && p.y < e.y + e.h;

// The topmost shown element under a point that takes the pointer.
function elementAt(p) {
  const order = ["Puls_Move", "Im_ScreenTop", "Puls_Game", "Puls_Start", "Puls_GameOn", "Puls_Jump", "Im_Base"];
  for (const name of order) {
    const e = byName.get(name);
    if (name === "Puls_Start" && !view.startShown()) continue;
    if (name === "Puls_Jump" && !view.jumpShown()) continue;
    if (inside(e, p)) return e;
  }
  return null;
}

// The joystick's direction under a touch: the quarter of its area the
// point lies in, seen from its centre.
function directionAt(p) {
  const pad = byName.get("Puls_Move");
  if (!inside(pad, p)) return null;
  const dx = p.x - (pad.x + pad.w / 2);
  const dy = p.y - (pad.y + pad.h / 2);
  if (Math.abs(dx) * pad.h > Math.abs(dy) * pad.w) return dx < 0 ? KEY.Left : KEY.Right;
  return dy < 0 ? KEY.Up : KEY.Down;
}

function touchKeyAt(p) {
  if (inside(byName.get("Puls_Jump"), p)) return KEY.Ctrl;
  return directionAt(p);
}

function pressKey(key, time) {
  heldKeys.add(key);
  send(KIND.KeyDown, key, time);
}
function releaseKey(key, time) {
  if (!heldKeys.delete(key)) return;
  send(KIND.KeyUp, key, time);
}

canvas.addEventListener("pointerdown", (event) => {
  if (event.button !== 0 || !started) return;
  event.preventDefault();
  closeMenu();
  const p = layoutPoint(event);
  if (event.pointerType !== "mouse") {
    const key = touchKeyAt(p);
    if (key !== null) {
      canvas.setPointerCapture(event.pointerId);
      held.set(event.pointerId, { element: null, key });
      pressKey(key, event.timeStamp);
      return;
    }
  }
  // One mouse: a press whose release never came is let go first.
  if (event.pointerType === "mouse") for (const [id, h] of held) if (h.key === null) letGo(id, null);
  // Only the three console buttons act; the face, the screen and the
  // pictured joystick and jump button take no mouse.
  const e = elementAt(p);
  if (e === null || !["Puls_GameOn", "Puls_Game", "Puls_Start"].includes(e.name)) return;
  canvas.setPointerCapture(event.pointerId);
  held.set(event.pointerId, { element: e, key: null });
  if (e.name === "Puls_Game") send(KIND.Game, 0, event.timeStamp);
  else if (e.name === "Puls_Start") send(KIND.StartDown, 0, event.timeStamp);
});

canvas.addEventListener("pointermove", (event) => {
  const h = held.get(event.pointerId);
  if (!h || h.key === null || h.key === KEY.Ctrl) return;
  // A finger sliding over the joystick changes its direction.
  const key = directionAt(layoutPoint(event));
  if (key === null || key === h.key) return;
  releaseKey(h.key, event.timeStamp);
  h.key = key;
  pressKey(key, event.timeStamp);
});

function letGo(pointerId, releasedAt, time = 0) {
  const h = held.get(pointerId);
  if (!h) return;
  held.delete(pointerId);
  if (h.key !== null) {
    releaseKey(h.key, time);
    return;
  }
  // The power switch clicks only when let go over it; start's release
  // always follows its press.
  if (h.element.name === "Puls_GameOn" && releasedAt !== null && elementAt(releasedAt) === h.element) {
    send(KIND.Power, 0, time);
  } else if (h.element.name === "Puls_Start") {
    send(KIND.StartUp, 0, time);
  }
}
canvas.addEventListener("pointerup", (event) => letGo(event.pointerId, layoutPoint(event), event.timeStamp));
canvas.addEventListener("pointercancel", (event) => letGo(event.pointerId, null, event.timeStamp));
canvas.addEventListener("lostpointercapture", (event) => letGo(event.pointerId, null, event.timeStamp));

function letGoOfEverything() {
  for (const id of [...held.keys()]) letGo(id, null);
  for (const key of [...heldKeys]) releaseKey(key);
}

// ---------------------------------------------------------------------------
// Keyboard: arrows and CTRL as on the desktop (auto-repeat as repeated
// key-downs), and the extras' keys, which never reach the game. None of them
// uses CTRL or Alt.

const GAME_KEYS = { ArrowLeft: KEY.Left, ArrowRight: KEY.Right, ArrowUp: KEY.Up, ArrowDown: KEY.Down, Control: KEY.Ctrl };
const REWIND_KEY = "Backspace";
document.addEventListener("keydown", (event) => {
  if (!started) return;
  const key = GAME_KEYS[event.key];
  const plain = key === undefined && !(event.ctrlKey || event.altKey || event.metaKey);
  const item = plain ? menuItems().find((i) => i.keys?.includes(event.key)) : undefined;
  // The browser's own use of these keys (reload, its address bar, its
  // tools, its full screen, going back) never takes the game away, not
  // even while a message shows.
  if (item || (plain && event.key === REWIND_KEY)) event.preventDefault();
  if (!$("message").hidden) return;
  // During a playback the game keys and a few others steer it.
  if (playbackPacer && (key !== undefined || plain) && steer(event)) {
    event.preventDefault();
    return;
  }
  if (key !== undefined) {
    event.preventDefault();
    heldKeys.add(key);
    send(KIND.KeyDown, key, event.timeStamp);
    return;
  }
  if (!plain) return;
  if (event.key === REWIND_KEY) {
    if (!event.repeat) beginRewind();
  } else if (item) {
    if (event.repeat || item.disabled?.()) return;
    closeMenu();
    endRewind();
    item.act();
  } else if (event.key === "Escape") {
    closeMenu();
    // Esc leaves full screen before it stops a playback; the browser may
    // have left it already for this very key.
    if (document.fullscreenElement || performance.now() - leftFullScreenAt < 500) leaveFullScreen();
    else if (playbackPacer) stopPlayback();
  }
});
document.addEventListener("keyup", (event) => {
  if (event.key === REWIND_KEY) {
    event.preventDefault();
    endRewind();
    return;
  }
  if (event.key === "ArrowRight") fastForward(false);
  const key = GAME_KEYS[event.key];
  if (key === undefined) return;
  event.preventDefault();
  releaseKey(key, event.timeStamp);
});
window.addEventListener("blur", () => {
  letGoOfEverything();
  endRewind();
  fastForward(false);
});

// ---------------------------------------------------------------------------
// Gamepads with the desktop's mapping: d-pad or left stick for the arrows,
// A or B to jump, Start, Back for game select, Y for power; held
// directions and jump repeat as held keys do.

const PAD = { jumpA: 0, jumpB: 1, power: 3, select: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };
const REPEAT_DELAY_MS = 660;
const REPEAT_MS = 40;
let padHeld = {};
let padPolling = 0;
function padControls() {
  const now = {};
  for (const pad of navigator.getGamepads?.() ?? []) {
    if (!pad) continue;
    const b = (i) => pad.buttons[i]?.pressed === true;
    const x = pad.axes[0] ?? 0;
    const y = pad.axes[1] ?? 0;
    now.left ||= b(PAD.left) || x < -0.5;
    now.right ||= b(PAD.right) || x > 0.5;
    now.up ||= b(PAD.up) || y < -0.5;
    now.down ||= b(PAD.down) || y > 0.5;
    now.jump ||= b(PAD.jumpA) || b(PAD.jumpB);
    now.start ||= b(PAD.start);
    now.select ||= b(PAD.select);
    now.power ||= b(PAD.power);
  }
  return now;
}
const PAD_KEYS = { left: KEY.Left, right: KEY.Right, up: KEY.Up, down: KEY.Down, jump: KEY.Ctrl };
function pollPads() {
  const now = padControls();
  const t = performance.now();
  for (const c of ["left", "right", "up", "down", "jump", "start", "select", "power"]) {
    const was = padHeld[c];
    if (now[c] && !was) {
      padHeld[c] = { since: t, repeated: 0 };
      if (c in PAD_KEYS) pressKey(PAD_KEYS[c], t);
      else if (c === "start") send(KIND.StartDown);
      else if (c === "select") send(KIND.Game);
      else send(KIND.Power);
    } else if (!now[c] && was) {
      delete padHeld[c];
      if (c in PAD_KEYS) releaseKey(PAD_KEYS[c], t);
      else if (c === "start") send(KIND.StartUp);
    } else if (now[c] && c in PAD_KEYS) {
      const due = was.since + REPEAT_DELAY_MS + was.repeated * REPEAT_MS;
      if (t >= due) {
        was.repeated++;
        send(KIND.KeyDown, PAD_KEYS[c]);
      }
    }
  }
  padPolling = Object.keys(padHeld).length > 0 || navigator.getGamepads().some((p) => p) ? setTimeout(pollPads, 5) : 0;
}
window.addEventListener("gamepadconnected", () => {
  if (!padPolling) pollPads();
});

// ---------------------------------------------------------------------------
// Pause: the shown game's time stands still, keys held are let go first;
// a hidden page pauses and resumes when shown again.

let pausedByHiding = false;
function setPaused(paused) {
  const p = pacer();
  if (paused === p.paused) return;
  if (paused) {
    letGoOfEverything();
    catchUp();
    p.pausedAt = Math.max(performance.now() - p.offset, api.now());
    p.paused = true;
    audio?.suspend();
  } else {
    p.offset = performance.now() - p.pausedAt;
    p.paused = false;
    audio?.resume();
    waitingAfterLoad = false;
  }
  pausedLook = p.paused && !pausedByHiding;
  requestPaint();
  showSign();
  arm();
}
document.addEventListener("visibilitychange", () => {
  if (document.hidden) {
    if (!pacer().paused) {
      pausedByHiding = true;
      setPaused(true);
    }
  } else if (pausedByHiding) {
    pausedByHiding = false;
    setPaused(false);
  }
});

// ---------------------------------------------------------------------------
// Time travel on the user's game, through the timeline the desktop keeps
// (in the module): held Backspace rewinds it silently at ten times its
// speed, down to the last power-on; five state slots in the store, in the
// desktop's state-file format; a loaded state waits, paused.

const REWIND_SPEED = api.rewindSpeed();
const REWIND_STEP_MS = 20;
const BACK_MS = 10_000;
const SLOTS = 5;
let rewind = null; // { wallStart, wasPaused, timer } while rewinding
let waitingAfterLoad = false;
let lastSlot = Math.min(SLOTS, Math.max(1, readInteger("StateSlot", 1)));
const costs = { rewindSteps: [], saves: [], loads: [] }; // ms, with #debug

// The user's game's clock jumped: its pacer goes on from the game's now.
function anchorUser() {
  userPacer.pausedAt = api.now();
  userPacer.offset = performance.now() - userPacer.pausedAt;
}

function beginRewind() {
  if (rewind || playbackPacer) return false;
  catchUp();
  const now = api.now();
  if (api.rewindFloor() >= now) return false;
  const wasPaused = userPacer.paused;
  letGoOfEverything();
  // The game's own time stands still under the rewind: no pause to show.
  userPacer.pausedAt = now;
  userPacer.paused = true;
  stopAll();
  arm();
  waitingAfterLoad = false;
  rewind = { wallStart: performance.now(), wasPaused, timer: setInterval(rewindStep, REWIND_STEP_MS) };
  rewindStep();
  return true;
}

function rewindStep() {
  if (!rewind) return;
  const t0 = performance.now();
  api.rewindFor(t0 - rewind.wallStart);
  if (DEBUG) noteLatency(costs.rewindSteps, performance.now() - t0);
  afterEngine();
  showSign();
}

function endRewind() {
  if (!rewind) return;
  clearInterval(rewind.timer);
  rewindStep();
  api.endRewind();
  const { wasPaused } = rewind;
  rewind = null;
  anchorUser();
  userPacer.paused = wasPaused;
  afterEngine();
  showSign();
  arm();
}

// The menu's "Rewind": ten seconds back at once.
function rewindBack() {
  if (!beginRewind()) return;
  rewind.wallStart = performance.now() - BACK_MS / REWIND_SPEED;
  endRewind();
}

// A state is kept in the store as the desktop keeps its file; when the
// browser refuses the store, for this visit only.
const slotName = (slot) => `states/state${slot}.txt`;
function readState(slot) {
  const name = slotName(slot);
  if (storage) {
    try {
      return storage.getItem(name);
    } catch {
      // read from the visit's copy below
    }
  }
  return memory.get(name) ?? null;
}
function writeState(slot, text) {
  const name = slotName(slot);
  if (!storage) {
    memory.set(name, text);
    return "";
  }
  try {
    storage.setItem(name, text);
    return "";
  } catch (error) {
    return error?.name === "QuotaExceededError"
      ? "the browser's storage for this page is full"
      : `the browser refused to store it (${error?.message ?? error})`;
  }
}
function useSlot(slot) {
  lastSlot = slot;
  storeWrite("StateSlot", slot);
}

function slotCaption(slot) {
  const text = readState(slot);
  if (text === null) return `${slot}: empty`;
  // Only its first lines: the menu opens at once however long the game.
  const info = api.stateInfo(text.slice(0, 1024));
  if (info === "") return `${slot}: not a state`;
  const [game, score, saved] = info.split("\n");
  return `${slot}: game ${game}, score ${score}, ${saved}`;
}

function saveState(slot) {
  if (playbackPacer) {
    message("Save state", "A playback is shown: only your own game is saved as a state.");
    return false;
  }
  endRewind();
  const t0 = performance.now();
  catchUp(); // every tick due by now has run: the state ends now
  const d = new Date();
  const saved = `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
  const why = writeState(slot, api.stateText(saved));
  if (DEBUG) noteLatency(costs.saves, performance.now() - t0);
  if (why !== "") {
    message("Save state", `The state could not be saved to slot ${slot}: ${why}.\nThe game goes on as it was.`);
    return false;
  }
  useSlot(slot);
  return true;
}

function loadState(slot) {
  const text = readState(slot);
  if (text === null) {
    message("Load state", `State ${slot} is empty: nothing was loaded.`);
    return false;
  }
  endRewind();
  const t0 = performance.now();
  if (!playbackPacer) {
    letGoOfEverything();
    catchUp();
  }
  const error = api.loadState(text, `load state ${slot}`);
  if (DEBUG) noteLatency(costs.loads, performance.now() - t0);
  if (error === "") {
    // It waits at its moment, paused, before anything can run it on.
    anchorUser();
    userPacer.paused = true;
    audio?.suspend();
    pausedLook = true;
    waitingAfterLoad = true;
    useSlot(slot);
  }
  // A playback stops only for a state that loads.
  if (playbackPacer && !api.playing()) {
    stopPlayback();
    if (userPacer.paused) audio?.suspend();
  }
  if (error !== "") {
    message("Load state", `State ${slot} cannot be loaded: ${error}.\nNothing was changed.`);
    return false;
  }
  stopAll();
  afterEngine();
  requestPaint();
  showSign();
  arm();
  return true;
}

// A playback steered as on the desktop: Right held plays it eight times as
// fast, Left goes back ten seconds, Home to its start, End to its end,
// Space pauses, Enter takes it over: the user plays on from there.
const FAST_FORWARD = 8;
let fastForwarding = 0; // its timer
function steer(event) {
  const first = !event.repeat;
  switch (event.key) {
    case "ArrowRight":
      if (first) fastForward(true);
      return true;
    case "ArrowLeft":
      seekPlayback(api.now() - BACK_MS);
      return true;
    case "Home":
      if (first) seekPlayback(0);
      return true;
    case "End":
      if (first) seekPlayback(api.playbackEnd());
      return true;
    case " ":
      if (first) setPaused(!playbackPacer.paused);
      return true;
    case "Enter":
      if (first) takeOver();
      return true;
    default:
      return event.key in GAME_KEYS;
  }
}

function fastForward(on) {
  if (!on) {
    if (!fastForwarding) return;
    clearInterval(fastForwarding);
    fastForwarding = 0;
    showSign();
    return;
  }
  if (fastForwarding || !playbackPacer) return;
  // The playback's clock is moved on by the seven wall-clock milliseconds
  // more each one holds.
  let last = performance.now();
  fastForwarding = setInterval(() => {
    const now = performance.now();
    if (playbackPacer && !playbackPacer.paused) playbackPacer.offset -= (FAST_FORWARD - 1) * (now - last);
    last = now;
    sync();
  }, REWIND_STEP_MS);
  showSign();
}

function seekPlayback(t) {
  catchUp();
  const state = api.playbackSeek(Math.max(0, t));
  playbackPacer.pausedAt = api.now();
  playbackPacer.offset = performance.now() - playbackPacer.pausedAt;
  stopAll();
  playbackState = state === 1 ? 1 : 0; // draws run out: told by the next run
  afterEngine();
  showSign();
  arm();
}

function takeOver() {
  catchUp();
  if (!api.takeOver()) return false;
  fastForward(false);
  playbackPacer = null;
  playbackState = 0;
  anchorUser();
  userPacer.paused = false;
  pausedLook = false;
  waitingAfterLoad = false;
  audio?.resume();
  afterEngine();
  requestPaint();
  showSign();
  arm();
  return true;
}

// The sign over the LCD's corner: the rewind's time, or a loaded state
// waiting for P.
const sign = $("sign");
const minutes = (ms) => `${Math.floor(Math.max(0, ms) / 60000)}:${two(Math.floor(Math.max(0, ms) / 1000) % 60)}`;
function showSign() {
  let text = "";
  if (rewind) text = `\u25C0\u25C0 ${minutes(api.now())}`;
  else if (playbackPacer && api.playing()) {
    const mark = fastForwarding ? `\u25B6\u25B6 \u00D7${FAST_FORWARD}` : "\u25B6";
    text = `${mark} ${minutes(api.now())} / ${minutes(api.playbackEnd())}`;
  } else if (waitingAfterLoad && userPacer.paused && !playbackPacer) text = "Loaded: P plays on";
  if (text === sign.textContent && sign.hidden === (text === "")) return;
  sign.textContent = text;
  sign.hidden = text === "";
  placeSign();
}
function placeSign() {
  if (sign.hidden) return;
  const r = canvas.getBoundingClientRect();
  const k = r.width / FACE_W;
  sign.style.right = `${document.documentElement.clientWidth - (r.left + (lcdBox.x + lcdBox.w - 4) * k)}px`;
  sign.style.top = `${r.top + (lcdBox.y + 4) * k}px`;
  sign.style.fontSize = `${11 * k}px`;
}
// After the unit is laid out anew.
window.addEventListener("resize", () => requestAnimationFrame(placeSign));

// ---------------------------------------------------------------------------
// Keeping games: every game is recorded as on the desktop; saved as a
// download, played back from a file or a dropped .txt.

const LARGEST_FILE = 256 * 1024 * 1024;
const two = (n) => String(n).padStart(2, "0");
function gameLetter() {
  return api.gameMode() === 2 ? "B" : "A";
}
// The score as the unit shows it: the readout adds a fixed 0.
const shownScore = () => api.score() * 10;
function recordingText() {
  if (!playbackPacer) catchUp();
  const midGame = [1, 2].includes(api.userGameState());
  const comments = [
    `Vinelark ${VERSION}, a game kept by the web page`,
    `saved ${new Date().toISOString().replace(/\.\d+Z$/, "Z")}`,
    `game ${gameLetter()}`,
    `${midGame ? "score so far" : "final score"} ${shownScore()}, level ${api.level()}`,
  ].join("\n");
  return api.recording(comments);
}
function download(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}
function saveGame() {
  const d = new Date();
  const stamp = `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}`;
  download(new Blob([recordingText()], { type: "text/plain" }), `vinelark-${stamp}-${gameLetter()}-${shownScore()}.txt`);
}

async function playBackFile(file) {
  if (file.size > LARGEST_FILE) {
    message("Play back a game", `${file.name} is too large for a recorded game (over ${LARGEST_FILE / 1048576} MB).`);
    return false;
  }
  let text;
  try {
    text = await file.text();
  } catch (error) {
    message("Play back a game", `Cannot read ${file.name}: ${error.message}.`);
    return false;
  }
  return playBackText(text, file.name);
}

function playBackText(text, name) {
  endRewind();
  if (text.includes("\0")) {
    message("Play back a game", `${name}: not a recorded game (it holds binary data).`);
    return false;
  }
  if (playbackPacer) stopPlayback();
  userPacer.paused && setPaused(false);
  letGoOfEverything();
  catchUp();
  const error = api.play(text);
  if (error !== "") {
    afterEngine();
    message("Play back a game", `${name}: ${error}`);
    return false;
  }
  audio?.resume();
  playbackPacer = new Pacer(0);
  playbackState = 0;
  pausedLook = false;
  afterEngine();
  sync();
  return true;
}

function stopPlayback() {
  if (!playbackPacer) return;
  fastForward(false);
  api.stopPlayback();
  playbackPacer = null;
  playbackState = 0;
  showSign();
  stopAll();
  audio?.resume();
  pausedLook = userPacer.paused;
  afterEngine();
  sync();
}

const fileInput = $("file");
fileInput.addEventListener("change", () => {
  const file = fileInput.files?.[0];
  fileInput.value = "";
  if (file) playBackFile(file);
});
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const file = event.dataTransfer?.files?.[0];
  if (file && started) playBackFile(file);
});

// The unit as shown, at its size, transparent outside its outline.
function unitPicture() {
  const picture = document.createElement("canvas");
  picture.width = canvas.width;
  picture.height = canvas.height;
  const p = picture.getContext("2d");
  const k = canvas.width / FACE_W;
  // Shaped by the outline: the face itself is opaque, the page's colour
  // around it.
  p.setTransform(k, 0, 0, canvas.height / FACE_H, 0, 0);
  p.clip(outline);
  p.setTransform(1, 0, 0, 1, 0, 0);
  p.drawImage(faceCanvas, 0, 0);
  p.drawImage(lcdCanvas, lcdBox.x * k, lcdBox.y * k, lcdBox.w * k, lcdBox.h * k);
  return new Promise((done) => picture.toBlob(done, "image/png"));
}

function savePicture() {
  unitPicture().then((blob) => {
    if (blob) download(blob, "vinelark.png");
    else message("Save picture", "The picture could not be made.");
  });
}

// "Copy picture": the clipboard takes a PNG only in a page the user is
// using; where the browser refuses, a line says so.
function copyPicture() {
  if (!navigator.clipboard?.write || typeof ClipboardItem === "undefined") {
    tell("This browser does not let a page copy pictures: use Save picture... instead.");
    return;
  }
  const blob = unitPicture().then((b) => b ?? Promise.reject(new Error("the picture could not be made")));
  navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]).then(
    () => tell("The picture of the unit is on the clipboard."),
    (error) => tell(`The browser did not let the page copy the picture (${error?.message ?? error}).`),
  );
}

// A line at the bottom of the page for a few seconds.
let tellTimer = 0;
function tell(text) {
  const line = $("line");
  line.textContent = text;
  line.hidden = false;
  clearTimeout(tellTimer);
  tellTimer = setTimeout(() => (line.hidden = true), 4000);
}

// Full screen: the unit's page alone on the screen, the unit at the size
// that fits it; F11 or Esc leaves. The pointer hides after two seconds
// without moving.
let leftFullScreenAt = -Infinity;
let pointerTimer = 0;
function toggleFullScreen() {
  if (document.fullscreenElement) return leaveFullScreen();
  if (!document.documentElement.requestFullscreen) {
    tell("This browser does not let the page go full screen.");
    return;
  }
  document.documentElement
    .requestFullscreen({ navigationUI: "hide" })
    .catch((error) => tell(`The browser did not let the page go full screen (${error?.message ?? error}).`));
}
function leaveFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => undefined);
}
document.addEventListener("fullscreenchange", () => {
  if (!document.fullscreenElement) leftFullScreenAt = performance.now();
  document.body.classList.remove("still");
  clearTimeout(pointerTimer);
  layoutUnit();
  placeSign();
});
document.addEventListener("pointermove", () => {
  if (!document.fullscreenElement) return;
  document.body.classList.remove("still");
  clearTimeout(pointerTimer);
  pointerTimer = setTimeout(() => document.body.classList.add("still"), 2000);
});

// Larger and Smaller go through the desktop's sizes from the size shown.
function changeSize(step) {
  const next = step > 0 ? SIZES.find((z) => z > scale + 1e-6) : SIZES.findLast((z) => z < scale - 1e-6);
  if (next !== undefined) chooseSize(next * 100);
}
function chooseSize(percent) {
  size = percent;
  storeWrite("Zoom", size);
  layoutUnit();
  placeSign();
}

// Sound: muting lasts the visit, the volume is stored ("Volume": only the
// offered levels count), as on the desktop.
const VOLUMES = [25, 50, 75, 100];
let muted = false;
let volume = readInteger("Volume", 100);
if (!VOLUMES.includes(volume)) volume = 100;
function applyVolume() {
  if (output) output.gain.value = muted ? 0 : volume / 100;
}

// ---------------------------------------------------------------------------
// Messages, the about box and the read-me.

function message(title, text, html = false) {
  $("message-title").textContent = title;
  if (html) $("message-text").innerHTML = text;
  else $("message-text").textContent = text;
  $("message").hidden = false;
  $("message-ok").focus();
}
$("message-ok").addEventListener("click", () => ($("message").hidden = true));

function about() {
  const lines = [
    ["My real name:", "The Vinelark team"],
    ["My birthplace:", "A small workshop"],
    ["My birth date:", "30 December 2026"],
    ["My current occupation:", "Tabletop simulators"],
    ["My hobby:", "Old LCD games"],
  ];
  const rows = lines.map(([c, v]) => `<dt>${c}</dt><dd>${v}</dd>`).join("");
  message("About the author...", `<dl>${rows}</dl>`, true);
}

async function readme() {
  try {
    const text = await (await fetch("readme.txt")).text();
    const pre = document.createElement("pre");
    pre.textContent = text;
    message("Readme.txt", "");
    $("message-text").append(pre);
  } catch {
    message("Readme.txt", "The read-me could not be loaded.");
  }
}

// ---------------------------------------------------------------------------
// The menu: the unit's context menu (right click, long press) and the menu
// button open the desktop's items that make sense in a page.

const noSound = () => audio === null;
// The five state slots' items, each captioned by what its slot holds.
function slots(item) {
  const list = [];
  for (let slot = 1; slot <= SLOTS; ++slot) list.push({ sub: true, caption: () => slotCaption(slot), ...item(slot) });
  return list;
}

function menuItems() {
  const items = [
    { caption: "About...", keys: ["F1"], act: about },
    { sep: true },
    { caption: "View 'Readme.txt'", keys: ["F2"], act: readme },
    { sep: true },
    {
      caption: "Reset Hiscores",
      act: () => {
        if (send(KIND.Reset)) beep();
      },
    },
    { head: "Options" },
    { caption: "Save this game...", keys: ["F6"], act: saveGame, disabled: () => playbackPacer !== null },
    { caption: "Play back a game...", keys: ["F8"], act: () => fileInput.click() },
    { caption: "Stop playback", act: stopPlayback, disabled: () => playbackPacer === null },
    {
      caption: "Pause",
      keys: ["p", "P", "Pause"],
      label: "P",
      checked: () => pacer().paused,
      act: () => setPaused(!pacer().paused),
    },
    { head: "Size" },
    ...[0, ...SIZES].map((z) => ({
      sub: true,
      caption: z === 0 ? "Fit" : `${z}x`,
      keys: z === 1 ? ["0"] : undefined,
      checked: () => size === z * 100,
      act: () => chooseSize(z * 100),
    })),
    { sub: true, caption: "Larger", keys: ["+", "="], act: () => changeSize(1) },
    { sub: true, caption: "Smaller", keys: ["-"], act: () => changeSize(-1) },
    { head: "Unlit segments", group: true },
    ...["Off", "Faint", "Visible"].map((caption, level) => ({
      sub: true,
      group: "Unlit segments",
      caption,
      checked: () => unlit === level,
      act: () => {
        unlit = level;
        storeWrite("UnlitSegments", level);
        requestPaint();
      },
    })),
    { caption: "Full screen", keys: ["F11"], checked: () => document.fullscreenElement !== null, act: toggleFullScreen },
    { head: "Sound", group: true },
    { sub: true, group: "Sound", caption: "Mute", keys: ["m", "M"], label: "M", checked: () => muted, disabled: noSound, act: () => {
      muted = !muted;
      applyVolume();
    } },
    ...VOLUMES.map((v) => ({
      sub: true,
      group: "Sound",
      caption: `${v} %`,
      checked: () => volume === v,
      disabled: noSound,
      act: () => {
        volume = v;
        storeWrite("Volume", v);
        applyVolume();
      },
    })),
    { sep: true },
    { caption: "Copy picture", keys: ["F12"], act: copyPicture },
    { caption: "Save picture...", act: savePicture },
    { sep: true },
    { caption: "Rewind", label: REWIND_KEY, disabled: () => playbackPacer !== null, act: rewindBack },
    { head: "Save state", group: true },
    {
      sub: true,
      group: "Save state",
      caption: "Save to the last slot used",
      keys: ["F5"],
      act: () => saveState(lastSlot),
    },
    ...slots((slot) => ({ group: "Save state", disabled: () => playbackPacer !== null, act: () => saveState(slot) })),
    { head: "Load state", group: true },
    { sub: true, group: "Load state", caption: "Load from the last slot used", keys: ["F7"], act: () => loadState(lastSlot) },
    ...slots((slot) => ({ group: "Load state", disabled: () => readState(slot) === null, act: () => loadState(slot) })),
  ];
  return items;
}

const menu = $("menu");
// The desktop's submenus of many items (Sound, the states) open in place.
const openGroups = new Set();
function openMenu(x, y) {
  menu.replaceChildren();
  for (const item of menuItems()) {
    if (typeof item.group === "string" && !openGroups.has(item.group)) continue;
    const li = document.createElement("li");
    if (item.sep) li.className = "sep";
    else if (item.head && item.group) {
      li.className = "group";
      li.textContent = item.head;
      li.setAttribute("role", "menuitem");
      li.setAttribute("aria-expanded", String(openGroups.has(item.head)));
      li.addEventListener("click", (event) => {
        event.stopPropagation();
        if (!openGroups.delete(item.head)) openGroups.add(item.head);
        openMenu(parseFloat(menu.style.left), parseFloat(menu.style.top));
      });
    } else if (item.head) {
      li.className = "head";
      li.textContent = item.head;
    } else {
      li.textContent = typeof item.caption === "function" ? item.caption() : item.caption;
      li.setAttribute("role", item.checked ? "menuitemcheckbox" : "menuitem");
      if (item.sub) li.classList.add("sub");
      if (item.checked?.()) {
        li.classList.add("checked");
        li.setAttribute("aria-checked", "true");
      }
      const disabled = item.disabled?.() === true;
      if (disabled) li.classList.add("disabled");
      if (item.keys || item.label) {
        const k = document.createElement("span");
        k.className = "key";
        k.textContent = item.label ?? item.keys[0];
        li.append(k);
      }
      li.addEventListener("click", (event) => {
        event.stopPropagation();
        if (disabled) return;
        closeMenu();
        endRewind();
        item.act();
      });
    }
    menu.append(li);
  }
  menu.hidden = false;
  const w = menu.offsetWidth;
  const h = menu.offsetHeight;
  menu.style.left = `${Math.max(8, Math.min(x, innerWidth - w - 8))}px`;
  menu.style.top = `${Math.max(8, Math.min(y, innerHeight - h - 8))}px`;
}
function closeMenu() {
  menu.hidden = true;
  openGroups.clear();
}
canvas.addEventListener("contextmenu", (event) => {
  event.preventDefault();
  // While a button or area is held the other buttons do nothing.
  if (!started || held.size > 0) return;
  openMenu(event.clientX, event.clientY);
});
document.addEventListener("contextmenu", (event) => event.preventDefault());
$("menu-button").addEventListener("click", (event) => {
  event.stopPropagation();
  if (!started) return;
  if (!menu.hidden) return closeMenu();
  const r = event.currentTarget.getBoundingClientRect();
  openMenu(r.right - 230, r.bottom + 4);
});
document.addEventListener("pointerdown", (event) => {
  if (!menu.contains(event.target) && event.target !== $("menu-button")) closeMenu();
});

// ---------------------------------------------------------------------------
// Start: the sound choice, the first-run note and PLAY, which unlocks the
// page's audio. The unit comes up switched off.

let started = false;
const soundMode = readInteger("SoundMode", -1);
const radios = [...document.querySelectorAll('input[name="sound"]')];
if (soundMode === 0 || soundMode === 1) radios[0].checked = true;
if (soundMode === 2) radios[1].checked = true;
$("play").disabled = !radios.some((r) => r.checked);
for (const r of radios) r.addEventListener("change", () => ($("play").disabled = false));

$("play").addEventListener("click", async () => {
  const soundOn = radios[0].checked;
  storeWrite("SoundMode", soundOn ? 0 : 2);
  api.setSound(soundOn ? 1 : 0);
  $("start").hidden = true;
  started = true;
  if (soundOn && !(await startAudio())) {
    message("Error", "The sounds could not be loaded: the game plays without them.");
  }
  if (readInteger("FirstRun", 0) !== 1) {
    storeWrite("FirstRun", 1);
    beep();
    message(
      "Vinelark (Ortix, Tabletop) Simulator",
      "This game lacks the instructions browser. If you own the paper manual, please contact me!",
    );
  }
  canvas.focus?.();
  sync();
});

window.addEventListener("resize", layoutUnit);
matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener?.("change", layoutUnit);
layoutUnit();
afterEngine();
sync();

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").then(
    () => navigator.serviceWorker.ready.then(() => keepPicturesOffline(density, [...pictures.keys()])),
    () => undefined,
  );
  navigator.serviceWorker.addEventListener("controllerchange", () => keepPicturesOffline(density, [...pictures.keys()]));
}

// For tests and bug reports, with #debug in the address only.
if (DEBUG) {
  window.vinelark = {
    trace: () => {
      catchUp();
      return api.trace();
    },
    recording: () => recordingText(),
    gameTime: () => api.now(),
    // The game's time as of now, with or without a tick since.
    clock: () => pacer().time(),
    playing: () => playbackPacer !== null && playbackState === 0,
    latencies: () => ({ sound: [...soundLatencies], input: [...inputLatencies], ticks: tickLateness.slice() }),
    audioLatency: () => (audio ? { base: audio.baseLatency ?? 0, output: audio.outputLatency ?? 0 } : null),
    playText: (text) => playBackText(text, "test.txt"),
    // The extras' state as their menu items show it.
    extras: () => ({
      size,
      scale,
      paused: pacer().paused,
      fullScreen: document.fullscreenElement !== null,
      muted,
      volume,
      rewinding: rewind !== null,
      sign: sign.hidden ? "" : sign.textContent,
    }),
    // What time travel cost so far (ms per rewind step, save, load) and holds.
    timeTravel: () => ({
      steps: [...costs.rewindSteps],
      saves: [...costs.saves],
      loads: [...costs.loads],
      keptBytes: api.keptBytes(),
      keptCount: api.keptCount(),
      recordingBytes: api.recordingBytes(),
      heapBytes: vl.HEAP32.buffer.byteLength,
    }),
    // Where an element of the layout is on the page, in CSS pixels.
    box: (name) => {
      const e = byName.get(name);
      const r = canvas.getBoundingClientRect();
      const k = r.width / FACE_W;
      return { x: r.left + e.x * k, y: r.top + e.y * k, w: e.w * k, h: e.h * k };
    },
    ready: picturesReady,
  };
}
