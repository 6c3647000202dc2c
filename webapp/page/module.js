// The engine and the rules of the game's play, compiled to WebAssembly:
// its calls, and the numbers, names and choices the page takes from it.
import { storeHooks } from "./store.js";
import createVinelark from "./vinelark-web.mjs";

export const vl = await createVinelark(storeHooks);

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
const playText = vl.cwrap("vl_play", "string", ["number", "string"]);
const loadStateText = vl.cwrap("vl_load_state", "string", ["number", "string"]);
const slotCaptionOf = vl.cwrap("vl_slot_caption", "string", ["number", "number"]);
// The local time as the module dates names and slots.
const wall = (d) => [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes()];
const dated = (name) => {
  const call = vl.cwrap(name, "string", ["number", "number", "number", "number", "number"]);
  return (date) => call(...wall(date));
};
export const api = {
  start: vl.cwrap("vl_start", null, ["number", "number", "number", "number"]),
  setSound: vl.cwrap("vl_set_sound", null, ["number"]),
  advance: vl.cwrap("vl_advance", null, ["number"]),
  wakeAt: vl.cwrap("vl_wake_at", "number", []),
  input: vl.cwrap("vl_input", "number", ["number", "number"]),
  act: vl.cwrap("vl_act", "number", ["number"]),
  hold: vl.cwrap("vl_hold", null, ["number"]),
  release: vl.cwrap("vl_release", null, ["number"]),
  held: vl.cwrap("vl_held", "number", []),
  paused: vl.cwrap("vl_paused", "number", []),
  setPaused: vl.cwrap("vl_set_paused", null, ["number"]),
  rewinding: vl.cwrap("vl_rewinding", "number", []),
  sign: vl.cwrap("vl_sign", "string", []),
  now: vl.cwrap("vl_now", "number", []),
  view: vl.cwrap("vl_view", "number", []),
  sounds: vl.cwrap("vl_sounds", "number", []),
  soundCount: vl.cwrap("vl_sound_count", "number", []),
  soundsTaken: vl.cwrap("vl_sounds_taken", null, []),
  recording: vl.cwrap("vl_recording", "string", ["string", "string"]),
  savedGameName: dated("vl_saved_game_name"),
  trace: vl.cwrap("vl_trace", "string", []),
  play: (file, name) => inHeap(file, (at) => playText(at, name)),
  playing: vl.cwrap("vl_playing", "number", []),
  stopPlayback: vl.cwrap("vl_stop_playback", null, []),
  halt: vl.cwrap("vl_halt", "number", []),
  haltAt: vl.cwrap("vl_halt_at", "number", []),
  stateText: dated("vl_state_text"),
  loadState: (bytes, what) => inHeap(bytes, (at) => loadStateText(at, what)),
  keepAtExit: vl.cwrap("vl_keep_at_exit", "number", []),
  setKeepAtExit: vl.cwrap("vl_set_keep_at_exit", null, ["number"]),
  keptText: dated("vl_kept_text"),
  slotCaption: (slot, head) => (head === null ? slotCaptionOf(slot, 0) : inHeap(head, (at) => slotCaptionOf(slot, at))),
  keptBytes: vl.cwrap("vl_kept_bytes", "number", []),
  keptCount: vl.cwrap("vl_kept_count", "number", []),
  recordingBytes: vl.cwrap("vl_recording_bytes", "number", []),
};
const cstr = (name, ...args) => vl.UTF8ToString(vl[`_${name}`](...args));
const named = (name) => {
  const value = vl.ccall("vl_constant", "number", ["string"], [name]);
  if (value < 0) throw new Error(`the module has no ${name}`);
  return value;
};

// The settings, with the store's rules.
export const setting = (name, fallback) => vl.ccall("vl_read_setting", "number", ["string", "number"], [name, fallback]);
export const saveSetting = (name, value) => vl.ccall("vl_write_setting", null, ["string", "number"], [name, value]);

// The engine's inputs and keys.
export const KIND = Object.fromEntries(
  ["KeyDown", "KeyUp", "Power", "Game", "StartDown", "StartUp", "Reset"].map((n) => [n, named(n)]),
);
export const KEY = Object.fromEntries(["Left", "Right", "Up", "Down", "Ctrl"].map((n) => [n, named(n)]));
// The play core's steering actions and the reasons it holds a game.
const ACTS = ["Pause", "FastForwardOn", "FastForwardOff", "Back", "ToStart", "ToEnd", "TakeOver"];
export const ACT = Object.fromEntries([...ACTS, "RewindStart", "RewindStop", "RewindBack"].map((n) => [n, named(`Act${n}`)]));
export const HOLD = Object.fromEntries(["Paused", "Dialog", "Hidden", "Loaded", "Rewinding"].map((n) => [n, named(`Hold${n}`)]));

// The layout of the unit: every element, bottom of the stack first, with
// the picture it shows.
export const SEGMENTS = named("Segments");
export const DIGITS = named("DigitPositions");
export const VIEW_SIZE = vl._vl_view_size();
export const FACE_W = vl._vl_face_width();
export const FACE_H = vl._vl_face_height();
export const elements = [];
for (let i = 0; i < vl._vl_element_count(); ++i) {
  const name = cstr("vl_element_name", i);
  const box = [0, 1, 2, 3].map((w) => vl._vl_element_box(i, w));
  const source = vl.UTF8ToString(vl.ccall("vl_picture_of", "number", ["string"], [name]));
  elements.push({ name, x: box[0], y: box[1], w: box[2], h: box[3], source, index: i });
}
export const byName = new Map(elements.map((e) => [e.name, e]));
export const segmentElement = [];
for (let id = 0; id < SEGMENTS; ++id) segmentElement.push(byName.get(cstr("vl_segment_name", id)));
export const digitElement = [null];
for (let p = 1; p <= DIGITS; ++p) digitElement.push(byName.get(cstr("vl_digit_name", p)));
// Where each part of the flat view starts, and the element each value of
// it shows itself on.
export const VIEW_AT = Object.fromEntries(
  ["lit", "digitShown", "digitGlyph", "jumpShown", "startShown", "powerOn", "gameLook"].map((part) => {
    const at = vl.ccall("vl_view_at", "number", ["string"], [part]);
    if (at < 0) throw new Error(`the module's view has no ${part}`);
    return [part, at];
  }),
);
export const viewElement = [];
for (let i = 0; i < VIEW_SIZE; ++i) viewElement.push(byName.get(cstr("vl_view_element", i)));
export const gamePicture = (look) => cstr("vl_game_picture", look);

export const SAMPLE_NAMES = [];
for (let s = 0; s < named("Samples"); ++s) SAMPLE_NAMES.push(cstr("vl_sample_name", s));

// The choices the desktop offers, and how their stored values read.
export const SIZES = Array.from({ length: named("Sizes") }, (_, i) => vl._vl_size(i));
export const VOLUMES = Array.from({ length: named("Volumes") }, (_, i) => vl._vl_volume(i));
export const sizeOffered = (percent) => vl._vl_size_offered(percent) === 1;
export const volumeOffered = (percent) => vl._vl_volume_offered(percent) === 1;
export const unlitLevel = (stored) => vl._vl_unlit_level(stored);
export const unlitOpacity = (level) => vl._vl_unlit_opacity(level);
export const stateSlot = (stored) => vl._vl_state_slot(stored);
export const SLOTS = named("StateSlots");
export const STATE_HEAD = named("StateHeadBytes");
export const LARGEST_FILE_MB = named("LargestFileMB");

