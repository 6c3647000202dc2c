// The inputs: the console buttons under the mouse with the desktop's
// press, hold and release rules, one pointer each; on a touch screen the
// joystick's four directions and the jump button as touch areas too; the
// keyboard; gamepads. They hand the engine its inputs through the play and
// steer a playback by its actions.
import { messageShown } from "./page.js";
import { FACE_H, FACE_W, KEY, KIND, byName } from "./module.js";
import { canvas, fullScreenJustShown, jumpShown, leaveFullScreen, startShown } from "./view.js";
import * as play from "./play.js";
import { REWIND_KEY, closeMenu, menuItems, openMenu } from "./menu.js";

const held = new Map(); // pointerId -> { element, key }
const heldKeys = new Set();

function layoutPoint(event) {
  const r = canvas.getBoundingClientRect();
  return { x: ((event.clientX - r.left) * FACE_W) / r.width, y: ((event.clientY - r.top) * FACE_H) / r.height };
}
const inside = (e, p) => p.x >= e.x && p.x < e.x + e.w && p.y >= e.y && p.y < e.y + e.h;

// The topmost shown element under a point that takes the pointer.
function elementAt(p) {
  const order = ["Puls_Move", "Im_ScreenTop", "Puls_Game", "Puls_Start", "Puls_GameOn", "Puls_Jump", "Im_Base"];
  for (const name of order) {
    const e = byName.get(name);
    if (name === "Puls_Start" && !startShown()) continue;
    if (name === "Puls_Jump" && !jumpShown()) continue;
    if (inside(e, p)) return e;
  }
  return null;
}

// The joystick's direction under a touch: the quarter of its area the
// point lies in, seen from its centre.
function directionAt(p) {
  const pad = byName.get("Puls_Move");
  if (!inside(pad, p)) return null;
  const dx = p.x - (pad.x + pad.w / 2);
  const dy = p.y - (pad.y + pad.h / 2);
  if (Math.abs(dx) * pad.h > Math.abs(dy) * pad.w) return dx < 0 ? KEY.Left : KEY.Right;
  return dy < 0 ? KEY.Up : KEY.Down;
}

function touchKeyAt(p) {
  if (inside(byName.get("Puls_Jump"), p)) return KEY.Ctrl;
  return directionAt(p);
}

function pressKey(key, time) {
  heldKeys.add(key);
  play.send(KIND.KeyDown, key, time);
}
function releaseKey(key, time) {
  if (!heldKeys.delete(key)) return;
  play.send(KIND.KeyUp, key, time);
}

canvas.addEventListener("pointerdown", (event) => {
  if (event.button !== 0 || !play.isStarted()) return;
  event.preventDefault();
  closeMenu();
  const p = layoutPoint(event);
  if (event.pointerType !== "mouse") {
    const key = touchKeyAt(p);
    if (key !== null) {
      canvas.setPointerCapture(event.pointerId);
      held.set(event.pointerId, { element: null, key });
      pressKey(key, event.timeStamp);
      return;
    }
  }
  // One mouse: a press whose release never came is let go first.
  if (event.pointerType === "mouse") for (const [id, h] of held) if (h.key === null) letGo(id, null);
  // Only the three console buttons act; the face, the screen and the
  // pictured joystick and jump button take no mouse.
  const e = elementAt(p);
  if (e === null || !["Puls_GameOn", "Puls_Game", "Puls_Start"].includes(e.name)) return;
  canvas.setPointerCapture(event.pointerId);
  held.set(event.pointerId, { element: e, key: null });
  if (e.name === "Puls_Game") play.send(KIND.Game, 0, event.timeStamp);
  else if (e.name === "Puls_Start") play.send(KIND.StartDown, 0, event.timeStamp);
});

canvas.addEventListener("pointermove", (event) => {
  const h = held.get(event.pointerId);
  if (!h || h.key === null || h.key === KEY.Ctrl) return;
  // A finger sliding over the joystick changes its direction.
  const key = directionAt(layoutPoint(event));
  if (key === null || key === h.key) return;
  releaseKey(h.key, event.timeStamp);
  h.key = key;
  pressKey(key, event.timeStamp);
});

function letGo(pointerId, releasedAt, time = 0) {
  const h = held.get(pointerId);
  if (!h) return;
  held.delete(pointerId);
  if (h.key !== null) {
    releaseKey(h.key, time);
    return;
  }
  // The power switch clicks only when let go over it; start's release
  // always follows its press.
  if (h.element.name === "Puls_GameOn" && releasedAt !== null && elementAt(releasedAt) === h.element) {
    play.send(KIND.Power, 0, time);
  } else if (h.element.name === "Puls_Start") {
    play.send(KIND.StartUp, 0, time);
  }
}
canvas.addEventListener("pointerup", (event) => letGo(event.pointerId, layoutPoint(event), event.timeStamp));
canvas.addEventListener("pointercancel", (event) => letGo(event.pointerId, null, event.timeStamp));
canvas.addEventListener("lostpointercapture", (event) => letGo(event.pointerId, null, event.timeStamp));

function letGoOfEverything() {
  for (const id of [...held.keys()]) letGo(id, null);
  for (const key of [...heldKeys]) releaseKey(key);
}

play.whenHolding(letGoOfEverything);

canvas.addEventListener("contextmenu", (event) => {
  event.preventDefault();
  // While a button or area is held the other buttons do nothing.
  if (!play.isStarted() || held.size > 0) return;
  openMenu(event.clientX, event.clientY);
});

// ---------------------------------------------------------------------------
// Keyboard: arrows and CTRL as on the desktop (auto-repeat as repeated
// key-downs), and the extras' keys, which never reach the game. None of them
// uses CTRL or Alt.

const GAME_KEYS = { ArrowLeft: KEY.Left, ArrowRight: KEY.Right, ArrowUp: KEY.Up, ArrowDown: KEY.Down, Control: KEY.Ctrl };
document.addEventListener("keydown", (event) => {
  if (!play.isStarted()) return;
  const key = GAME_KEYS[event.key];
  const plain = key === undefined && !(event.ctrlKey || event.altKey || event.metaKey);
  const item = plain ? menuItems().find((i) => i.keys?.includes(event.key)) : undefined;
  // The browser's own use of these keys (reload, its address bar, its
  // tools, its full screen, going back) never takes the game away, not
  // even while a message shows.
  if (item || (plain && event.key === REWIND_KEY)) event.preventDefault();
  if (messageShown()) return;
  // During a playback the game keys and a few others steer it.
  if (play.playbackShown() && (key !== undefined || plain) && steer(event)) {
    event.preventDefault();
    return;
  }
  if (key !== undefined) {
    event.preventDefault();
    heldKeys.add(key);
    play.send(KIND.KeyDown, key, event.timeStamp);
    return;
  }
  if (!plain) return;
  if (event.key === REWIND_KEY) {
    if (!event.repeat) play.beginRewind();
  } else if (item) {
    if (event.repeat || item.disabled?.()) return;
    closeMenu();
    play.endRewind();
    item.act();
  } else if (event.key === "Escape") {
    closeMenu();
    // Esc leaves full screen before it stops a playback; the browser may
    // have left it already for this very key.
    if (fullScreenJustShown()) leaveFullScreen();
    else if (play.playbackShown()) play.stopPlayback();
  }
});
document.addEventListener("keyup", (event) => {
  if (event.key === REWIND_KEY) {
    event.preventDefault();
    play.endRewind();
    return;
  }
  if (event.key === "ArrowRight") play.fastForward(false);
  const key = GAME_KEYS[event.key];
  if (key === undefined) return;
  event.preventDefault();
  releaseKey(key, event.timeStamp);
});
window.addEventListener("blur", () => {
  letGoOfEverything();
  play.endRewind();
  play.fastForward(false);
});

// A playback steered as on the desktop: Right held plays it eight times as
// fast, Left goes back ten seconds, Home to its start, End to its end,
// Space pauses, Enter takes it over: the user plays on from there.
function steer(event) {
  const first = !event.repeat;
  switch (event.key) {
    case "ArrowRight":
      if (first) play.fastForward(true);
      return true;
    case "ArrowLeft":
      play.stepBack();
      return true;
    case "Home":
      if (first) play.toStart();
      return true;
    case "End":
      if (first) play.toEnd();
      return true;
    case " ":
      if (first) play.togglePause();
      return true;
    case "Enter":
      if (first) play.takeOver();
      return true;
    default:
      return event.key in GAME_KEYS;
  }
}

// ---------------------------------------------------------------------------
// Gamepads with the desktop's mapping: d-pad or left stick for the arrows,
// A or B to jump, Start, Back for game select, Y for power; held
// directions and jump repeat as held keys do.

const PAD = { jumpA: 0, jumpB: 1, power: 3, select: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };
const REPEAT_DELAY_MS = 660;
const REPEAT_MS = 40;
let padHeld = {};
let padPolling = 0;
function padControls() {
  const now = {};
  for (const pad of navigator.getGamepads?.() ?? []) {
    if (!pad) continue;
    const b = (i) => pad.buttons[i]?.pressed === true;
    const x = pad.axes[0] ?? 0;
    const y = pad.axes[1] ?? 0;
    now.left ||= b(PAD.left) || x < -0.5;
    now.right ||= b(PAD.right) || x > 0.5;
    now.up ||= b(PAD.up) || y < -0.5;
    now.down ||= b(PAD.down) || y > 0.5;
    now.jump ||= b(PAD.jumpA) || b(PAD.jumpB);
    now.start ||= b(PAD.start);
    now.select ||= b(PAD.select);
    now.power ||= b(PAD.power);
  }
  return now;
}
const PAD_KEYS = { left: KEY.Left, right: KEY.Right, up: KEY.Up, down: KEY.Down, jump: KEY.Ctrl };
function pollPads() {
  const now = padControls();
  const t = performance.now();
  for (const c of ["left", "right", "up", "down", "jump", "start", "select", "power"]) {
    const was = padHeld[c];
    if (now[c] && !was) {
      padHeld[c] = { since: t, repeated: 0 };
      if (c in PAD_KEYS) pressKey(PAD_KEYS[c], t);
      else if (c === "start") play.send(KIND.StartDown);
      else if (c === "select") play.send(KIND.Game);
      else play.send(KIND.Power);
    } else if (!now[c] && was) {
      delete padHeld[c];
      if (c in PAD_KEYS) releaseKey(PAD_KEYS[c], t);
      else if (c === "start") play.send(KIND.StartUp);
    } else if (now[c] && c in PAD_KEYS) {
      const due = was.since + REPEAT_DELAY_MS + was.repeated * REPEAT_MS;
      if (t >= due) {
        was.repeated++;
        play.send(KIND.KeyDown, PAD_KEYS[c]);
      }
    }
  }
  padPolling = Object.keys(padHeld).length > 0 || navigator.getGamepads().some((p) => p) ? setTimeout(pollPads, 5) : 0;
}
window.addEventListener("gamepadconnected", () => {
  if (!padPolling) pollPads();
});
