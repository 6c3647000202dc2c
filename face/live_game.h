// The engine on the wall clock. One precise single shot is armed for the
// next due tick; when it fires, and before every input, every tick due up
// to now runs in order on the game's clock, so the window plays exactly the
// game a replay of its inputs plays.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine.h"

namespace vinelark {

class LiveGame : public QObject {
 public:
  // Monotonic milliseconds; tests step it by hand.
  using TimeSource = std::function<int64_t()>;
  // Told of every input the engine took, with the game's millisecond.
  using InputObserver = std::function<void(const Input&, int64_t gameMs)>;

  // A wake-up later than this behind its tick (a suspended machine, a
  // debugger) is not caught up: the game's time resumes where it stopped.
  static constexpr int64_t kStallMs = 1000;

  LiveGame(Engine& engine, GameClock& clock, TimeSource now = {}, QObject* parent = nullptr);

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  GameClock& clock() { return clock_; }

  // Brings the game up to now, then hands it the input at that millisecond.
  void Send(const Input& input);
  // Runs every tick due by now and arms the timer for the next one.
  void Sync();
  void AddInputObserver(InputObserver observer) { observers_.push_back(std::move(observer)); }

  // True while a wake-up is armed (never while no timer runs).
  bool Armed() const { return timer_.isActive(); }

 private:
  int64_t GameTime() const { return now_() - offset_; }
  void CatchUp();
  void Arm();

  Engine& engine_;
  GameClock& clock_;
  TimeSource now_;
  QElapsedTimer elapsed_;
  int64_t offset_ = 0;  // game time = source time - offset_
  QTimer timer_;
  std::vector<InputObserver> observers_;
};

}  // namespace vinelark
