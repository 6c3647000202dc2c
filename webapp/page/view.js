// Drawing: the face, the buttons as the console looks, the lit segments,
// with the pictures of the density actually shown; the unit's size and
// place on the page, full screen, the sign over the LCD and the unit's
// picture.
import { $, CACHE, tell } from "./page.js";
import {
  FACE_H,
  FACE_W,
  SEGMENTS,
  SIZES,
  VIEW_AT,
  VIEW_SIZE,
  api,
  byName,
  digitElement,
  elements,
  gamePicture,
  saveSetting,
  segmentElement,
  setting,
  sizeOffered,
  unlitLevel,
  unlitOpacity,
  viewElement,
  vl,
} from "./module.js";

export const canvas = $("unit");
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

const glyphSources = new Set([0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((d) => `Im_Num${d}`));
const isSegment = (e) => e.name.startsWith("Im_") && e.name !== "Im_Base" && e.name !== "Im_ScreenTop";

const shown = new Int32Array(VIEW_SIZE).fill(-2);
const view = {
  lit: (id) => shown[VIEW_AT.lit + id] === 1,
  digitShown: (p) => shown[VIEW_AT.digitShown + p - 1] === 1,
  digitGlyph: (p) => shown[VIEW_AT.digitGlyph + p - 1],
  jumpShown: () => shown[VIEW_AT.jumpShown] === 1,
  startShown: () => shown[VIEW_AT.startShown] === 1,
  powerOn: () => shown[VIEW_AT.powerOn] === 1,
  gameLook: () => shown[VIEW_AT.gameLook],
};
// What the console shows as the pointer finds it.
export const jumpShown = view.jumpShown;
export const startShown = view.startShown;
let density = 0;
let pictures = new Map(); // source name -> HTMLImageElement
let picturesReady = null;
let scale = 1;
let unlit = unlitLevel(setting("UnlitSegments", 0));
let size = setting("Zoom", 0); // 0: fit the page; else the desktop's percent
if (!sizeOffered(size)) size = 0;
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

// The unit as the engine shows it now: what changed is painted at the next
// frame.
export function showView() {
  const now = new Int32Array(vl.HEAP32.buffer, api.view(), VIEW_SIZE);
  for (let i = 0; i < VIEW_SIZE; ++i) {
    if (now[i] !== shown[i]) {
      shown[i] = now[i];
      requestPaint(viewElement[i]);
    }
  }
}

// The pause layer over the LCD.
export function setPausedLook(on) {
  pausedLook = on;
}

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
export const picturesLoading = () => picturesReady;

// The pictures of the density in use join the offline copy of the site.
function keepPicturesOffline(d, names) {
  if (!("caches" in window) || !navigator.serviceWorker?.controller) return;
  caches
    .open(CACHE)
    .then((cache) => cache.addAll([...names.map((n) => pictureUrl(n, d)), $("start-picture").getAttribute("src")]))
    .catch(() => undefined);
}
export const keepShownPicturesOffline = () => keepPicturesOffline(density, [...pictures.keys()]);

export function layoutUnit() {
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
export function requestPaint(element) {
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
        draw(gamePicture(view.gameLook()), e);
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
        c.globalAlpha = unlitOpacity(unlit);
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
      c.globalAlpha = unlitOpacity(unlit);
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

// The sign over the LCD's corner: the rewind's time, a playback's, or a
// loaded state waiting for P ("" hides it).
const sign = $("sign");
export function showSign(text) {
  if (text === sign.textContent && sign.hidden === (text === "")) return;
  sign.textContent = text;
  sign.hidden = text === "";
  placeSign();
}
export const signShown = () => (sign.hidden ? "" : sign.textContent);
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

// Full screen: the unit's page alone on the screen, the unit at the size
// that fits it; F11 or Esc leaves. The pointer hides after two seconds
// without moving.
let leftFullScreenAt = -Infinity;
let pointerTimer = 0;
export function toggleFullScreen() {
  if (document.fullscreenElement) return leaveFullScreen();
  if (!document.documentElement.requestFullscreen) {
    tell("This browser does not let the page go full screen.");
    return;
  }
  document.documentElement
    .requestFullscreen({ navigationUI: "hide" })
    .catch((error) => tell(`The browser did not let the page go full screen (${error?.message ?? error}).`));
}
export function leaveFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => undefined);
}
// Full screen shows, or the browser left it just now (for this very key).
export const fullScreenJustShown = () => document.fullscreenElement || performance.now() - leftFullScreenAt < 500;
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
export function changeSize(step) {
  const next = step > 0 ? SIZES.find((z) => z > scale + 1e-6) : SIZES.findLast((z) => z < scale - 1e-6);
  if (next !== undefined) chooseSize(next * 100);
}
export function chooseSize(percent) {
  size = percent;
  saveSetting("Zoom", size);
  layoutUnit();
  placeSign();
}
export const sizeChosen = () => size;
export const scaleShown = () => scale;

export const unlitShown = () => unlit;
export function chooseUnlit(level) {
  unlit = level;
  saveSetting("UnlitSegments", level);
  requestPaint();
}

// The unit as shown, at its size, transparent outside its outline.
export function unitPicture() {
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

// Where an element of the layout is on the page, in CSS pixels.
export function boxOf(name) {
  const e = byName.get(name);
  const r = canvas.getBoundingClientRect();
  const k = r.width / FACE_W;
  return { x: r.left + e.x * k, y: r.top + e.y * k, w: e.w * k, h: e.h * k };
}
