/*
 * Both constructors settle on a time source, start the pacer at its current reading and arm one
 * single shot; each timeout runs Sync, which arms the next.
 */
#include "live_game.h"

#include <algorithm>

namespace vinelark {

namespace {

// The returned lambda refers to the caller's elapsed timer, so that timer must outlive it.
LiveGame::TimeSource Given(LiveGame::TimeSource now, QElapsedTimer& elapsed) {
  if (now) return now;
  elapsed.start();
  return [&elapsed] { return static_cast<int64_t>(elapsed.elapsed()); };
}

}  // namespace

LiveGame::LiveGame(Engine& engine, TimeSource now, QObject* parent)
    : QObject(parent), now_(Given(std::move(now), elapsed_)), pacer_(engine, now_()) {
  Start();
}

LiveGame::LiveGame(ScriptPlayer& player, TimeSource now, QObject* parent)
    : QObject(parent), now_(Given(std::move(now), elapsed_)), pacer_(player, now_()) {
  Start();
}

void LiveGame::Start() {
  timer_.setSingleShot(true);
  // The coarse default may wake several percent late: a 300 ms tick must
  // stay a 300 ms tick.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Sync(); });
  Armed(true);
}

bool LiveGame::Armed(bool result) {
  const int64_t at = pacer_.WakeAt();
  if (at < 0) {
    timer_.stop();
  } else {
    // An overdue tick waits 0 ms: due at 900, read at 950, max(0, -50) is 0.
    timer_.start(static_cast<int>(std::max<int64_t>(0, at - now_())));
  }
  return result;
}

}  // namespace vinelark
