// The page's side of the engine: the user's game, recorded from its start
// and kept on its timeline (rewind, saved states), and a recorded game
// played back, each on its own virtual clock. The page paces the shown game
// with its own clock and reads back what changed; the engine reaches the
// page only through the browser's storage.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "layout.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "script_player.h"
#include "settings_text.h"
#include "state_file.h"
#include "time_of_day_random.h"
#include "timeline.h"
#include "trace_writer.h"

// The page's per-browser store: localStorage, with the page's fallback when
// the browser refuses it.
// clang-format off
EM_JS(char*, vl_js_store_read, (const char* name), {
  const text = Module.storeRead(UTF8ToString(name));
  if (text === null || text === undefined) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, vl_js_store_write, (const char* name, int value), {
  Module.storeWrite(UTF8ToString(name), value);
});
// clang-format on

namespace vinelark {
namespace {

class PageStore : public SettingsStore {
 public:
  int ReadInteger(const std::string& name, int defaultValue) override {
    char* text = vl_js_store_read(name.c_str());
    if (text == nullptr) return defaultValue;
    int value = 0;
    const bool ok = ParseStoredInteger(text, value);
    free(text);
    return ok ? value : defaultValue;
  }
  void WriteInteger(const std::string& name, int value) override { vl_js_store_write(name.c_str(), value); }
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

// What the shown unit looks like now.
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

// The game as a recorded-game file, up to now; the comment lines come from
// the page (version, date, game, score).
EMSCRIPTEN_KEEPALIVE const char* vl_recording(const char* comments) {
  std::vector<std::string> lines;
  std::istringstream in(comments);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return Hand(user->run.Recording().ReplayText(lines, user->engine.Clock().Now(), user->engine.State().SoundOn));
}
EMSCRIPTEN_KEEPALIVE int vl_game_mode() { return user->engine.State().GameMode; }
EMSCRIPTEN_KEEPALIVE int vl_score() { return user->engine.State().Score; }
// The score as the unit shows it, for what the page writes.
EMSCRIPTEN_KEEPALIVE int vl_shown_score() { return ShownScore(user->engine.State()); }
EMSCRIPTEN_KEEPALIVE int vl_level() { return user->engine.State().Level; }
EMSCRIPTEN_KEEPALIVE int vl_user_game_state() { return static_cast<int>(user->engine.State().GameState); }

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
// Shows the user's game as it was when Backspace has been held `heldMs`
// since the rewind began, silently; the first call starts the rewind. 0
// when its past cannot be replayed.
EMSCRIPTEN_KEEPALIVE int vl_rewind_for(double heldMs) { return timeline->RewindFor(heldMs) ? 1 : 0; }
// Game milliseconds a rewind goes back for each millisecond held.
EMSCRIPTEN_KEEPALIVE int vl_rewind_speed() { return static_cast<int>(Timeline::kRewindSpeed); }
// The game goes on from the moment shown; the future is dropped.
EMSCRIPTEN_KEEPALIVE void vl_end_rewind() { timeline->EndRewind(); }

// The user's game up to now as a saved state, `saved` its date as shown.
EMSCRIPTEN_KEEPALIVE const char* vl_state_text(const char* saved) {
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

// What a slot shows of the state whose first lines are given: its game,
// score and date on three lines, or "" when they are not a state's.
EMSCRIPTEN_KEEPALIVE const char* vl_state_info(const char* head) {
  StateInfo info;
  if (!ReadStateInfo(head, info)) return Hand("");
  return Hand(std::string(1, info.game) + "\n" + std::to_string(info.score) + "\n" + info.saved);
}

// Heap bytes held for the moments kept, and how many there are; the
// recording's own bytes.
EMSCRIPTEN_KEEPALIVE double vl_kept_bytes() { return static_cast<double>(timeline->Bytes()); }
EMSCRIPTEN_KEEPALIVE int vl_kept_count() { return static_cast<int>(timeline->Kept().Count()); }
EMSCRIPTEN_KEEPALIVE double vl_recording_bytes() { return static_cast<double>(user->run.Recording().Bytes()); }

}  // extern "C"
