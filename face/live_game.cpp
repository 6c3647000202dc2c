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
  offset_ = now_() - clock_.Now();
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

void LiveGame::CatchUp() {
  if (paused_ || ended_) return;
  int64_t target = GameTime();
  const int64_t next = clock_.NextDue();
  if (next >= 0 && target - next > kStallMs) {
    // Resume from the tick that was due: the stall does not exist for the game.
    offset_ += target - next;
    target = next;
  }
  if (player_ == nullptr) {
    if (target > clock_.Now()) clock_.AdvanceTo(target);
    return;
  }
  if (!player_->RunTo(target)) Finish();
}

void LiveGame::Arm() {
  if (paused_ || ended_) {
    timer_.stop();
    return;
  }
  // A recorded game wakes for its next input and its end as well.
  const int64_t next = player_ != nullptr ? player_->NextDue() : clock_.NextDue();
  if (next < 0) {
    timer_.stop();
    return;
  }
  const int64_t wait = std::clamp<int64_t>(next - GameTime(), 0, 24 * 3600 * 1000);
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
    pausedAt_ = std::max(now_() - offset_, clock_.Now());
    paused_ = true;
  } else {
    offset_ = now_() - pausedAt_;
    paused_ = false;
  }
  Arm();
}

}  // namespace vinelark
