// The web edition's page: the engine (compiled to WebAssembly) paced by the
// page's clock, the unit drawn on one canvas, the inputs of mouse, touch,
// keyboard and gamepads, sound through Web Audio, the per-browser store, the
// menu and the keeping of games. This file starts the parts and joins them:
// each one owns its own state (the play around the game is play.js's).
import { $, message, whenDialog } from "./page.js";
import { HOLD, api, saveSetting, setting } from "./module.js";
import { beep, startAudio } from "./audio.js";
import { canvas, keepShownPicturesOffline, layoutUnit } from "./view.js";
import * as play from "./play.js";
import "./input.js";
import "./debug.js";

// The game's time stands still under a message, which is no pause to show.
whenDialog((open) => (open ? play.hold : play.release)(HOLD.Dialog));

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

