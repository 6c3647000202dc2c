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

void LiveGame::CatchUp() {
  int64_t target = GameTime();
  const int64_t next = clock_.NextDue();
  if (next >= 0 && target - next > kStallMs) {
    // Resume from the tick that was due: the stall does not exist for the game.
    offset_ += target - next;
    target = next;
  }
  if (target > clock_.Now()) clock_.AdvanceTo(target);
}

void LiveGame::Arm() {
  const int64_t next = clock_.NextDue();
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

void LiveGame::Send(const Input& input) {
  CatchUp();
  engine_.Apply(input);
  for (const InputObserver& observer : observers_) observer(input, clock_.Now());
  Arm();
}

}  // namespace vinelark
