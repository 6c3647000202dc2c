// The five state slots: a state is kept in the store as the desktop keeps
// its file (the module writes and reads it); when the browser refuses the
// store, for this visit only. The game's side of saving and loading is the
// play's.
import { DEBUG, message, noteLatency } from "./page.js";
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
  play.endRewind();
  const t0 = performance.now();
  play.catchUp(); // every tick due by now has run: the state ends now
  const why = writeText(slotName(slot), api.stateText(new Date()));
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

export const saveFigures = () => [...saves];
