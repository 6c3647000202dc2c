// The play around the game: which game is shown (the user's or a playback),
// its pacing on the page's clock, pause, rewind, a loaded state waiting,
// and the playback's steering. This module alone owns that state; the
// other parts ask it to act and read it through what it exports.
import { DEBUG, message, noteLatency } from "./page.js";
import { api } from "./module.js";
import { playAsked, resumeAudio, stopAll, suspendAudio } from "./audio.js";
import { requestPaint, setPausedLook, showSign, showView } from "./view.js";

// A wake-up later than this behind its tick is not caught up: the game's
// time resumes where it stopped, as on the desktop.
const STALL_MS = 1000;
const REWIND_SPEED = 10;
const REWIND_STEP_MS = 20;
const BACK_MS = 10_000;
const FAST_FORWARD = 8;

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
let started = false; // PLAY was pressed
let pausedByHiding = false;
let rewind = null; // { from, wallStart, wasPaused, timer } while rewinding
let waitingAfterLoad = false;
let fastForwarding = 0; // its timer
const tickLateness = []; // [due game ms, ms late], with #debug
const inputLatencies = [];
const costs = { rewindSteps: [], loads: [] }; // ms, with #debug
const pacer = () => playbackPacer ?? userPacer;

// Keys and buttons held are let go before the game stands still; the
// inputs say how.
let releaseInputs = () => undefined;
export function whenHolding(letGo) {
  releaseInputs = letGo;
}

// PLAY was pressed: the inputs reach the game from now on.
export function begin() {
  started = true;
}
export const isStarted = () => started;
export const paused = () => pacer().paused;
export const playbackShown = () => playbackPacer !== null;
export const playbackPlaying = () => playbackPacer !== null && playbackState === 0;
export const rewinding = () => rewind !== null;

export function catchUp() {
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

export function sync() {
  catchUp();
  arm();
}

// After every call into the engine: its sounds, and a frame when the unit
// looks different.
export function afterEngine() {
  playAsked();
  showView();
  if (playbackPacer || rewind) updateSign();
}

// Brings the user's game up to now and hands it the input at that
// millisecond, in this same turn of the event loop.
export function send(kind, key = 0, eventTime = 0) {
  if (playbackPacer || userPacer.paused || !started) return false;
  catchUp();
  api.input(kind, key);
  if (eventTime > 0) noteLatency(inputLatencies, performance.now() - eventTime);
  afterEngine();
  arm();
  return true;
}

// ---------------------------------------------------------------------------
// Pause: the shown game's time stands still, keys held are let go first;
// a hidden page pauses and resumes when shown again.

export function setPaused(on) {
  const p = pacer();
  if (on === p.paused) return;
  if (on) {
    releaseInputs();
    catchUp();
    p.pausedAt = Math.max(performance.now() - p.offset, api.now());
    p.paused = true;
    suspendAudio();
  } else {
    p.offset = performance.now() - p.pausedAt;
    p.paused = false;
    resumeAudio();
    waitingAfterLoad = false;
  }
  setPausedLook(p.paused && !pausedByHiding);
  requestPaint();
  updateSign();
  arm();
}
export const togglePause = () => setPaused(!pacer().paused);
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
// speed, down to the last power-on; a loaded state waits, paused.

// The user's game's clock jumped: its pacer goes on from the game's now.
function anchorUser() {
  userPacer.pausedAt = api.now();
  userPacer.offset = performance.now() - userPacer.pausedAt;
}

export function beginRewind() {
  if (rewind || playbackPacer) return false;
  catchUp();
  const now = api.now();
  if (api.rewindFloor() >= now) return false;
  const wasPaused = userPacer.paused;
  releaseInputs();
  // The game's own time stands still under the rewind: no pause to show.
  userPacer.pausedAt = now;
  userPacer.paused = true;
  stopAll();
  arm();
  waitingAfterLoad = false;
  rewind = { from: now, wallStart: performance.now(), wasPaused, timer: setInterval(rewindStep, REWIND_STEP_MS) };
  rewindStep();
  return true;
}

function rewindStep() {
  if (!rewind) return;
  const t0 = performance.now();
  api.rewindTo(rewind.from - REWIND_SPEED * (t0 - rewind.wallStart));
  if (DEBUG) noteLatency(costs.rewindSteps, performance.now() - t0);
  afterEngine();
  updateSign();
}

export function endRewind() {
  if (!rewind) return;
  clearInterval(rewind.timer);
  rewindStep();
  api.endRewind();
  const { wasPaused } = rewind;
  rewind = null;
  anchorUser();
  userPacer.paused = wasPaused;
  afterEngine();
  updateSign();
  arm();
}

// The menu's "Rewind": ten seconds back at once.
export function rewindBack() {
  if (!beginRewind()) return;
  rewind.wallStart = performance.now() - BACK_MS / REWIND_SPEED;
  endRewind();
}

// Loads a saved state's text as the user's game: "" when it loaded (it
// waits at its moment, paused), else why not and nothing changed. A
// playback stops only for a state that loads.
export function loadState(text, what) {
  endRewind();
  const t0 = performance.now();
  if (!playbackPacer) {
    releaseInputs();
    catchUp();
  }
  const error = api.loadState(text, what);
  if (DEBUG) noteLatency(costs.loads, performance.now() - t0);
  if (error === "") {
    anchorUser();
    userPacer.paused = true;
    suspendAudio();
    setPausedLook(true);
    waitingAfterLoad = true;
  }
  if (playbackPacer && !api.playing()) {
    stopPlayback();
    if (userPacer.paused) suspendAudio();
  }
  if (error !== "") return error;
  stopAll();
  afterEngine();
  requestPaint();
  updateSign();
  arm();
  return "";
}

// ---------------------------------------------------------------------------
// A recorded game played back; steered as on the desktop: fast forward at
// eight times, back ten seconds, to its start or end, pause, take over.

// Starts playing a recorded game's text: "" when it plays, else why not.
export function startPlayback(text) {
  if (playbackPacer) stopPlayback();
  userPacer.paused && setPaused(false);
  releaseInputs();
  catchUp();
  const error = api.play(text);
  if (error !== "") {
    afterEngine();
    return error;
  }
  resumeAudio();
  playbackPacer = new Pacer(0);
  playbackState = 0;
  setPausedLook(false);
  afterEngine();
  sync();
  return "";
}

export function stopPlayback() {
  if (!playbackPacer) return;
  fastForward(false);
  api.stopPlayback();
  playbackPacer = null;
  playbackState = 0;
  updateSign();
  stopAll();
  resumeAudio();
  setPausedLook(userPacer.paused);
  afterEngine();
  sync();
}

export function fastForward(on) {
  if (!on) {
    if (!fastForwarding) return;
    clearInterval(fastForwarding);
    fastForwarding = 0;
    updateSign();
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
  updateSign();
}

function seekPlayback(t) {
  catchUp();
  const state = api.playbackSeek(Math.max(0, t));
  playbackPacer.pausedAt = api.now();
  playbackPacer.offset = performance.now() - playbackPacer.pausedAt;
  stopAll();
  playbackState = state === 1 ? 1 : 0; // draws run out: told by the next run
  afterEngine();
  updateSign();
  arm();
}
export const stepBack = () => seekPlayback(api.now() - BACK_MS);
export const toStart = () => seekPlayback(0);
export const toEnd = () => seekPlayback(api.playbackEnd());

export function takeOver() {
  catchUp();
  if (!api.takeOver()) return false;
  fastForward(false);
  playbackPacer = null;
  playbackState = 0;
  anchorUser();
  userPacer.paused = false;
  setPausedLook(false);
  waitingAfterLoad = false;
  resumeAudio();
  afterEngine();
  requestPaint();
  updateSign();
  arm();
  return true;
}

const two = (n) => String(n).padStart(2, "0");
const minutes = (ms) => `${Math.floor(Math.max(0, ms) / 60000)}:${two(Math.floor(Math.max(0, ms) / 1000) % 60)}`;
function updateSign() {
  let text = "";
  if (rewind) text = `\u25C0\u25C0 ${minutes(api.now())}`;
  else if (playbackPacer && api.playing()) {
    const mark = fastForwarding ? `\u25B6\u25B6 \u00D7${FAST_FORWARD}` : "\u25B6";
    text = `${mark} ${minutes(api.now())} / ${minutes(api.playbackEnd())}`;
  } else if (waitingAfterLoad && userPacer.paused && !playbackPacer) text = "Loaded: P plays on";
  showSign(text);
}

// What the pacing and time travel cost so far, with #debug.
export const playFigures = () => ({
  input: [...inputLatencies],
  ticks: tickLateness.slice(),
  rewindSteps: [...costs.rewindSteps],
  loads: [...costs.loads],
});
