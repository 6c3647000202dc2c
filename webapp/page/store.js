// The per-browser store: localStorage, written at once. When the browser
// refuses it the game plays on with what was written kept for the visit,
// and says so. The settings' rules (which entry a name means in any case,
// how a value's text reads) are the module's: it lists, reads and writes
// the entries through `storeHooks`.
import { $ } from "./page.js";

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
if (!storage) storageRefused();

// Tries the browser's store; a refusal turns to the visit's copy for good.
function stored(use, fallback) {
  if (storage) {
    try {
      return use(storage);
    } catch {
      storageRefused();
    }
  }
  return fallback();
}

export const storeHooks = {
  storeCount: () => stored((s) => s.length, () => memory.size),
  storeKey: (i) => stored((s) => s.key(i), () => [...memory.keys()][i] ?? null),
  storeGet: (key) => stored((s) => s.getItem(key), () => memory.get(key) ?? null),
  storeSet: (key, text) => {
    memory.set(key, text);
    stored(
      (s) => s.setItem(key, text),
      () => undefined,
    );
  },
};

// A text kept under its exact name (a saved state); when the browser
// refuses the store, the visit's copy.
export function readText(name) {
  if (storage) {
    try {
      return storage.getItem(name);
    } catch {
      // read from the visit's copy below
    }
  }
  return memory.get(name) ?? null;
}
// "" when it was written, else why not.
export function writeText(name, text) {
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
