// The five state slots and the game kept at exit: a state is kept in the
// store as the desktop keeps its file (the module writes and reads it);
// when the browser refuses the store, for this visit only. The game's side
// of saving and loading is the play core's.
import { DEBUG, message, noteLatency, today } from "./page.js";
import { STATE_HEAD, api, saveSetting, setting, stateSlot } from "./module.js";
import { readText, writeText } from "./store.js";
import * as play from "./play.js";

let lastSlot = stateSlot(setting("StateSlot", 1));
const saves = []; // ms, with #debug

const slotName = (slot) => `states/state${slot}.txt`;
export const slotFull = (slot) => readText(slotName(slot)) !== null;
export const lastSlotUsed = () => lastSlot;

function useSlot(slot) {
  lastSlot = slot;
  saveSetting("StateSlot", slot);
}

export function slotCaption(slot) {
  const text = readText(slotName(slot));
  // Only its first lines: the menu opens at once however long the game.
  return api.slotCaption(slot, text === null ? null : text.slice(0, STATE_HEAD));
}

export function saveState(slot) {
  if (play.playbackShown()) {
    message("Save state", "A playback is shown: only your own game is saved as a state.");
    return false;
  }
  const t0 = performance.now();
  const why = writeText(slotName(slot), play.stateText(today()));
  if (DEBUG) noteLatency(saves, performance.now() - t0);
  if (why !== "") {
    message("Save state", `The state could not be saved to slot ${slot}: ${why}.\nThe game goes on as it was.`);
    return false;
  }
  useSlot(slot);
  return true;
}

export function loadState(slot) {
  const text = readText(slotName(slot));
  if (text === null) {
    message("Load state", `State ${slot} is empty: nothing was loaded.`);
    return false;
  }
  const error = play.loadState(text, `load state ${slot}`);
  if (error !== "") {
    message("Load state", `State ${slot} cannot be loaded: ${error}.\nNothing was changed.`);
    return false;
  }
  useSlot(slot);
  return true;
}

// "Keep my game at exit": the game under way is kept when the page goes
// and offered on the next visit as "Continue the last game".
const KEPT = "states/kept.txt";
export const keptGame = () => readText(KEPT) !== null;
export function atExit() {
  const text = play.keptText(today());
  if (text !== "") writeText(KEPT, text);
}
addEventListener("pagehide", atExit);

export function continueLast() {
  const text = readText(KEPT);
  if (text === null) {
    message("Load state", "No game was kept at the last exit.");
    return false;
  }
  const error = play.loadState(text, "continue the last game");
  if (error !== "") {
    message("Load state", `The last game cannot be loaded: ${error}.\nNothing was changed.`);
    return false;
  }
  return true;
}

export const saveFigures = () => [...saves];
