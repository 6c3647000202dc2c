// The engine on the wall clock. One precise single shot is armed for the
// next due tick; when it fires, and before every input, every tick due up
// to now runs in order on the game's clock, so the window plays exactly the
// game a replay of its inputs plays. A recorded game is paced the same way:
// its player runs it up to now, its inputs at exactly their millisecond.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine.h"
#include "script_player.h"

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

  // The user's game: the inputs come from Send.
  explicit LiveGame(Engine& engine, TimeSource now = {}, QObject* parent = nullptr);
  // A recorded game, its inputs from the player; Send is ignored. Sync
  // starts it.
  explicit LiveGame(ScriptPlayer& player, TimeSource now = {}, QObject* parent = nullptr);

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  GameClock& clock() { return clock_; }
  // The recorded game played, or none.
  ScriptPlayer* Player() { return player_; }

  // Brings the game up to now, then hands it the input at that millisecond.
  // Ignored, and false, while paused or playing a recorded game.
  bool Send(const Input& input);
  // Runs every tick due by now and arms the timer for the next one.
  void Sync();
  void AddInputObserver(InputObserver observer) { observers_.push_back(std::move(observer)); }

  // True while a wake-up is armed (never while no timer runs).
  bool Armed() const { return timer_.isActive(); }

  // Paused, the game's time stands still: paused time does not exist for
  // the game, and its inputs are ignored.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // Told once when a recorded game's time stops for good, at its end or
  // when its draws run out; the unit stays on the last picture.
  void SetEndHandler(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
  bool Ended() const { return ended_; }

 private:
  LiveGame(Engine& engine, ScriptPlayer* player, TimeSource now, QObject* parent);
  int64_t GameTime() const { return paused_ ? pausedAt_ : now_() - offset_; }
  void CatchUp();
  void Finish();
  void Arm();

  Engine& engine_;
  GameClock& clock_;
  ScriptPlayer* player_ = nullptr;
  TimeSource now_;
  QElapsedTimer elapsed_;
  int64_t offset_ = 0;  // game time = source time - offset_
  QTimer timer_;
  std::vector<InputObserver> observers_;
  bool paused_ = false;
  int64_t pausedAt_ = 0;  // the game's time when paused
  bool ended_ = false;
  std::function<void()> onEnd_;
};

}  // namespace vinelark
