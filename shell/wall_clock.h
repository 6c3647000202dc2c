// The play core on the wall clock: one precise single shot is armed for the
// core's next wake-up; when it fires, and before every call made through
// Core(), the core is brought up to now, so the window plays exactly the
// game a replay of its inputs plays.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "engine.h"
#include "play_core.h"

namespace vinelark {

class WallClock : public QObject, public PlayView {
 public:
  // Monotonic milliseconds; tests step it by hand.
  using TimeSource = std::function<int64_t()>;

  explicit WallClock(TimeSource now = {});
  WallClock(const WallClock&) = delete;
  WallClock& operator=(const WallClock&) = delete;

  int64_t Now() const { return now_(); }
  // Paces the core from now on (made at Now()).
  void Drive(PlayCore& core);
  // The core brought up to now: what is called on it acts at now.
  PlayCore& Core();
  const PlayCore& Idle() const { return *core_; }

  // Runs what is due by now and arms the timer for the next wake-up.
  void Sync() { Core(); }
  // The user's input to the shown game at now; false when it is ignored.
  bool Send(const Input& input) { return Core().Input(input); }
  // Told of every input the user's game took, with its game millisecond.
  void AddInputObserver(Pacer::InputObserver observer) { core_->AddInputObserver(std::move(observer)); }
  // True while a wake-up is armed (never while nothing is due).
  bool Armed() const { return timer_.isActive(); }
  // The game shown, and whether it is paused, or a playback that ended.
  Engine& engine() { return core_->ShownEngine(); }
  bool Paused() const { return core_->Paused(); }
  bool Ended() const { return core_->PlaybackEnded(); }
  ScriptPlayer* Player() { return core_->Playback(); }

  // PlayView
  void WakeAt(int64_t ms) override;

 private:
  QElapsedTimer elapsed_;  // before now_, which may read it
  TimeSource now_;
  PlayCore* core_ = nullptr;
  QTimer timer_;
};

}  // namespace vinelark
