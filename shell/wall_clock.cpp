#include "wall_clock.h"

#include <algorithm>

namespace vinelark {

WallClock::WallClock(TimeSource now) : now_(std::move(now)) {
  if (!now_) {
    elapsed_.start();
    now_ = [this] { return static_cast<int64_t>(elapsed_.elapsed()); };
  }
  timer_.setSingleShot(true);
  // The coarse default may wake several percent late: a 300 ms tick must
  // stay a 300 ms tick.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Sync(); });
}

void WallClock::Drive(PlayCore& core) {
  core_ = &core;
  core.AddView(*this);
  Sync();
}

PlayCore& WallClock::Core() {
  core_->AdvanceTo(now_());
  return *core_;
}

void WallClock::WakeAt(int64_t ms) {
  if (ms < 0) {
    timer_.stop();
    return;
  }
  timer_.start(static_cast<int>(std::clamp<int64_t>(ms - now_(), 0, 24 * 3600 * 1000)));
}

}  // namespace vinelark
