// The page's side of the engine: the user's game, recorded from its start
// and kept on its timeline (rewind, saved states), and a recorded game
// played back, each on its own virtual clock. The page paces the shown game
// with its own clock and reads back what changed; the engine reaches the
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
#include <vector>

#include "engine.h"
#include "layout.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "saved_game.h"
#include "script_player.h"
#include "settings_choices.h"
#include "settings_text.h"
#include "state_file.h"
#include "time_of_day_random.h"
#include "timeline.h"
#include "trace_writer.h"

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
TimeOfDayRandom random;

// What the page draws, flat: lit flags, digit shown flags and glyphs, the
// console's four looks.
constexpr int kViewSize = kSegmentCount + 2 * kDigitPositions + 4;
int32_t view[kViewSize];

struct UserGame {
  explicit UserGame(bool traced)
      : run(store, random, sound, traced ? &trace : nullptr), engine(run.Settings(), run.Random(), run.Sound()) {
    run.Follow(engine);
  }
  std::ostringstream trace;
  RecordedRun run;
  Engine engine;
};

// A recorded game on its own engine and in-memory store, played by the
// shared script player: the user's settings are never touched by it.
// Its moments, kept as it plays, let the user steer it back and on.
struct Playback {
  Playback(ReplayScript&& script, bool soundOn, bool traced)
      : player(std::move(script), sound, traced ? &trace : nullptr, soundOn) {
    moments.Keep(player.Save());
  }
  std::ostringstream trace;
  ScriptPlayer player;
  Moments moments;
};

bool traced = false;
std::unique_ptr<UserGame> user;
std::unique_ptr<Playback> playback;
std::unique_ptr<Timeline> timeline;  // of the user's game
std::string text;                    // the last text handed to the page

Engine& Shown() { return playback ? playback->player.engine() : user->engine; }
GameClock& ShownClock() { return Shown().Clock(); }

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
    {"Volumes", static_cast<int>(std::size(kVolumeLevels))},
};

WallTime Wall(int year, int month, int day, int hour, int minute) { return {year, month, day, hour, minute}; }

}  // namespace
}  // namespace vinelark

using namespace vinelark;

extern "C" {

// The user's game, built as the program builds it at start: hi-scores read
// from the store now. `debug` keeps the trace of what the unit shows.
EMSCRIPTEN_KEEPALIVE void vl_start(int soundOn, int debug) {
  traced = debug != 0;
  timeline.reset();
  user = std::make_unique<UserGame>(traced);
  user->engine.SetSoundOn(soundOn != 0);
  timeline = std::make_unique<Timeline>(user->run, user->engine);
}

EMSCRIPTEN_KEEPALIVE void vl_set_sound(int soundOn) { user->engine.SetSoundOn(soundOn != 0); }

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

// The shown game's time and its next wake-up (-1: nothing due).
EMSCRIPTEN_KEEPALIVE double vl_now() { return static_cast<double>(ShownClock().Now()); }
EMSCRIPTEN_KEEPALIVE double vl_next_due() {
  return static_cast<double>(playback ? playback->player.NextDue() : user->engine.Clock().NextDue());
}

// Runs the shown game up to game millisecond t. For a playback: 0 while it
// plays, 1 at its end, 2 when its draws ran out (ScriptPlayer::Halt).
EMSCRIPTEN_KEEPALIVE int vl_run_to(double t) {
  const auto ms = static_cast<int64_t>(t);
  if (playback) {
    ScriptPlayer& player = playback->player;
    player.RunTo(ms);
    if (playback->moments.Due(player.Now())) playback->moments.Keep(player.Save());
    return static_cast<int>(player.Halted());
  }
  if (ms > user->engine.Clock().Now() && !timeline->Rewinding()) {
    user->engine.Clock().AdvanceTo(ms);
    timeline->Stepped();
  }
  return 0;
}

// An input of the user at the game's now; ignored while a playback shows
// or the game rewinds.
EMSCRIPTEN_KEEPALIVE int vl_input(int kind, int key) {
  if (playback || timeline->Rewinding()) return 0;
  const Input input{static_cast<Input::Kind>(kind), static_cast<Key>(key)};
  user->engine.Apply(input);
  user->run.Took(input, user->engine.Clock().Now());
  return 1;
}

// What the shown unit looks like now, flat: the lit flags by segment, the
// digit positions' shown flags then glyphs, then the console's looks, each
// the value of the element vl_view_element names.
EMSCRIPTEN_KEEPALIVE const int32_t* vl_view() {
  const Engine& e = Shown();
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
  const EngineFields& s = user->engine.State();
  return Hand(user->run.Recording().ReplayText(SavedGameHeader(s, version, "the web page", saved),
                                               user->engine.Clock().Now(), s.SoundOn));
}
// The name the game is offered for download under, at the local time given.
EMSCRIPTEN_KEEPALIVE const char* vl_saved_game_name(int year, int month, int day, int hour, int minute) {
  return Hand(SavedGameName(user->engine.State(), Wall(year, month, day, hour, minute)));
}

// The trace of the shown game so far, in the replay program's format.
EMSCRIPTEN_KEEPALIVE const char* vl_trace() {
  if (playback) return Hand(playback->trace.str());
  user->run.Flush();
  return Hand(user->trace.str());
}

// Starts playing a recorded game: "" when it plays, else why not (the line
// and the reason, as the replay program words it). The user's game is
// turned off first, as the user would do it, and that too is recorded.
EMSCRIPTEN_KEEPALIVE const char* vl_play(const char* file) {
  ReplayScript script;
  std::string error;
  if (!ParseReplay(std::string(file), script, error)) return Hand(error);
  if (user->engine.State().GameState != GameState::Off) vl_input(static_cast<int>(Input::Kind::Power), 0);
  playback.reset();
  playback = std::make_unique<Playback>(std::move(script), user->engine.State().SoundOn, traced);
  return Hand("");
}

EMSCRIPTEN_KEEPALIVE int vl_playing() { return playback ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void vl_stop_playback() { playback.reset(); }

// --- A playback steered ---

EMSCRIPTEN_KEEPALIVE double vl_playback_end() { return static_cast<double>(playback->player.EndMs()); }
// Goes to game millisecond t of the playback (back too), passing silently
// through what lies between; then as vl_run_to says.
EMSCRIPTEN_KEEPALIVE int vl_playback_seek(double t) {
  ScriptPlayer& player = playback->player;
  Engine& engine = player.engine();
  const bool soundOn = engine.State().SoundOn;
  engine.SetSoundOn(false);
  player.Seek(std::clamp<int64_t>(static_cast<int64_t>(t), 0, player.EndMs()), playback->moments);
  engine.SetSoundOn(soundOn);
  return static_cast<int>(player.Halted());
}
// The user plays on from the moment shown: the recorded game up to here
// becomes the user's game's past. 0 when its draws ran out.
EMSCRIPTEN_KEEPALIVE int vl_take_over() {
  ScriptPlayer& player = playback->player;
  if (player.Halted() == ScriptPlayer::Halt::DrawsRanOut) return 0;
  timeline->Adopt(player.Script(), player, std::move(playback->moments),
                  "take over at " + std::to_string(player.Now()));
  playback.reset();
  return 1;
}

// --- Time travel on the user's game ---

// Where a rewind stops: the last power-on (now while the unit is off).
EMSCRIPTEN_KEEPALIVE double vl_rewind_floor() { return static_cast<double>(timeline->Floor()); }
// Shows the user's game as it was at game millisecond t, silently; the
// first call starts the rewind. 0 when its past cannot be replayed.
EMSCRIPTEN_KEEPALIVE int vl_rewind_to(double t) { return timeline->RewindTo(static_cast<int64_t>(t)) ? 1 : 0; }
// The game goes on from the moment shown; the future is dropped.
EMSCRIPTEN_KEEPALIVE void vl_end_rewind() { timeline->EndRewind(); }

// The user's game up to now as a saved state, saved at the local time given.
EMSCRIPTEN_KEEPALIVE const char* vl_state_text(int year, int month, int day, int hour, int minute) {
  const std::string saved = SlotDate(Wall(year, month, day, hour, minute));
  return Hand(StateText(user->run.Recording(), user->engine.State(), user->engine.Clock().Now(), saved));
}

// Loads a saved state as the user's game, which then stands at its end: ""
// when it loaded, else why not, and nothing changed. A playback stops only
// for a state that loads. `what` marks the jump in the trace.
EMSCRIPTEN_KEEPALIVE const char* vl_load_state(const char* bytes, const char* what) {
  ReplayScript script;
  StateInfo info;
  std::string error;
  if (!ReadState(bytes, script, info, error)) return Hand(error);
  playback.reset();
  if (!timeline->Load(script, what, error)) return Hand("it is damaged: " + error);
  return Hand("");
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
EMSCRIPTEN_KEEPALIVE double vl_kept_bytes() { return static_cast<double>(timeline->Bytes()); }
EMSCRIPTEN_KEEPALIVE int vl_kept_count() { return static_cast<int>(timeline->Kept().Count()); }
EMSCRIPTEN_KEEPALIVE double vl_recording_bytes() { return static_cast<double>(user->run.Recording().Bytes()); }

}  // extern "C"
