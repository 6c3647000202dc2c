// A game paced by the wall clock: one precise single shot is armed for the
// next due tick; when it fires, and before every input, the game's pacer
// runs every tick due up to now in order, so the window plays exactly the
// game a replay of its inputs plays.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "engine.h"
#include "pacer.h"
#include "script_player.h"

namespace vinelark {

class LiveGame : public QObject {
 public:
  // Monotonic milliseconds; tests step it by hand.
  using TimeSource = std::function<int64_t()>;
  using InputObserver = Pacer::InputObserver;
  static constexpr int64_t kStallMs = Pacer::kStallMs;

  // The user's game: the inputs come from Send.
  explicit LiveGame(Engine& engine, TimeSource now = {}, QObject* parent = nullptr);
  // A recorded game, its inputs from the player; Send is ignored. Sync
  // starts it.
  explicit LiveGame(ScriptPlayer& player, TimeSource now = {}, QObject* parent = nullptr);

  Engine& engine() { return pacer_.engine(); }
  const Engine& engine() const { return pacer_.engine(); }
  GameClock& clock() { return pacer_.engine().Clock(); }
  // The recorded game played, or none.
  ScriptPlayer* Player() { return pacer_.Player(); }

  // Brings the game up to now, then hands it the input at that millisecond.
  // Ignored, and false, while paused or playing a recorded game.
  bool Send(const Input& input) { return Armed(pacer_.Send(input, now_())); }
  // Runs every tick due by now and arms the timer for the next one.
  void Sync() { Armed((pacer_.AdvanceTo(now_()), true)); }
  void AddInputObserver(InputObserver observer) { pacer_.AddInputObserver(std::move(observer)); }
  // Told after every step of the game's time.
  void AddStepObserver(std::function<void()> observer) { pacer_.AddStepObserver(std::move(observer)); }

  // True while a wake-up is armed (never while no timer runs).
  bool Armed() const { return timer_.isActive(); }

  void SetPaused(bool paused) { Armed((pacer_.SetPaused(paused, now_()), true)); }
  bool Paused() const { return pacer_.Paused(); }
  void SetSpeed(int speed) { Armed((pacer_.SetSpeed(speed, now_()), true)); }
  int Speed() const { return pacer_.Speed(); }
  void Moved() { Armed((pacer_.Moved(now_()), true)); }
  void SetSkipIdle(bool skip) { pacer_.SetSkipIdle(skip); }
  int64_t Skipped() const { return pacer_.Skipped(); }
  void SetEndHandler(std::function<void()> onEnd) { pacer_.SetEndHandler(std::move(onEnd)); }
  bool Ended() const { return pacer_.Ended(); }

 private:
  void Start();
  // Arms the timer for the pacer's next wake-up; passes `result` on.
  bool Armed(bool result);

  QElapsedTimer elapsed_;  // before now_, which may read it
  TimeSource now_;
  Pacer pacer_;
  QTimer timer_;
};

}  // namespace vinelark
