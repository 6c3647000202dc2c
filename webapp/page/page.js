// What every part of the page shares and nobody changes: its version, the
// debug switch, its elements; the message box and the line at the bottom.

export const VERSION = "@VERSION@";
export const CACHE = `vinelark-${VERSION}`;
export const DEBUG = /(^#|[#&])debug\b/.test(location.hash);

export const $ = (id) => document.getElementById(id);

// A figure for #debug, up to a bound.
export function noteLatency(list, ms) {
  if (list.length < 10000) list.push(ms);
}

// The moment the page's files are dated with; a test may fix it (the local
// time, and the saved game's words for it).
let fixed = null;
export const today = () => (fixed ? new Date(...fixed.local) : new Date());
export const savedMoment = () => fixed?.saved ?? new Date().toISOString().replace(/\.\d+Z$/, "Z");
export function fixToday(local, saved) {
  fixed = { local, saved };
}

// Told when the message box opens and closes: the game stands still under it.
let dialogHooks = () => undefined;
export function whenDialog(hook) {
  dialogHooks = hook;
}

export function message(title, text, html = false) {
  if ($("message").hidden) dialogHooks(true);
  $("message-title").textContent = title;
  if (html) $("message-text").innerHTML = text;
  else $("message-text").textContent = text;
  $("message").hidden = false;
  $("message-ok").focus();
}
$("message-ok").addEventListener("click", () => {
  if ($("message").hidden) return;
  $("message").hidden = true;
  dialogHooks(false);
});
export const messageShown = () => !$("message").hidden;

// A line at the bottom of the page for a few seconds.
let tellTimer = 0;
export function tell(text) {
  const line = $("line");
  line.textContent = text;
  line.hidden = false;
  clearTimeout(tellTimer);
  tellTimer = setTimeout(() => (line.hidden = true), 4000);
}
