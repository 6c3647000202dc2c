// A user's game on a stepped clock, recorded and kept on a timeline as the
// window keeps it, played by the test bot: for the time-travel tests and
// the figures script.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "bot.h"
#include "engine.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "script_player.h"
#include "test_doubles.h"
#include "timeline.h"

namespace vinelark::testing {

struct TimelineRig {
  explicit TimelineRig(uint64_t seed) : random(seed), bot(display, seed) {
    run.Follow(engine);
    engine.SetSoundOn(true);
    engine.AttachDisplay(display);
  }

  void Send(const Input& input) {
    engine.Apply(input);
    run.Took(input, engine.Clock().Now());
  }
  void Advance(int64_t ms) {
    engine.Clock().Advance(ms);
    timeline.Stepped();
  }
  // Power on, start the game of `mode` and let the bot play for ms.
  void StartGame(int mode) {
    if (!engine.Console().powerOn) Send({Input::Kind::Power});
    if (engine.State().GameMode != mode) Send({Input::Kind::Game});
    Advance(300);
    Send({Input::Kind::StartDown});
    Advance(160);
    Send({Input::Kind::StartUp});
  }
  // The bot plays on for ms of game time, or until `stop` says so.
  template <typename Stop>
  void Play(int64_t ms, Stop stop) {
    const int64_t until = engine.Clock().Now() + ms;
    while (engine.Clock().Now() < until && !stop()) {
      Advance(bot.NextPause());
      if (Value(engine.State().GameState) > 2) continue;
      if (auto key = bot.Decide(engine.Clock().Now())) {
        Send({Input::Kind::KeyDown, *key});
        Advance(30);
        Send({Input::Kind::KeyUp, *key});
      }
    }
  }
  void Play(int64_t ms) {
    Play(ms, [] { return false; });
  }
  // Rewinds by ms in steps as the window does, and lets go.
  bool Rewind(int64_t ms, int64_t step = 160) {
    const int64_t from = engine.Clock().Now();
    bool ok = true;
    for (int64_t back = step; ok && back <= ms; back += step) ok = timeline.RewindTo(from - back);
    ok = ok && timeline.RewindTo(from - ms);
    timeline.EndRewind();
    return ok;
  }
  std::string Saved() { return run.Recording().ReplayText({}, engine.Clock().Now()); }
  // The game the saved game replays to.
  Engine::Moment Replayed(std::string* trace = nullptr) {
    ReplayScript script;
    std::string error;
    if (!ParseReplay(Saved(), script, error)) return {};
    SilentSound silent;
    std::ostringstream out;
    ScriptPlayer player(std::move(script), silent, &out);
    player.RunToEnd();
    if (trace != nullptr) *trace = out.str();
    return player.engine().Save();
  }

  ScriptSettings store;
  SeededRandom random;
  SilentSound sound;
  std::ostringstream trace;
  RecordedRun run{store, random, sound, &trace};
  Engine engine{run.Settings(), run.Random(), run.Sound()};
  RecordingDisplay display;
  Timeline timeline{run, engine};
  Bot bot;
};

}  // namespace vinelark::testing
