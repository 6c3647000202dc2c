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
