// The play around the game is the module's play core, as on the desktop:
// the user's game and its timeline, a playback, the one hold state, the
// stall rule, rewind and the playback's steering. This module hands it the
// page's time, the inputs and the actions, wakes it when it asks, and shows
// what it says; painting waits for the browser's frames (view.js).
import { DEBUG, message, noteLatency } from "./page.js";
import { ACT, HOLD, api, vl } from "./module.js";
import { playAsked, resumeAudio, suspendAudio } from "./audio.js";
import { requestPaint, setPausedLook, showSign, showView } from "./view.js";

// The one place the page's time becomes the core's: whole milliseconds,
// rounded (performance.now() has a fraction that jitters). The tests may
// hand a clock of their own.
let clock = () => Math.round(performance.now());
let timer = 0;
let started = false; // PLAY was pressed
let shownPaused = false;
let playbackHalted = false;
const tickLateness = []; // [due ms, ms late], with #debug
const inputLatencies = [];
const costs = { rewindSteps: [], loads: [] }; // ms, with #debug

// Keys and buttons held are let go before the core holds the game; the
// inputs say how. The core asks, and the releases reach it first.
let releaseInputs = () => undefined;
export function whenHolding(letGo) {
  releaseInputs = letGo;
}
vl.letGo = () => releaseInputs();

// The user's game, as at the program's start; with #debug its trace is
// kept, and a test may draw from a seed on a clock of its own.
export function startCore(soundOn, seed = 0, ownClock = null) {
  clearTimeout(timer);
  if (ownClock) clock = ownClock;
  api.start(soundOn ? 1 : 0, DEBUG ? 1 : 0, seed, clock());
  shownPaused = false;
  settle();
}

// PLAY was pressed: the inputs reach the game from now on.
export function begin() {
  started = true;
}
export const isStarted = () => started;
export const paused = () => api.paused() === 1;
export const playbackShown = () => api.playing() === 1;
export const playbackPlaying = () => playbackShown() && !playbackHalted;
export const rewinding = () => api.rewinding() === 1;

// After every call into the core: its sounds, its picture on the next
// frame, its sign and pause look, its playback's end, its next wake-up.
function settle() {
  playAsked();
  showView();
  showSign(api.sign());
  const nowPaused = paused();
  if (nowPaused !== shownPaused) {
    shownPaused = nowPaused;
    if (nowPaused) suspendAudio();
    else resumeAudio();
    setPausedLook(nowPaused && (api.held() & HOLD.Hidden) === 0);
    requestPaint();
  }
  const halt = api.halt();
  if (halt !== 0) playbackHalted = true;
  if (halt === 2) {
    const at = api.haltAt();
    setTimeout(() => {
      stopPlayback();
      message("Play back a game", `The recorded random draws ran out at ${at} ms: the playback stopped.`);
    });
  }
  clearTimeout(timer);
  const wake = api.wakeAt();
  timer = wake < 0 ? 0 : setTimeout(() => woken(wake), Math.max(0, wake - clock()));
}

// The core's wake-up: how late it came and what a rewind step cost, with
// #debug.
function woken(wake) {
  if (!DEBUG) return sync();
  const t0 = performance.now();
  noteLatency(tickLateness, [wake, t0 - wake]);
  const step = rewinding();
  sync();
  if (step) noteLatency(costs.rewindSteps, performance.now() - t0);
}

// Brings the core up to now, then does `call` there.
function atNow(call) {
  api.advance(clock());
  const result = call();
  settle();
  return result;
}

export const sync = () => atNow(() => undefined);
export const catchUp = sync;
export const afterEngine = settle;

// An input of the user's, at the millisecond it is handed on.
export function send(kind, key = 0, eventTime = 0) {
  if (!started) return false;
  const took = atNow(() => api.input(kind, key) === 1);
  if (took && eventTime > 0) noteLatency(inputLatencies, performance.now() - eventTime);
  return took;
}

// A steering action of the core's; false when it does not apply now.
export const act = (action) => atNow(() => api.act(action) === 1);

// ---------------------------------------------------------------------------
// The hold state: the user's pause, the page hidden, a message or the menu
// open; a loaded state and a rewind hold it too, the core says when.

export const setPaused = (on) => atNow(() => api.setPaused(on ? 1 : 0));
export const togglePause = () => act(ACT.Pause);
export const hold = (reason) => atNow(() => api.hold(reason));
export const release = (reason) => atNow(() => api.release(reason));
document.addEventListener("visibilitychange", () => (document.hidden ? hold : release)(HOLD.Hidden));

// ---------------------------------------------------------------------------
// Time travel on the user's game: held Backspace rewinds it at ten times
// its speed down to the last power-on; a loaded state waits, paused.

export const beginRewind = () => act(ACT.RewindStart);
export function endRewind() {
  if (rewinding()) act(ACT.RewindStop);
}
export const rewindBack = () => act(ACT.RewindBack);

// Loads a saved state's text as the user's game: "" when it loaded (it
// waits at its moment, paused), else why not and nothing changed.
export function loadState(text, what) {
  const t0 = performance.now();
  const error = atNow(() => api.loadState(text, what));
  if (DEBUG) noteLatency(costs.loads, performance.now() - t0);
  return error;
}

// The user's game saved, up to now, headed by the page's version and the
// moment in its words.
export const savedGameText = (version, saved) => atNow(() => api.recording(version, saved));

// The user's game up to now as a state ("" while a playback shows).
export const stateText = (date) => atNow(() => api.stateText(date));

// "Keep my game at exit": the state kept when the page goes, "" for none.
export const keepAtExit = () => api.keepAtExit() === 1;
export const setKeepAtExit = (on) => api.setKeepAtExit(on ? 1 : 0);
export const keptText = (date) => atNow(() => api.keptText(date));

// ---------------------------------------------------------------------------
// A recorded game played back in place of the user's, which waits, paused,
// and is given back as it was; steered as on the desktop.

// Starts playing a recorded game's text: "" when it plays, else why not.
export function startPlayback(text, name) {
  const error = atNow(() => api.play(text, name));
  if (error === "") playbackHalted = false;
  return error;
}
export const stopPlayback = () => atNow(() => api.stopPlayback());
export const fastForward = (on) => act(on ? ACT.FastForwardOn : ACT.FastForwardOff);
export const stepBack = () => act(ACT.Back);
export const toStart = () => act(ACT.ToStart);
export const toEnd = () => act(ACT.ToEnd);
export const takeOver = () => act(ACT.TakeOver);

// What the pacing and time travel cost so far, with #debug.
export const playFigures = () => ({
  input: [...inputLatencies],
  ticks: tickLateness.slice(),
  rewindSteps: [...costs.rewindSteps],
  loads: [...costs.loads],
});

startCore(false);
