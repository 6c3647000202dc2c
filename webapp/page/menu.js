// The menu: the unit's context menu (right click, long press) and the menu
// button open the desktop's items that make sense in a page; the about box
// and the read-me.
import { $, message } from "./page.js";
import { KIND, SIZES, SLOTS, VOLUMES } from "./module.js";
import { beep, chooseVolume, isMuted, noSound, toggleMute, volumeShown } from "./audio.js";
import {
  changeSize,
  chooseSize,
  chooseUnlit,
  sizeChosen,
  toggleFullScreen,
  unlitShown,
} from "./view.js";
import * as play from "./play.js";
import { choosePlayback, copyPicture, saveGame, savePicture } from "./files.js";
import {
  continueLast,
  keptGame,
  lastSlotUsed,
  loadState,
  saveState,
  slotCaption,
  slotFull,
} from "./time_travel.js";

export const REWIND_KEY = "Backspace";

function about() {
  const lines = [
    ["My real name:", "The Vinelark team"],
    ["My birthplace:", "A small workshop"],
    ["My birth date:", "30 December 2026"],
    ["My current occupation:", "Tabletop simulators"],
    ["My hobby:", "Old LCD games"],
  ];
  const rows = lines.map(([c, v]) => `<dt>${c}</dt><dd>${v}</dd>`).join("");
  message("About the author...", `<dl>${rows}</dl>`, true);
}

async function readme() {
  try {
    const text = await (await fetch("readme.txt")).text();
    const pre = document.createElement("pre");
    pre.textContent = text;
    message("Readme.txt", "");
    $("message-text").append(pre);
  } catch {
    message("Readme.txt", "The read-me could not be loaded.");
  }
}

// The five state slots' items, each captioned by what its slot holds.
function slots(item) {
  const list = [];
  for (let slot = 1; slot <= SLOTS; ++slot) list.push({ sub: true, caption: () => slotCaption(slot), ...item(slot) });
  return list;
}

export function menuItems() {
  const items = [
    { caption: "About...", keys: ["F1"], act: about },
    { sep: true },
    { caption: "View 'Readme.txt'", keys: ["F2"], act: readme },
    { sep: true },
    {
      caption: "Reset Hiscores",
      act: () => {
        if (play.send(KIND.Reset)) beep();
      },
    },
    { head: "Options" },
    { caption: "Save this game...", keys: ["F6"], act: saveGame, disabled: play.playbackShown },
    { caption: "Play back a game...", keys: ["F8"], act: choosePlayback },
    { caption: "Stop playback", act: play.stopPlayback, disabled: () => !play.playbackShown() },
    {
      caption: "Pause",
      keys: ["p", "P", "Pause"],
      label: "P",
      checked: play.paused,
      act: play.togglePause,
    },
    { head: "Size" },
    ...[0, ...SIZES].map((z) => ({
      sub: true,
      caption: z === 0 ? "Fit" : `${z}x`,
      keys: z === 1 ? ["0"] : undefined,
      checked: () => sizeChosen() === z * 100,
      act: () => chooseSize(z * 100),
    })),
    { sub: true, caption: "Larger", keys: ["+", "="], act: () => changeSize(1) },
    { sub: true, caption: "Smaller", keys: ["-"], act: () => changeSize(-1) },
    { head: "Unlit segments", group: true },
    ...["Off", "Faint", "Visible"].map((caption, level) => ({
      sub: true,
      group: "Unlit segments",
      caption,
      checked: () => unlitShown() === level,
      act: () => chooseUnlit(level),
    })),
    { caption: "Full screen", keys: ["F11"], checked: () => document.fullscreenElement !== null, act: toggleFullScreen },
    { head: "Sound", group: true },
    { sub: true, group: "Sound", caption: "Mute", keys: ["m", "M"], label: "M", checked: isMuted, disabled: noSound, act: toggleMute },
    ...VOLUMES.map((v) => ({
      sub: true,
      group: "Sound",
      caption: `${v} %`,
      checked: () => volumeShown() === v,
      disabled: noSound,
      act: () => chooseVolume(v),
    })),
    { sep: true },
    { caption: "Copy picture", keys: ["F12"], act: copyPicture },
    { caption: "Save picture...", act: savePicture },
    { sep: true },
    { caption: "Rewind", label: REWIND_KEY, disabled: play.playbackShown, act: play.rewindBack },
    { head: "Save state", group: true },
    {
      sub: true,
      group: "Save state",
      caption: "Save to the last slot used",
      keys: ["F5"],
      act: () => saveState(lastSlotUsed()),
    },
    ...slots((slot) => ({ group: "Save state", disabled: play.playbackShown, act: () => saveState(slot) })),
    { head: "Load state", group: true },
    { sub: true, group: "Load state", caption: "Load from the last slot used", keys: ["F7"], act: () => loadState(lastSlotUsed()) },
    ...slots((slot) => ({ group: "Load state", disabled: () => !slotFull(slot), act: () => loadState(slot) })),
    { caption: "Keep my game at exit", checked: play.keepAtExit, act: () => play.setKeepAtExit(!play.keepAtExit()) },
    { caption: "Continue the last game", disabled: () => !keptGame(), act: continueLast },
  ];
  return items;
}

const menu = $("menu");
// The desktop's submenus of many items (Sound, the states) open in place.
const openGroups = new Set();
export function openMenu(x, y) {
  menu.replaceChildren();
  for (const item of menuItems()) {
    if (typeof item.group === "string" && !openGroups.has(item.group)) continue;
    const li = document.createElement("li");
    if (item.sep) li.className = "sep";
    else if (item.head && item.group) {
      li.className = "group";
      li.textContent = item.head;
      li.setAttribute("role", "menuitem");
      li.setAttribute("aria-expanded", String(openGroups.has(item.head)));
      li.addEventListener("click", (event) => {
        event.stopPropagation();
        if (!openGroups.delete(item.head)) openGroups.add(item.head);
        openMenu(parseFloat(menu.style.left), parseFloat(menu.style.top));
      });
    } else if (item.head) {
      li.className = "head";
      li.textContent = item.head;
    } else {
      li.textContent = typeof item.caption === "function" ? item.caption() : item.caption;
      li.setAttribute("role", item.checked ? "menuitemcheckbox" : "menuitem");
      if (item.sub) li.classList.add("sub");
      if (item.checked?.()) {
        li.classList.add("checked");
        li.setAttribute("aria-checked", "true");
      }
      const disabled = item.disabled?.() === true;
      if (disabled) li.classList.add("disabled");
      if (item.keys || item.label) {
        const k = document.createElement("span");
        k.className = "key";
        k.textContent = item.label ?? item.keys[0];
        li.append(k);
      }
      li.addEventListener("click", (event) => {
        event.stopPropagation();
        if (disabled) return;
        closeMenu();
        play.endRewind();
        item.act();
      });
    }
    menu.append(li);
  }
  menu.hidden = false;
  const w = menu.offsetWidth;
  const h = menu.offsetHeight;
  menu.style.left = `${Math.max(8, Math.min(x, innerWidth - w - 8))}px`;
  menu.style.top = `${Math.max(8, Math.min(y, innerHeight - h - 8))}px`;
}
export function closeMenu() {
  menu.hidden = true;
  openGroups.clear();
}
document.addEventListener("contextmenu", (event) => event.preventDefault());
$("menu-button").addEventListener("click", (event) => {
  event.stopPropagation();
  if (!play.isStarted()) return;
  if (!menu.hidden) return closeMenu();
  const r = event.currentTarget.getBoundingClientRect();
  openMenu(r.right - 230, r.bottom + 4);
});
document.addEventListener("pointerdown", (event) => {
  if (!menu.contains(event.target) && event.target !== $("menu-button")) closeMenu();
});
