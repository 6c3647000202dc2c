// Keeping games: every game is recorded as on the desktop; saved as a
// download, played back from a file or a dropped .txt. The unit's picture
// saved or copied.
import { $, VERSION, message, savedMoment, tell, today } from "./page.js";
import { LARGEST_FILE_MB, api } from "./module.js";
import * as play from "./play.js";
import { unitPicture } from "./view.js";

// The user's game as a recorded-game file, up to now.
export const recordingText = () => play.savedGameText(VERSION, savedMoment());

function download(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

export function saveGame() {
  const text = recordingText(); // caught up first: the name's score is the file's
  download(new Blob([text], { type: "text/plain" }), api.savedGameName(today()));
}

async function playBackFile(file) {
  if (file.size > LARGEST_FILE_MB * 1048576) {
    message("Play back a game", `${file.name} is too large for a recorded game (over ${LARGEST_FILE_MB} MB).`);
    return false;
  }
  let text;
  try {
    text = await file.text();
  } catch (error) {
    message("Play back a game", `Cannot read ${file.name}: ${error.message}.`);
    return false;
  }
  return playBackText(text, file.name);
}

export function playBackText(text, name) {
  play.endRewind();
  if (text.includes("\0")) {
    message("Play back a game", `${name}: not a recorded game (it holds binary data).`);
    return false;
  }
  const error = play.startPlayback(text, name);
  if (error !== "") {
    message("Play back a game", `${name}: ${error}`);
    return false;
  }
  return true;
}

const fileInput = $("file");
export const choosePlayback = () => fileInput.click();
fileInput.addEventListener("change", () => {
  const file = fileInput.files?.[0];
  fileInput.value = "";
  if (file) playBackFile(file);
});
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const file = event.dataTransfer?.files?.[0];
  if (file && play.isStarted()) playBackFile(file);
});

export function savePicture() {
  unitPicture().then((blob) => {
    if (blob) download(blob, "vinelark.png");
    else message("Save picture", "The picture could not be made.");
  });
}

// "Copy picture": the clipboard takes a PNG only in a page the user is
// using; where the browser refuses, a line says so.
export function copyPicture() {
  if (!navigator.clipboard?.write || typeof ClipboardItem === "undefined") {
    tell("This browser does not let a page copy pictures: use Save picture... instead.");
    return;
  }
  const blob = unitPicture().then((b) => b ?? Promise.reject(new Error("the picture could not be made")));
  navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]).then(
    () => tell("The picture of the unit is on the clipboard."),
    (error) => tell(`The browser did not let the page copy the picture (${error?.message ?? error}).`),
  );
}
