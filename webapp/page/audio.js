// Sound: the nine samples decoded once; every sound a new voice at once,
// voices overlapping; a stop stops them all; a pause suspends the context.
// Muting lasts the visit, the volume is stored ("Volume": only the offered
// levels count), as on the desktop.
import { noteLatency } from "./page.js";
import { SAMPLE_NAMES, api, saveSetting, setting, vl, volumeOffered } from "./module.js";

let audio = null;
let output = null; // every voice goes through it: the volume, muting
const buffers = [];
const voices = new Set();
const soundLatencies = [];
let muted = false;
let volume = setting("Volume", 100);
if (!volumeOffered(volume)) volume = 100;

const sampleBytes = Promise.all(
  SAMPLE_NAMES.map((n) =>
    fetch(`sounds/${n}.wav`)
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`${n}.wav: ${r.status}`))))
      .catch(() => null),
  ),
);

export async function startAudio() {
  const Context = window.AudioContext ?? window.webkitAudioContext;
  if (!Context) return false;
  audio = new Context({ latencyHint: "interactive" });
  output = audio.createGain();
  output.connect(audio.destination);
  applyVolume();
  audio.resume();
  const bytes = await sampleBytes;
  if (bytes.some((b) => b === null)) return false;
  const decoded = await Promise.all(bytes.map((b) => audio.decodeAudioData(b)));
  decoded.forEach((d, i) => (buffers[i] = d));
  return true;
}

function playSample(sample, askedAt) {
  if (!audio || !buffers[sample]) return;
  const voice = audio.createBufferSource();
  voice.buffer = buffers[sample];
  voice.connect(output);
  voice.onended = () => voices.delete(voice);
  voice.start();
  voices.add(voice);
  noteLatency(soundLatencies, performance.now() - askedAt);
}

export function stopAll() {
  for (const voice of voices) voice.stop();
  voices.clear();
}

export function beep() {
  if (!audio) return;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  gain.gain.value = 0.08;
  tone.frequency.value = 880;
  tone.connect(gain).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.08);
}

// The sounds the engine asked for since the last call, played now.
export function playAsked() {
  const count = api.soundCount();
  if (count === 0) return;
  const queue = new Float64Array(vl.HEAPF64.buffer, api.sounds(), count * 2);
  for (let i = 0; i < count; ++i) {
    const what = queue[2 * i];
    if (what < 0) stopAll();
    else playSample(what, queue[2 * i + 1]);
  }
  api.soundsTaken();
}

export const suspendAudio = () => audio?.suspend();
export const resumeAudio = () => audio?.resume();
export const noSound = () => audio === null;

function applyVolume() {
  if (output) output.gain.value = muted ? 0 : volume / 100;
}
export const isMuted = () => muted;
export function toggleMute() {
  muted = !muted;
  applyVolume();
}
export const volumeShown = () => volume;
export function chooseVolume(v) {
  volume = v;
  saveSetting("Volume", v);
  applyVolume();
}

export const soundFigures = () => [...soundLatencies];
export const audioLatency = () => (audio ? { base: audio.baseLatency ?? 0, output: audio.outputLatency ?? 0 } : null);
