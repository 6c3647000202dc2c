/*
 * Replays a recorded game by turning its script into ticks and inputs on a private engine. RunTo
 * takes the inputs in order, TicksTo fires what the clock has due before each, and Stop records
 * why the game ended; from then on RunTo refuses. Draws are checked after each tick and input, as
 * the random source only raises a flag.
 */
#include "script_player.h"

#include <algorithm>

namespace vinelark {

// endMs_ is declared first, so EndMs() reads the script before its inputs are moved out.
ScriptPlayer::ScriptPlayer(ReplayScript script, SoundSink& sound, std::ostream* trace, bool soundOn)
    : endMs_(script.EndMs()),
      inputs_(std::move(script.inputs)),
      store_(script.settings),
      random_(std::move(script.randoms)),
      trace_(sound, store_, trace),
      engine_(trace_.Settings(), random_, trace_.Sound()) {
  while (count_ < inputs_.size() && inputs_[count_].input.kind != Input::Kind::End) ++count_;
  engine_.SetSoundOn(soundOn && script.sound);
  trace_.Follow(engine_);
}

bool ScriptPlayer::Stop(Halt why) {
  halt_ = why;
  // A game cut short by its draws prints nothing of its last millisecond.
  if (why == Halt::DrawsRanOut) {
    trace_.Drop();
  } else {
    trace_.Flush();
  }
  if (onHalt_) onHalt_(why);
  return true;
}

bool ScriptPlayer::TicksTo(int64_t t) {
  GameClock& clock = engine_.Clock();
  while (clock.FireNext(t)) {
    if (DrawsRanOut()) return false;
  }
  if (t > clock.Now()) clock.AdvanceTo(t);
  return true;
}

bool ScriptPlayer::RunTo(int64_t t) {
  if (halt_ != Halt::None) return false;
  t = std::min(t, endMs_);
  // Needs inputs_ in ascending time: the loop ends at the first one later than t.
  while (played_ < count_ && inputs_[played_].gameMs <= t) {
    const TimedInput timed = inputs_[played_++];
    if (!TicksTo(timed.gameMs)) return false;
    engine_.Apply(timed.input);
    if (observer_) observer_(timed);
    if (DrawsRanOut()) return false;
  }
  if (!TicksTo(t)) return false;
  if (t >= endMs_) {
    Stop(Halt::End);
    return false;
  }
  return true;
}

int64_t ScriptPlayer::NextDue() const {
  if (halt_ != Halt::None) return -1;
  int64_t next = engine_.Clock().NextDue();
  // With a tick due at 120 and an input at 100 the answer is 100.
  if (played_ < count_ && (next < 0 || inputs_[played_].gameMs < next)) next = inputs_[played_].gameMs;
  if (next < 0 || next > endMs_) next = endMs_;
  return next;
}

}  // namespace vinelark
