// The page's side of the play core: the user's game and its timeline, a
// recorded game played back, the one hold state, all as the desktop has
// them (play/). The page hands the core its time (whole milliseconds),
// inputs and actions, and reads back what to show; the engine reaches the
// page only through the browser's storage. The rules the desktop keeps
// (the inputs' numbers, the settings' choices and how they read, a saved
// game's name and head, a slot's caption) come to the page from here.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine.h"
#include "layout.h"
#include "play_core.h"
#include "random_bits.h"
#include "replay_codec.h"
#include "saved_game.h"
#include "settings_choices.h"
#include "settings_text.h"
#include "state_file.h"
#include "time_of_day_random.h"

// The page's per-browser store: localStorage, or the page's copy for the
// visit when the browser refuses it. The page only lists, reads and writes
// its entries; which one a setting's name means is decided here.
// clang-format off
EM_JS(int, vl_js_store_count, (), { return Module.storeCount(); });
EM_JS(char*, vl_js_store_key, (int i), {
  const key = Module.storeKey(i);
  if (key === null || key === undefined) return 0;
  const size = lengthBytesUTF8(key) + 1;
  const out = _malloc(size);
  stringToUTF8(key, out, size);
  return out;
});
EM_JS(char*, vl_js_store_get, (const char* key), {
  const text = Module.storeGet(UTF8ToString(key));
  if (text === null || text === undefined) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, vl_js_store_set, (const char* key, const char* text), {
  Module.storeSet(UTF8ToString(key), UTF8ToString(text));
});
// Keys and buttons held are let go before the game is held: the page
// releases them through vl_input, as its own events would.
EM_JS(void, vl_js_let_go, (), { Module.letGo(); });
// clang-format on

namespace vinelark {
namespace {

// A text the page made on the module's heap, freed with it.
std::unique_ptr<char, decltype(&free)> Taken(char* text) { return {text, &free}; }

class PageStore : public SettingsStore {
 public:
  int ReadInteger(const std::string& name, int defaultValue) override {
    const std::string key = KeyOf(name);
    if (key.empty()) return defaultValue;
    const auto text = Taken(vl_js_store_get(key.c_str()));
    int value = 0;
    return text && ParseStoredInteger(text.get(), value) ? value : defaultValue;
  }
  void WriteInteger(const std::string& name, int value) override {
    const std::string key = KeyOf(name);
    vl_js_store_set((key.empty() ? name : key).c_str(), std::to_string(value).c_str());
  }

 private:
  // The stored entry of this name in any case; "" when there is none.
  static std::string KeyOf(const std::string& name) {
    const int count = vl_js_store_count();
    for (int i = 0; i < count; ++i) {
      const auto key = Taken(vl_js_store_key(i));
      if (key && SameSettingName(key.get(), name)) return key.get();
    }
    return "";
  }
};

// Sounds wait here, stamped with the moment the engine asked, until the page
// takes them right after the call that made them; -1 stops every voice.
class QueuedSound : public SoundSink {
 public:
  void Play(Sample s) override { Push(static_cast<int>(s)); }
  void StopAll() override { Push(-1); }
  std::vector<double> queue;  // sample, time, sample, time, ...

 private:
  void Push(int what) {
    queue.push_back(what);
    queue.push_back(emscripten_get_now());
  }
};

QueuedSound sound;
PageStore store;

// The draws of the time of day, or (for the page's tests) a seeded run of
// them, the same as the core's tests draw.
class PageRandom : public RandomSource {
 public:
  int Next(int n) override {
    if (seed_ == 0) return clock_.Next(n);
    return Uniform(n, [this] { return SplitMix(state_); });
  }
  void Reseed() override {
    if (seed_ == 0) clock_.Reseed();
  }
  void Seed(uint64_t seed) { seed_ = state_ = seed; }

 private:
  TimeOfDayRandom clock_;
  uint64_t seed_ = 0;
  uint64_t state_ = 0;
};
PageRandom draws;

// What the page draws, flat: lit flags, digit shown flags and glyphs, the
// console's four looks.
constexpr int kViewSize = kSegmentCount + 2 * kDigitPositions + 4;
int32_t view[kViewSize];

// What the page hears of the core, kept until it asks.
class PageView : public PlayView {
 public:
  void LetGo() override { vl_js_let_go(); }
  void WakeAt(int64_t ms) override { wakeAt = ms; }
  void PlaybackHalted(ScriptPlayer::Halt why, int64_t at) override {
    halt = static_cast<int>(why);
    haltAt = at;
  }
  int64_t wakeAt = -1;
  int halt = 0;  // told once: 1 at its end, 2 its draws ran out
  int64_t haltAt = 0;
};

std::ostringstream trace;
size_t playbackFrom = 0;  // where the shown playback's lines start in it
std::unique_ptr<PlayCore> core;
PageView page;
std::string text;  // the last text handed to the page

const char* Hand(std::string s) {
  text = std::move(s);
  return text.c_str();
}

// The numbers the page hands the module, by the names it knows them by.
struct Named {
  std::string_view name;
  int value;
};
int Kind(Input::Kind k) { return static_cast<int>(k); }
int KeyNumber(Key k) { return static_cast<int>(k); }
int Act(PlayAction a) { return static_cast<int>(a); }
const Named kConstants[] = {
    {"KeyDown", Kind(Input::Kind::KeyDown)},
    {"KeyUp", Kind(Input::Kind::KeyUp)},
    {"Power", Kind(Input::Kind::Power)},
    {"Game", Kind(Input::Kind::Game)},
    {"StartDown", Kind(Input::Kind::StartDown)},
    {"StartUp", Kind(Input::Kind::StartUp)},
    {"Reset", Kind(Input::Kind::Reset)},
    {"Left", KeyNumber(Key::Left)},
    {"Right", KeyNumber(Key::Right)},
    {"Up", KeyNumber(Key::Up)},
    {"Down", KeyNumber(Key::Down)},
    {"Ctrl", KeyNumber(Key::Ctrl)},
    {"Segments", kSegmentCount},
    {"DigitPositions", kDigitPositions},
    {"Samples", kSampleCount},
    {"StateSlots", kStateSlots},
    {"StateHeadBytes", kStateHeadBytes},
    {"LargestFileMB", static_cast<int>(kReplayLargestFile / (1024 * 1024))},
    {"Sizes", static_cast<int>(std::size(kZooms))},
    {"ActPause", Act(PlayAction::Pause)},
    {"ActFastForwardOn", Act(PlayAction::FastForwardOn)},
    {"ActFastForwardOff", Act(PlayAction::FastForwardOff)},
    {"ActBack", Act(PlayAction::Back)},
    {"ActToStart", Act(PlayAction::ToStart)},
    {"ActToEnd", Act(PlayAction::ToEnd)},
    {"ActTakeOver", Act(PlayAction::TakeOver)},
    {"ActRewindStart", Act(PlayAction::RewindStart)},
    {"ActRewindStop", Act(PlayAction::RewindStop)},
    {"ActRewindBack", Act(PlayAction::RewindBack)},
    {"HoldPaused", PlayCore::kPaused},
    {"HoldDialog", PlayCore::kDialog},
    {"HoldHidden", PlayCore::kHidden},
    {"HoldLoaded", PlayCore::kLoaded},
    {"HoldRewinding", PlayCore::kRewinding},
    {"Volumes", static_cast<int>(std::size(kVolumeLevels))},
};

WallTime Wall(int year, int month, int day, int hour, int minute) { return {year, month, day, hour, minute}; }

}  // namespace
}  // namespace vinelark

using namespace vinelark;

extern "C" {

// The user's game, built as the program builds it at start (hi-scores read
// from the store now), at the page's millisecond `now`. `debug` keeps the
// trace of what the unit shows; a `seed` other than 0 draws as the tests do.
EMSCRIPTEN_KEEPALIVE void vl_start(int soundOn, int debug, double seed, double now) {
  core.reset();
  trace.str("");
  playbackFrom = 0;
  page = PageView();
  draws.Seed(static_cast<uint64_t>(seed));
  core = std::make_unique<PlayCore>(store, draws, sound, debug != 0 ? &trace : nullptr, static_cast<int64_t>(now));
  core->UserEngine().SetSoundOn(soundOn != 0);
  core->AddView(page);
  // The page's pause key is its own (the menu's P).
  core->SetPauseKeyName("P");
}

EMSCRIPTEN_KEEPALIVE void vl_set_sound(int soundOn) { core->UserEngine().SetSoundOn(soundOn != 0); }

// A number of the module's by its name; -1 for a name it does not know.
EMSCRIPTEN_KEEPALIVE int vl_constant(const char* name) {
  for (const Named& c : kConstants) {
    if (c.name == name) return c.value;
  }
  return -1;
}

// The page's settings, read and written with the store's rules (names in
// any case, a bad value read as the default).
EMSCRIPTEN_KEEPALIVE int vl_read_setting(const char* name, int defaultValue) {
  return store.ReadInteger(name, defaultValue);
}
EMSCRIPTEN_KEEPALIVE void vl_write_setting(const char* name, int value) { store.WriteInteger(name, value); }
// The sizes offered (times the unit's) and the volumes (percent), i from 0.
EMSCRIPTEN_KEEPALIVE double vl_size(int i) { return kZooms[i]; }
EMSCRIPTEN_KEEPALIVE int vl_volume(int i) { return kVolumeLevels[i]; }
// A stored "Zoom" is one of the sizes; a stored "Volume" one of the volumes.
EMSCRIPTEN_KEEPALIVE int vl_size_offered(int percent) { return ZoomIndexOf(percent) >= 0 ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int vl_volume_offered(int percent) { return IsVolumeLevel(percent) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int vl_unlit_level(int stored) { return UnlitLevelOf(stored); }
EMSCRIPTEN_KEEPALIVE double vl_unlit_opacity(int level) { return UnlitOpacity(level); }
EMSCRIPTEN_KEEPALIVE int vl_state_slot(int stored) { return StateSlotOf(stored); }

// --- Time, inputs and actions ---

// Runs the shown game (or the rewind) up to the page's millisecond now.
EMSCRIPTEN_KEEPALIVE void vl_advance(double now) { core->AdvanceTo(static_cast<int64_t>(now)); }
// When to wake the core next, on the page's milliseconds; -1: not until
// something is done.
EMSCRIPTEN_KEEPALIVE double vl_wake_at() { return static_cast<double>(page.wakeAt); }
// An input of the user at the time last handed; 0 when the game is held
// or a playback shows.
EMSCRIPTEN_KEEPALIVE int vl_input(int kind, int key) {
  return core->Input(Input{static_cast<Input::Kind>(kind), static_cast<Key>(key)}) ? 1 : 0;
}
// A steering action (the Act* numbers); 0 when it does not apply now.
EMSCRIPTEN_KEEPALIVE int vl_act(int action) { return core->Act(static_cast<PlayAction>(action)) ? 1 : 0; }

// --- The hold state (the Hold* numbers) ---
EMSCRIPTEN_KEEPALIVE void vl_hold(int reasons) { core->Hold(static_cast<unsigned>(reasons)); }
EMSCRIPTEN_KEEPALIVE void vl_release(int reasons) { core->Release(static_cast<unsigned>(reasons)); }
EMSCRIPTEN_KEEPALIVE int vl_held() { return static_cast<int>(core->Held()); }
EMSCRIPTEN_KEEPALIVE int vl_paused() { return core->Paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void vl_set_paused(int on) { core->SetPaused(on != 0); }
EMSCRIPTEN_KEEPALIVE int vl_rewinding() { return core->Rewinding() ? 1 : 0; }
// The sign over the LCD: "" for none.
EMSCRIPTEN_KEEPALIVE const char* vl_sign() { return core->Sign().c_str(); }

// The shown game's time (game milliseconds).
EMSCRIPTEN_KEEPALIVE double vl_now() { return static_cast<double>(core->ShownEngine().Clock().Now()); }

// What the shown unit looks like now, flat: the lit flags by segment, the
// digit positions' shown flags then glyphs, then the console's looks, each
// the value of the element vl_view_element names.
EMSCRIPTEN_KEEPALIVE const int32_t* vl_view() {
  const Engine& e = core->ShownEngine();
  int i = 0;
  for (SegmentId id = 0; id < kSegmentCount; ++id) view[i++] = e.Screen().lit[id];
  for (int p = 1; p <= kDigitPositions; ++p) view[i++] = e.Screen().digitShown[p];
  for (int p = 1; p <= kDigitPositions; ++p) view[i++] = e.Screen().digitGlyph[p];
  view[i++] = e.Console().jumpShown;
  view[i++] = e.Console().startShown;
  view[i++] = e.Console().powerOn;
  view[i++] = e.Console().gameLook;
  return view;
}
EMSCRIPTEN_KEEPALIVE int vl_view_size() { return kViewSize; }
// Where each part of the view starts: "lit", "digitShown", "digitGlyph",
// "jumpShown", "startShown", "powerOn", "gameLook"; -1 for another name.
EMSCRIPTEN_KEEPALIVE int vl_view_at(const char* part) {
  const std::string_view parts[] = {"lit",        "digitShown", "digitGlyph", "jumpShown",
                                    "startShown", "powerOn",    "gameLook"};
  const int at[] = {0, kSegmentCount, kSegmentCount + kDigitPositions, kSegmentCount + 2 * kDigitPositions};
  for (int i = 0; i < int(std::size(parts)); ++i) {
    if (parts[i] == part) return i < 3 ? at[i] : at[3] + (i - 3);
  }
  return -1;
}
// The element value i of the view shows itself on.
EMSCRIPTEN_KEEPALIVE const char* vl_view_element(int i) {
  if (i < kSegmentCount) return Hand(SegmentName(i));
  i -= kSegmentCount;
  if (i < 2 * kDigitPositions) return Hand(DigitPositionName(i % kDigitPositions + 1));
  const char* const console[] = {"Puls_Jump", "Puls_Start", "Puls_GameOn", "Puls_Game"};
  return console[i - 2 * kDigitPositions];
}
// The picture the game button shows for a look of the view.
EMSCRIPTEN_KEEPALIVE const char* vl_game_picture(int look) { return look == 2 ? "Puls_GameB" : "Puls_GameA"; }
EMSCRIPTEN_KEEPALIVE int vl_segment_count() { return kSegmentCount; }
EMSCRIPTEN_KEEPALIVE const char* vl_segment_name(int id) { return Hand(SegmentName(id)); }
EMSCRIPTEN_KEEPALIVE const char* vl_digit_name(int pos) { return Hand(DigitPositionName(pos)); }

// The sounds asked for since the last call: sample (or -1, stop all) and
// the time asked, pairs of doubles.
EMSCRIPTEN_KEEPALIVE const double* vl_sounds() { return sound.queue.data(); }
EMSCRIPTEN_KEEPALIVE int vl_sound_count() { return static_cast<int>(sound.queue.size() / 2); }
EMSCRIPTEN_KEEPALIVE void vl_sounds_taken() { sound.queue.clear(); }
EMSCRIPTEN_KEEPALIVE const char* vl_sample_name(int s) { return SampleName(static_cast<Sample>(s)); }

// The layout of the unit: every element, bottom of the stack first, and
// whose picture each one shows.
EMSCRIPTEN_KEEPALIVE int vl_element_count() { return static_cast<int>(AllElements().size()); }
EMSCRIPTEN_KEEPALIVE const char* vl_element_name(int i) { return AllElements()[static_cast<size_t>(i)].name; }
EMSCRIPTEN_KEEPALIVE int vl_element_box(int i, int what) {
  const ElementPlace& e = AllElements()[static_cast<size_t>(i)];
  const int box[] = {e.x, e.y, e.w, e.h};
  return box[what];
}
EMSCRIPTEN_KEEPALIVE const char* vl_picture_of(const char* name) { return PictureSource(name); }
EMSCRIPTEN_KEEPALIVE int vl_face_width() { return kFaceWidth; }
EMSCRIPTEN_KEEPALIVE int vl_face_height() { return kFaceHeight; }

// The game as a recorded-game file, up to now, headed as the page keeps
// it: `version` the page's, `saved` the moment in the page's words.
EMSCRIPTEN_KEEPALIVE const char* vl_recording(const char* version, const char* saved) {
  return Hand(core->SavedGameText(SavedGameMaker(version, "the web page"), saved));
}
// The name the game is offered for download under, at the local time given.
EMSCRIPTEN_KEEPALIVE const char* vl_saved_game_name(int year, int month, int day, int hour, int minute) {
  return Hand(core->SavedGameName(FileNameStamp(Wall(year, month, day, hour, minute))));
}

// The trace so far, in the replay program's format: the shown playback's
// own lines while one is shown, else all of it.
EMSCRIPTEN_KEEPALIVE const char* vl_trace() {
  if (!core->PlayingBack()) {
    core->Run().Flush();
    return Hand(trace.str());
  }
  std::string lines = trace.str().substr(playbackFrom);
  const size_t end = lines.rfind("# playback of ");
  if (end != std::string::npos) lines.resize(end);
  return Hand(lines);
}

// Starts playing a recorded game in place of the user's, which waits,
// paused, until the playback stops: "" when it plays, else why not (the
// line and the reason, as the replay program words it). `name` marks it
// in the trace.
EMSCRIPTEN_KEEPALIVE const char* vl_play(const char* file, const char* name) {
  ReplayScript script;
  std::string error;
  if (!ParseReplay(std::string(file), script, error)) return Hand(error);
  page.halt = 0;
  core->Run().Flush();
  const size_t before = trace.str().size();
  core->StartPlayback(name, std::move(script));
  const std::string mark = std::string("# playback of ") + name + " starts\n";
  const size_t at = trace.str().find(mark, before);
  playbackFrom = at == std::string::npos ? before : at + mark.size();
  return Hand("");
}
EMSCRIPTEN_KEEPALIVE int vl_playing() { return core->PlayingBack() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void vl_stop_playback() { core->StopPlayback(); }
// How the shown playback's time stopped, told once: 0 not yet, 1 at its
// end, 2 its draws ran out (at vl_halt_at's game millisecond).
EMSCRIPTEN_KEEPALIVE int vl_halt() { return std::exchange(page.halt, 0); }
EMSCRIPTEN_KEEPALIVE double vl_halt_at() { return static_cast<double>(page.haltAt); }

// --- States of the user's game ---

// The user's game up to now as a saved state, saved at the local time
// given; "" while a playback is shown.
EMSCRIPTEN_KEEPALIVE const char* vl_state_text(int year, int month, int day, int hour, int minute) {
  std::string state;
  if (!core->StateText(SlotDate(Wall(year, month, day, hour, minute)), state)) state.clear();
  return Hand(state);
}
// Loads a saved state as the user's game, which then waits at its end: ""
// when it loaded, else why not, and nothing changed. A playback stops only
// for a state that loads. `what` marks the jump in the trace.
EMSCRIPTEN_KEEPALIVE const char* vl_load_state(const char* bytes, const char* what) {
  std::string error;
  core->LoadState(bytes, what, error);
  return Hand(error);
}
// "Keep my game at exit", kept in the store as the desktop keeps it.
EMSCRIPTEN_KEEPALIVE int vl_keep_at_exit() { return core->KeepAtExit() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void vl_set_keep_at_exit(int on) { core->SetKeepAtExit(on != 0); }
// At exit: the state to keep, or "" when nothing is kept.
EMSCRIPTEN_KEEPALIVE const char* vl_kept_text(int year, int month, int day, int hour, int minute) {
  return Hand(core->KeptText(SlotDate(Wall(year, month, day, hour, minute))));
}

// What a slot's menu item says of the state whose first bytes are given
// (null: the slot is empty).
EMSCRIPTEN_KEEPALIVE const char* vl_slot_caption(int slot, const char* head) {
  if (head == nullptr) return Hand(SlotCaption(slot, nullptr));
  const std::string text(head);
  return Hand(SlotCaption(slot, &text));
}

// Heap bytes held for the moments kept, and how many there are; the
// recording's own bytes.
EMSCRIPTEN_KEEPALIVE double vl_kept_bytes() { return static_cast<double>(core->Kept().Bytes()); }
EMSCRIPTEN_KEEPALIVE int vl_kept_count() { return static_cast<int>(core->Kept().Kept().Count()); }
EMSCRIPTEN_KEEPALIVE double vl_recording_bytes() { return static_cast<double>(core->Run().Recording().Bytes()); }

}  // extern "C"
