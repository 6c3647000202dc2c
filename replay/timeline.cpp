/*
 * Takes the live game back through its recording, or puts another script's past in its place. A
 * rewind replays a copy of the recording on a second player and restores each moment reached into
 * the live engine; the recording itself stays whole until EndRewind cuts it. Load and Adopt
 * replace recording and moments together. Jumps of time run between BeginJump and EndJump.
 */
#include "timeline.h"

#include <algorithm>
#include <cmath>

namespace vinelark {

Timeline::Timeline(RecordedRun& run, Engine& live) : run_(run), recording_(run.Recording()), live_(live) {
  moments_.Keep(LiveMoment());
}

Timeline::~Timeline() = default;

PlayedMoment Timeline::LiveMoment() const {
  return {live_.Save(), recording_.Store(), recording_.DrawCount(), recording_.Inputs().size()};
}

void Timeline::Stepped() {
  run_.Passed();
  // During a rewind the live clock stands in the past, so no moments are kept from it.
  if (seeker_ == nullptr && moments_.Due(live_.Clock().Now())) moments_.Keep(LiveMoment());
}

int64_t Timeline::Floor() const {
  const int64_t now = live_.Clock().Now();
  if (!live_.Console().powerOn) return now;
  // Power always switches: the unit being on, its last press switched it on.
  const std::vector<TimedInput>& inputs = recording_.Inputs();
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
    if (it->input.kind == Input::Kind::Power) return it->gameMs;
  }
  return now;
}

void Timeline::Become(const Engine::Moment& moment) {
  // The live game keeps its own sound output.
  const bool soundOn = live_.State().SoundOn;
  live_.Restore(moment);
  live_.SetSoundOn(soundOn);
}

bool Timeline::RewindTo(int64_t t) {
  if (seeker_ == nullptr) {
    const int64_t now = live_.Clock().Now();
    if (Floor() >= now) return false;
    // The moment of now, so the rewind can also come back to it.
    moments_.Keep(LiveMoment());
    seeker_ = std::make_unique<ScriptPlayer>(recording_.Script(now), silent_);
    rewoundFrom_ = now;
    run_.BeginJump();
  }
  t = std::clamp(t, Floor(), rewoundFrom_);
  if (!seeker_->Seek(t, moments_)) return false;
  Become(seeker_->engine().Save());
  return true;
}

bool Timeline::RewindFor(double heldMs) {
  const int64_t from = seeker_ != nullptr ? rewoundFrom_ : live_.Clock().Now();
  // Counted from where the rewind began, as the live clock has already moved back: begun at 60000,
  // a hold of 199.9 ms rounds to 200 and asks for 58000.
  return RewindTo(from - kRewindSpeed * std::llround(std::max(heldMs, 0.0)));
}

void Timeline::EndRewind() {
  if (seeker_ == nullptr) return;
  const int64_t at = seeker_->Now();
  // The seeker's counts say how much of the recording was replayed, so they must be read before it
  // is reset.
  recording_.Cut(seeker_->DrawsUsed(), seeker_->InputsPlayed(), seeker_->Save().store);
  moments_.DropAfter(at);
  seeker_.reset();
  run_.EndJump("rewound from " + std::to_string(rewoundFrom_));
}

bool Timeline::Load(const ReplayScript& script, const std::string& what, std::string& error) {
  ScriptPlayer player(script, silent_);
  Moments moments;
  // Played with a player and moments of its own, so running out of draws leaves the live game
  // untouched.
  player.RunToKeeping(player.EndMs(), moments);
  if (player.Halted() == ScriptPlayer::Halt::DrawsRanOut) {
    error = "its random draws run out at " + std::to_string(player.Now()) + " ms";
    return false;
  }
  Adopt(script, player, std::move(moments), what);
  return true;
}

void Timeline::Adopt(const ReplayScript& script, const ScriptPlayer& at, Moments moments, const std::string& what) {
  seeker_.reset();
  run_.BeginJump();
  const PlayedMoment moment = at.Save();
  Become(moment.engine);
  recording_.Adopt(script, moment.draws, moment.inputs, moment.store);
  moments_ = std::move(moments);
  // Moments later than the adopted one belong to a future this game has not played.
  moments_.DropAfter(moment.Ms());
  moments_.Keep(moment);
  run_.EndJump(what);
}

}  // namespace vinelark
