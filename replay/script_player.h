// A recorded game played again on an engine of its own. The player owns the
// rules of when the game stops (its end, or the draws running out); a
// driver only says how far the game's time has come: the replay program at
// once to the end, the window by the wall clock, a test by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "engine.h"
#include "replay_codec.h"
#include "script_sources.h"
#include "trace_writer.h"

namespace vinelark {

// A moment of a game played from a script: the engine, the store as the
// game has it then, and how many of the script's draws and inputs it has
// used.
struct PlayedMoment {
  Engine::Moment engine;
  ScriptSettings store;
  size_t draws = 0;
  size_t inputs = 0;
  int64_t Ms() const { return engine.clock.now; }
};

// Moments of one game kept at intervals of its time, so any moment is
// reached by restoring the one before it and replaying at most an
// interval.
class Moments {
 public:
  static constexpr int64_t kEveryMs = 1000;
  // Older than this behind the latest, one moment in ten is kept: hours of
  // play cost little, and a step far back replays at most ten seconds.
  static constexpr int64_t kRecentMs = 600'000;
  static constexpr int64_t kOldEveryMs = 10'000;

  // True when an interval has passed since the last moment kept.
  bool Due(int64_t ms) const { return kept_.empty() || ms >= kept_.back().Ms() + kEveryMs; }
  // Kept in time order; one earlier than the last is not kept.
  void Keep(PlayedMoment moment);
  // The latest kept at or before ms, or none.
  const PlayedMoment* AtOrBefore(int64_t ms) const;
  void DropAfter(int64_t ms);
  void Clear() {
    kept_.clear();
    thinnedTo_ = 0;
  }
  size_t Count() const { return kept_.size(); }
  // Heap bytes held.
  size_t Bytes() const;

 private:
  void Thin();

  std::vector<PlayedMoment> kept_;
  int64_t thinnedTo_ = 0;  // moments before this are thinned already
};

class ScriptPlayer {
 public:
  enum class Halt { None, End, DrawsRanOut };

  // The script's game on its own store and draws: the user's settings are
  // never touched by it. Its sounds go to `sound` while soundOn and the
  // script's run had sound; its trace, when given, to `trace`.
  ScriptPlayer(ReplayScript script, SoundSink& sound, std::ostream* trace = nullptr, bool soundOn = true);
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }

  // Plays every tick and input due up to and including game millisecond t,
  // but not beyond the end, each input after the ticks due by its
  // millisecond. False once the game has stopped, there or before.
  bool RunTo(int64_t t);
  bool RunToEnd() { return RunTo(endMs_); }
  // When the next tick, input or the end is due; -1 once stopped.
  int64_t NextDue() const;
  int64_t EndMs() const { return endMs_; }
  int64_t Now() const { return engine_.Clock().Now(); }
  Halt Halted() const { return halt_; }
  size_t DrawsUsed() const { return random_.Used(); }
  // The script played, as it was given (a playback taken over becomes the
  // user's game).
  ReplayScript Script() const;
  size_t InputsPlayed() const { return played_; }

  // The game as it is now, and back (or on) to a moment saved from this
  // script: the game goes on from there as it did then.
  PlayedMoment Save() const;
  void Restore(const PlayedMoment& moment);
  // Plays on to t like RunTo, keeping a moment each interval on the way.
  bool RunToKeeping(int64_t t, Moments& moments);
  // Goes to t (or the end), backwards too, from the latest moment kept at
  // or before it: false when there is none to go back to, or the draws ran
  // out on the way.
  bool Seek(int64_t t, const Moments& moments);

  // Prints the trace's millisecond being gathered: the game is left before
  // its end (it prints it itself when it stops).
  void FlushTrace() { trace_.Flush(); }

  // Told of every input played, at its millisecond.
  void SetInputObserver(std::function<void(const TimedInput&)> observer) { observer_ = std::move(observer); }
  // Told once, when the game stops.
  void SetHaltHandler(std::function<void(Halt)> handler) { onHalt_ = std::move(handler); }

 private:
  bool TicksTo(int64_t t);
  bool Stop(Halt why);
  bool DrawsRanOut() { return random_.RanOut() && Stop(Halt::DrawsRanOut); }

  int64_t endMs_ = 0;
  bool sound_ = true;
  std::vector<ReplaySetting> settings_;
  InputList inputs_;
  size_t played_ = 0;
  size_t count_ = 0;  // the inputs before the first End
  ScriptSettings store_;
  ScriptRandom random_;
  TraceTaps trace_;
  Engine engine_;
  Halt halt_ = Halt::None;
  std::function<void(const TimedInput&)> observer_;
  std::function<void(Halt)> onHalt_;
};

}  // namespace vinelark
