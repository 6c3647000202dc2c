// The engine on the wall clock. One precise single shot is armed for the
// next due tick; when it fires, and before every input, every tick due up
// to now runs in order on the game's clock, so the window plays exactly the
// game a replay of its inputs plays. A recorded game is played the same
// way, its inputs at exactly their recorded millisecond.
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

  // An input of a recorded game at its game millisecond.
  struct TimedInput {
    int64_t gameMs = 0;
    Input input;
  };

  LiveGame(Engine& engine, GameClock& clock, TimeSource now = {}, QObject* parent = nullptr);

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  GameClock& clock() { return clock_; }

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

  // Plays a recorded game from here on: each input (in time order) at
  // exactly its game millisecond, even on a late wake-up, which runs the
  // ticks up to it, hands it over and goes on. At endMs the game's time
  // stops for good (Ended), on the last picture; Send is ignored throughout.
  void Play(std::vector<TimedInput> inputs, int64_t endMs);
  // Asked after every tick and input of a recorded game; true stops the
  // game's time there for good.
  void SetHaltCheck(std::function<bool()> halted) { halted_ = std::move(halted); }
  // Told once when a recorded game's time stops, at its end or by the check.
  void SetEndHandler(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
  bool Ended() const { return ended_; }

 private:
  int64_t GameTime() const { return paused_ ? pausedAt_ : now_() - offset_; }
  void CatchUp();
  // Runs the ticks up to t; false when the recorded game stopped on the way.
  bool RunTo(int64_t t);
  bool HaltedNow();
  void Finish();
  void Arm();

  Engine& engine_;
  GameClock& clock_;
  TimeSource now_;
  QElapsedTimer elapsed_;
  int64_t offset_ = 0;  // game time = source time - offset_
  QTimer timer_;
  std::vector<InputObserver> observers_;
  bool paused_ = false;
  int64_t pausedAt_ = 0;  // the game's time when paused
  bool playing_ = false;
  bool ended_ = false;
  std::vector<TimedInput> script_;
  size_t nextInput_ = 0;
  int64_t endMs_ = -1;
  std::function<bool()> halted_;
  std::function<void()> onEnd_;
};

}  // namespace vinelark
