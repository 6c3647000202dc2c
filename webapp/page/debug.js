// For tests and bug reports, with #debug in the address only: what the
// page shows and holds, and a leg of the play script every edition runs,
// on a clock the test moves.
import { DEBUG, fixToday, messageShown } from "./page.js";
import { DIGITS, KEY, KIND, SEGMENTS, VIEW_AT, VIEW_SIZE, api, vl } from "./module.js";
import { audioLatency, isMuted, soundFigures, volumeShown } from "./audio.js";
import { boxOf, picturesLoading, scaleShown, signShown, sizeChosen } from "./view.js";
import * as play from "./play.js";
import { menuItems } from "./menu.js";
import { playBackText, recordingText } from "./files.js";
import { readText } from "./store.js";
import { atExit, loadState, saveFigures, saveState } from "./time_travel.js";

// What the shown unit looks like, read from the module's flat view.
function shownView() {
  const v = new Int32Array(vl.HEAP32.buffer, api.view(), VIEW_SIZE);
  const digits = [];
  for (let p = 0; p < DIGITS; ++p) digits.push(v[VIEW_AT.digitShown + p] ? v[VIEW_AT.digitGlyph + p] : "-");
  return { lit: Array.from(v.subarray(0, SEGMENTS)), digits, powerOn: v[VIEW_AT.powerOn] };
}

// An input worded as a recorded game words it: "power", "start down",
// "key Left up".
function inputOf(words) {
  const [what, key, how] = words.split(" ");
  if (what === "key") return [how === "down" ? KIND.KeyDown : KIND.KeyUp, KEY[key]];
  if (what === "start") return [key === "down" ? KIND.StartDown : KIND.StartUp, 0];
  return [{ power: KIND.Power, game: KIND.Game, reset: KIND.Reset }[what], 0];
}
const item = (caption) => menuItems().find((i) => i.caption === caption);

// The page's leg: its menu items and its parts' calls, as the user's keys
// and clicks reach them, at the test clock's millisecond.
function playLeg(seed) {
  let now = 0;
  play.startCore(true, seed, () => now);
  fixToday([2026, 11, 30, 12, 0], "2026-12-30T12:00:00");
  const out = { savedGame: "", kept: "", refused: [] };
  const took = (what, ok) => ok || out.refused.push(what);
  const actions = {
    input: (s) => play.send(...inputOf(s.argument)),
    pause: () => play.paused() || item("Pause").act(),
    play: () => play.paused() && item("Pause").act(),
    "save-state": () => took("save-state", saveState(1)),
    "load-state": () => took("load-state", loadState(1)),
    "rewind-start": () => took("rewind-start", play.beginRewind()),
    "rewind-stop": () => took("rewind-stop", play.rewinding()) && play.endRewind(),
    playback: (s) => took("playback", playBackText(s.text, s.argument)),
    "fast-forward": (s) => play.fastForward(s.argument === "on"),
    "take-over": () => took("take-over", play.takeOver()),
    "save-game": () => (out.savedGame = recordingText()),
    "keep-at-exit": () => {
      if (!play.keepAtExit()) item("Keep my game at exit").act();
      atExit();
      out.kept = readText("states/kept.txt") ?? "";
    },
    continue: () => took("continue", item("Continue the last game").act()),
    end: () => undefined,
  };
  // As the event loop wakes the page: at most every 100 ms up to each step.
  return (steps) => {
    for (const step of steps) {
      while (now < step.at) {
        now = Math.min(step.at, now + 100);
        play.sync();
      }
      actions[step.action](step);
      if (messageShown()) out.refused.push(`${step.action}: a message`);
    }
    return {
      ...out,
      trace: api.trace(),
      state: readText("states/state1.txt") ?? "",
      gameMs: api.now(),
    };
  };
}

if (DEBUG) {
  window.vinelark = {
    trace: () => {
      play.catchUp();
      return api.trace();
    },
    recording: () => recordingText(),
    gameTime: () => api.now(),
    // The shown game's time as of now (the core brought up to the clock).
    clock: () => {
      play.sync();
      return api.now();
    },
    playing: play.playbackPlaying,
    playbackShown: play.playbackShown,
    latencies: () => {
      const { input, ticks } = play.playFigures();
      return { sound: soundFigures(), input, ticks };
    },
    audioLatency,
    playText: (text) => playBackText(text, "test.txt"),
    // The extras' state as their menu items show it.
    extras: () => ({
      size: sizeChosen(),
      scale: scaleShown(),
      paused: play.paused(),
      fullScreen: document.fullscreenElement !== null,
      muted: isMuted(),
      volume: volumeShown(),
      rewinding: play.rewinding(),
      sign: signShown(),
      keepAtExit: play.keepAtExit(),
    }),
    // What time travel cost so far (ms per rewind step, save, load) and holds.
    timeTravel: () => {
      const { rewindSteps, loads } = play.playFigures();
      return {
        steps: rewindSteps,
        saves: saveFigures(),
        loads,
        keptBytes: api.keptBytes(),
        keptCount: api.keptCount(),
        recordingBytes: api.recordingBytes(),
        heapBytes: vl.HEAP32.buffer.byteLength,
      };
    },
    // The play script run through the page: what it made.
    runPlayScript: (seed, steps) => playLeg(seed)(steps),
    // The shown unit: power, the lit segments, the digits shown (the score).
    picture: () => {
      const v = shownView();
      const lit = v.lit.flatMap((on, id) => (on ? [id] : []));
      return { powerOn: v.powerOn, lit, digits: v.digits };
    },
    box: boxOf,
    ready: picturesLoading(),
  };
}
