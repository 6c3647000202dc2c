#include "script_player.h"

#include <algorithm>

namespace vinelark {

void Moments::Keep(PlayedMoment moment) {
  if (!kept_.empty() && moment.Ms() < kept_.back().Ms()) return;
  kept_.push_back(std::move(moment));
  if (kept_.back().Ms() - thinnedTo_ >= 2 * kRecentMs) Thin();
}

void Moments::Thin() {
  const int64_t until = kept_.back().Ms() - kRecentMs;
  int64_t last = -kOldEveryMs;
  std::vector<PlayedMoment> kept;
  kept.reserve(kept_.size());
  for (PlayedMoment& m : kept_) {
    if (m.Ms() >= until || m.Ms() >= last + kOldEveryMs) {
      if (m.Ms() < until) last = m.Ms();
      kept.push_back(std::move(m));
    }
  }
  kept_ = std::move(kept);
  thinnedTo_ = until;
}

const PlayedMoment* Moments::AtOrBefore(int64_t ms) const {
  auto after =
      std::upper_bound(kept_.begin(), kept_.end(), ms, [](int64_t t, const PlayedMoment& m) { return t < m.Ms(); });
  return after == kept_.begin() ? nullptr : &*(after - 1);
}

void Moments::DropAfter(int64_t ms) {
  std::erase_if(kept_, [ms](const PlayedMoment& m) { return m.Ms() > ms; });
  thinnedTo_ = std::min(thinnedTo_, ms);
}

size_t Moments::Bytes() const {
  size_t bytes = kept_.capacity() * sizeof(PlayedMoment);
  // The store's few names, roughly: a map node and its strings each.
  for (const PlayedMoment& m : kept_) bytes += m.store.Writes().capacity() * 40 + 2 * 96;
  return bytes;
}

ScriptPlayer::ScriptPlayer(ReplayScript script, SoundSink& sound, std::ostream* trace, bool soundOn)
    : endMs_(script.EndMs()),
      sound_(script.sound),
      settings_(script.settings),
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

ReplayScript ScriptPlayer::Script() const {
  ReplayScript script;
  script.sound = sound_;
  script.settings = settings_;
  script.randoms = random_.Values();
  script.inputs = inputs_;
  return script;
}

PlayedMoment ScriptPlayer::Save() const { return {engine_.Save(), store_, random_.Used(), played_}; }

void ScriptPlayer::Restore(const PlayedMoment& moment) {
  engine_.Restore(moment.engine);
  store_ = moment.store;
  random_.SetUsed(moment.draws);
  played_ = std::min(moment.inputs, count_);
  halt_ = Halt::None;
}

bool ScriptPlayer::RunToKeeping(int64_t t, Moments& moments) {
  while (true) {
    if (moments.Due(Now())) moments.Keep(Save());
    const int64_t step = std::min(t, Now() + Moments::kEveryMs);
    if (!RunTo(step)) return false;
    if (step >= t) return true;
  }
}

bool ScriptPlayer::Seek(int64_t t, const Moments& moments) {
  const PlayedMoment* from = moments.AtOrBefore(t);
  // Back, or on past a kept moment: from the moment; a little on: from here.
  if (t < Now() || halt_ != Halt::None || (from != nullptr && from->Ms() > Now())) {
    if (from == nullptr) return false;
    trace_.BeginJump();
    Restore(*from);
    RunTo(t);
    trace_.EndJump("seek " + std::to_string(t));
  } else {
    RunTo(t);
  }
  return halt_ != Halt::DrawsRanOut;
}

int64_t ScriptPlayer::NextDue() const {
  if (halt_ != Halt::None) return -1;
  int64_t next = engine_.Clock().NextDue();
  if (played_ < count_ && (next < 0 || inputs_[played_].gameMs < next)) next = inputs_[played_].gameMs;
  if (next < 0 || next > endMs_) next = endMs_;
  return next;
}

}  // namespace vinelark
