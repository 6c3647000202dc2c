/*
 * Maps handed milliseconds to game time and runs the engine's clock, or a recorded game's player,
 * up to it. Game time runs in a straight line from an anchor pair, scaled by the speed, so a jump,
 * resume or speed change sets a new anchor. Calls that take a time store it in now_ first, because
 * GameTime reads it, and finish with Arm, which works out the next wake-up.
 */
#include "pacer.h"

#include <algorithm>

namespace vinelark {

Pacer::Pacer(Engine& engine, int64_t now) : Pacer(engine, nullptr, now) {}

Pacer::Pacer(ScriptPlayer& player, int64_t now) : Pacer(player.engine(), &player, now) {
  player_->SetInputObserver([this](const TimedInput& timed) {
    for (const InputObserver& observer : observers_) observer(timed.input, timed.gameMs);
  });
}

Pacer::Pacer(Engine& engine, ScriptPlayer* player, int64_t now)
    : engine_(engine), clock_(engine.Clock()), player_(player), now_(now) {
  Anchor(clock_.Now());
  Arm();
}

void Pacer::Finish() {
  ended_ = true;
  wakeAt_ = -1;
  if (onEnd_) onEnd_();
}

void Pacer::Anchor(int64_t gameMs) {
  anchorWall_ = now_;
  anchorGame_ = gameMs;
}

void Pacer::SkipIdle() {
  if (!skipIdle_ || player_ == nullptr || paused_ || ended_ || engine_.Console().powerOn || clock_.NextDue() >= 0) {
    return;
  }
  constexpr int64_t kLeadMs = 400;
  const int64_t next = player_->NextDue();
  const int64_t at = GameTime();
  if (next < 0 || next - at <= 2 * kLeadMs) return;
  // At 1000 with the next input at 5000, 3600 ms are skipped and play resumes at 4600.
  skipped_ += next - kLeadMs - at;
  Anchor(next - kLeadMs);
}

void Pacer::CatchUp() {
  if (paused_ || ended_) return;
  SkipIdle();
  int64_t target = GameTime();
  const int64_t next = clock_.NextDue();
  if (next >= 0 && target - next > kStallMs * speed_) {
    // Resume from the tick that was due: the stall does not exist for the game.
    Anchor(next);
    target = next;
  }
  if (player_ == nullptr) {
    if (target > clock_.Now()) clock_.AdvanceTo(target);
  } else if (!player_->RunTo(target)) {
    Finish();
  }
  for (const auto& observer : steppers_) observer();
}

void Pacer::Arm() {
  wakeAt_ = -1;
  if (paused_ || ended_) return;
  SkipIdle();
  // A recorded game wakes for its next input and its end as well.
  const int64_t next = player_ != nullptr ? player_->NextDue() : clock_.NextDue();
  if (next < 0) return;
  // Rounded up so the wake-up isn't early: 17 game ms at speed 8 wait 3 ms, not 2. An overdue tick
  // gives 0.
  const int64_t wait = std::clamp<int64_t>((next - GameTime() + speed_ - 1) / speed_, 0, 24 * 3600 * 1000);
  wakeAt_ = now_ + wait;
}

void Pacer::AdvanceTo(int64_t now) {
  now_ = now;
  CatchUp();
  Arm();
}

bool Pacer::Send(const Input& input, int64_t now) {
  if (paused_ || player_ != nullptr) return false;
  now_ = now;
  CatchUp();
  engine_.Apply(input);
  for (const InputObserver& observer : observers_) observer(input, clock_.Now());
  Arm();
  return true;
}

void Pacer::SetPaused(bool paused, int64_t now) {
  if (paused == paused_) return;
  now_ = now;
  if (paused) {
    // Must precede paused_, which makes CatchUp return at once.
    CatchUp();
    pausedAt_ = std::max(GameTime(), clock_.Now());
    paused_ = true;
  } else {
    Anchor(pausedAt_);
    paused_ = false;
  }
  Arm();
}

void Pacer::SetSpeed(int speed, int64_t now) {
  speed = std::max(1, speed);
  if (speed == speed_) return;
  now_ = now;
  CatchUp();
  // Anchored before speed_ changes, or time already elapsed would be rescaled too.
  if (!paused_) Anchor(std::max(GameTime(), clock_.Now()));
  speed_ = speed;
  Arm();
}

void Pacer::Moved(int64_t now) {
  now_ = now;
  pausedAt_ = clock_.Now();
  Anchor(clock_.Now());
  // Worked out afresh, so a playback moved back from its end can run again.
  ended_ = player_ != nullptr && player_->Halted() != ScriptPlayer::Halt::None;
  Arm();
}

}  // namespace vinelark
