// The web edition's page: the engine (compiled to WebAssembly) paced by the
// page's clock, the unit drawn on one canvas, the inputs of mouse, touch,
// keyboard and gamepads, sound through Web Audio, the per-browser store, the
// menu and the keeping of games. This file starts the parts and joins them:
// each one owns its own state (the play around the game is play.js's).
import { $, DEBUG, message } from "./page.js";
import { api, saveSetting, setting, vl } from "./module.js";
import { audioLatency, beep, isMuted, soundFigures, startAudio, volumeShown } from "./audio.js";
import {
  boxOf,
  canvas,
  keepShownPicturesOffline,
  layoutUnit,
  picturesLoading,
  scaleShown,
  signShown,
  sizeChosen,
} from "./view.js";
import * as play from "./play.js";
import "./input.js";
import { playBackText, recordingText } from "./files.js";
import { saveFigures } from "./time_travel.js";

// ---------------------------------------------------------------------------
// Start: the sound choice, the first-run note and PLAY, which unlocks the
// page's audio. The unit comes up switched off.

const soundMode = setting("SoundMode", -1);
const radios = [...document.querySelectorAll('input[name="sound"]')];
if (soundMode === 0 || soundMode === 1) radios[0].checked = true;
if (soundMode === 2) radios[1].checked = true;
$("play").disabled = !radios.some((r) => r.checked);
for (const r of radios) r.addEventListener("change", () => ($("play").disabled = false));

$("play").addEventListener("click", async () => {
  const soundOn = radios[0].checked;
  saveSetting("SoundMode", soundOn ? 0 : 2);
  api.setSound(soundOn ? 1 : 0);
  $("start").hidden = true;
  play.begin();
  if (soundOn && !(await startAudio())) {
    message("Error", "The sounds could not be loaded: the game plays without them.");
  }
  if (setting("FirstRun", 0) !== 1) {
    saveSetting("FirstRun", 1);
    beep();
    message(
      "Vinelark (Ortix, Tabletop) Simulator",
      "This game lacks the instructions browser. If you own the paper manual, please contact me!",
    );
  }
  canvas.focus?.();
  play.sync();
});

window.addEventListener("resize", layoutUnit);
matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener?.("change", layoutUnit);
layoutUnit();
play.afterEngine();
play.sync();

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").then(
    () => navigator.serviceWorker.ready.then(keepShownPicturesOffline),
    () => undefined,
  );
  navigator.serviceWorker.addEventListener("controllerchange", keepShownPicturesOffline);
}

// For tests and bug reports, with #debug in the address only.
if (DEBUG) {
  window.vinelark = {
    trace: () => {
      play.catchUp();
      return api.trace();
    },
    recording: () => recordingText(),
    gameTime: () => api.now(),
    playing: play.playbackPlaying,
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
    box: boxOf,
    ready: picturesLoading(),
  };
}
