#include "live_game.h"

#include <algorithm>

namespace vinelark {

LiveGame::LiveGame(Engine& engine, GameClock& clock, TimeSource now, QObject* parent)
    : QObject(parent), engine_(engine), clock_(clock), now_(std::move(now)) {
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

bool LiveGame::HaltedNow() {
  if (!playing_ || !halted_ || !halted_()) return false;
  Finish();
  return true;
}

void LiveGame::Finish() {
  ended_ = true;
  timer_.stop();
  if (onEnd_) onEnd_();
}

bool LiveGame::RunTo(int64_t t) {
  if (!playing_) {
    if (t > clock_.Now()) clock_.AdvanceTo(t);
    return true;
  }
  while (clock_.FireNext(t)) {
    if (HaltedNow()) return false;
  }
  if (t > clock_.Now()) clock_.AdvanceTo(t);
  return true;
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
  if (!playing_) {
    RunTo(target);
    return;
  }
  if (target > endMs_) target = endMs_;
  while (nextInput_ < script_.size() && script_[nextInput_].gameMs <= target) {
    const TimedInput& timed = script_[nextInput_++];
    if (!RunTo(timed.gameMs)) return;
    engine_.Apply(timed.input);
    for (const InputObserver& observer : observers_) observer(timed.input, clock_.Now());
    if (HaltedNow()) return;
  }
  if (!RunTo(target)) return;
  if (target >= endMs_) Finish();
}

void LiveGame::Arm() {
  if (paused_ || ended_) {
    timer_.stop();
    return;
  }
  int64_t next = clock_.NextDue();
  if (playing_) {
    // Wake for the next recorded input and for the end as well.
    if (nextInput_ < script_.size() && (next < 0 || script_[nextInput_].gameMs < next)) {
      next = script_[nextInput_].gameMs;
    }
    if (next < 0 || next > endMs_) next = endMs_;
  }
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
  if (paused_ || playing_) return false;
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

void LiveGame::Play(std::vector<TimedInput> inputs, int64_t endMs) {
  script_ = std::move(inputs);
  nextInput_ = 0;
  endMs_ = std::max<int64_t>(endMs, clock_.Now());
  playing_ = true;
  ended_ = false;
  Sync();
}

}  // namespace vinelark
