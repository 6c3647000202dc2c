#include "live_game.h"

#include <algorithm>

namespace vinelark {

LiveGame::LiveGame(Engine& engine, TimeSource now, QObject* parent)
    : LiveGame(engine, nullptr, std::move(now), parent) {}

LiveGame::LiveGame(ScriptPlayer& player, TimeSource now, QObject* parent)
    : LiveGame(player.engine(), &player, std::move(now), parent) {
  player_->SetInputObserver([this](const TimedInput& timed) {
    for (const InputObserver& observer : observers_) observer(timed.input, timed.gameMs);
  });
}

LiveGame::LiveGame(Engine& engine, ScriptPlayer* player, TimeSource now, QObject* parent)
    : QObject(parent), engine_(engine), clock_(engine.Clock()), player_(player), now_(std::move(now)) {
  if (!now_) {
    elapsed_.start();
    now_ = [this] { return static_cast<int64_t>(elapsed_.elapsed()); };
  }
  Anchor(clock_.Now());
  timer_.setSingleShot(true);
  // The coarse default may wake several percent late: a 300 ms tick must
  // stay a 300 ms tick.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Sync(); });
  Arm();
}

void LiveGame::Finish() {
  ended_ = true;
  timer_.stop();
  if (onEnd_) onEnd_();
}

void LiveGame::Anchor(int64_t gameMs) {
  anchorWall_ = now_();
  anchorGame_ = gameMs;
}

void LiveGame::SkipIdle() {
  if (!skipIdle_ || player_ == nullptr || paused_ || ended_ || engine_.Console().powerOn || clock_.NextDue() >= 0) {
    return;
  }
  constexpr int64_t kLeadMs = 400;
  const int64_t next = player_->NextDue();
  const int64_t at = GameTime();
  if (next < 0 || next - at <= 2 * kLeadMs) return;
  skipped_ += next - kLeadMs - at;
  Anchor(next - kLeadMs);
}

void LiveGame::CatchUp() {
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

void LiveGame::Arm() {
  if (paused_ || ended_) {
    timer_.stop();
    return;
  }
  SkipIdle();
  // A recorded game wakes for its next input and its end as well.
  const int64_t next = player_ != nullptr ? player_->NextDue() : clock_.NextDue();
  if (next < 0) {
    timer_.stop();
    return;
  }
  const int64_t wait = std::clamp<int64_t>((next - GameTime() + speed_ - 1) / speed_, 0, 24 * 3600 * 1000);
  timer_.start(static_cast<int>(wait));
}

void LiveGame::Sync() {
  CatchUp();
  Arm();
}

bool LiveGame::Send(const Input& input) {
  if (paused_ || player_ != nullptr) return false;
  CatchUp();
  engine_.Apply(input);
  for (const InputObserver& observer : observers_) observer(input, clock_.Now());
  Arm();
  return true;
}

void LiveGame::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    CatchUp();
    pausedAt_ = std::max(GameTime(), clock_.Now());
    paused_ = true;
  } else {
    Anchor(pausedAt_);
    paused_ = false;
  }
  Arm();
}

void LiveGame::SetSpeed(int speed) {
  speed = std::max(1, speed);
  if (speed == speed_) return;
  CatchUp();
  if (!paused_) Anchor(std::max(GameTime(), clock_.Now()));
  speed_ = speed;
  Arm();
}

void LiveGame::Moved() {
  pausedAt_ = clock_.Now();
  Anchor(clock_.Now());
  ended_ = player_ != nullptr && player_->Halted() != ScriptPlayer::Halt::None;
  Arm();
}

}  // namespace vinelark
