// The user's game as it is kept: its recording, with moments of it at
// intervals, so any moment of its past is reached by replaying at most an
// interval. A rewind takes the game back through its past; a script loaded
// (a saved state, a game taken over) becomes its past. The future that was
// left is dropped from the recording: what is saved is what was played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "script_player.h"

namespace vinelark {

class Timeline {
 public:
  // The live game and the run it is recorded by.
  Timeline(RecordedRun& run, Engine& live);
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;
  ~Timeline();

  // After every step of the live game: keeps a moment each interval; the
  // trace gets the millisecond the clock has passed.
  void Stepped();

  // Where a rewind stops: the last power-on, or now while the unit is off.
  int64_t Floor() const;
  bool Rewinding() const { return seeker_ != nullptr; }
  // Shows the live game as it was at game millisecond t (not before the
  // floor), silently; the first call starts the rewind. False when the past
  // cannot be replayed (then nothing changed).
  bool RewindTo(int64_t t);
  // The same for a key held `heldMs` since the rewind began: ten game
  // milliseconds back for each millisecond held, the hold rounded to whole
  // milliseconds, so a clock's jitter (199.9 ms for 200) loses none.
  static constexpr int64_t kRewindSpeed = 10;
  bool RewindFor(double heldMs);
  // Ends the rewind: the game goes on from the moment shown, its future
  // dropped; the trace says so.
  void EndRewind();

  // The script's game, played to its end at full speed, becomes the live
  // game's past; the trace marks it with `what`. False with the reason when
  // the script cannot be played to its end (then nothing changed).
  bool Load(const ReplayScript& script, const std::string& what, std::string& error);
  // The same for a game played from `script` that stands at a moment now.
  void Adopt(const ReplayScript& script, const ScriptPlayer& at, Moments moments, const std::string& what);

  const Moments& Kept() const { return moments_; }
  // Heap bytes held for the moments (the recording counts its own).
  size_t Bytes() const { return moments_.Bytes(); }

 private:
  PlayedMoment LiveMoment() const;
  void Become(const Engine::Moment& moment);

  RecordedRun& run_;
  GameRecording& recording_;
  Engine& live_;
  Moments moments_;
  SilentSound silent_;
  std::unique_ptr<ScriptPlayer> seeker_;
  int64_t rewoundFrom_ = 0;
};

}  // namespace vinelark
