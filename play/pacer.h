// A game on a time handed to it. Every tick due up to the time handed runs
// in order on the game's clock, and an input comes after the ticks due
// before it, so a game paced by the wall clock plays exactly the game a
// replay of its inputs plays. A recorded game is paced the same way: its
// player runs it up to the time, its inputs at exactly their millisecond.
// The caller wakes it again at WakeAt().
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine.h"
#include "script_player.h"

namespace vinelark {

class Pacer {
 public:
  // Told of every input the engine took, with the game's millisecond.
  using InputObserver = std::function<void(const Input&, int64_t gameMs)>;

  // A wake-up later than this behind its tick (a suspended machine, a
  // debugger) is not caught up: the game's time resumes where it stopped.
  static constexpr int64_t kStallMs = 1000;

  // The user's game, its inputs from Send; `now` is the time it starts at.
  Pacer(Engine& engine, int64_t now);
  // A recorded game, its inputs from the player; Send is ignored.
  Pacer(ScriptPlayer& player, int64_t now);
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  ScriptPlayer* Player() { return player_; }
  const ScriptPlayer* Player() const { return player_; }

  // Runs every tick due by `now`.
  void AdvanceTo(int64_t now);
  // Brings the game up to `now`, then hands it the input at that
  // millisecond. Ignored, and false, while paused or playing a recorded game.
  bool Send(const Input& input, int64_t now);
  // When to wake next, on the time handed; -1 while nothing is due.
  int64_t WakeAt() const { return wakeAt_; }

  void AddInputObserver(InputObserver observer) { observers_.push_back(std::move(observer)); }
  // Told after every step of the game's time.
  void AddStepObserver(std::function<void()> observer) { steppers_.push_back(std::move(observer)); }

  // Paused, the game's time stands still: paused time does not exist for
  // the game, and its inputs are ignored.
  void SetPaused(bool paused, int64_t now);
  bool Paused() const { return paused_; }
  // How many game milliseconds pass in a handed one (1 by default; a
  // playback fast forwarded runs at 8).
  void SetSpeed(int speed, int64_t now);
  int Speed() const { return speed_; }
  // The game's clock was set by someone else (a rewind, a state loaded, a
  // playback sought): the game goes on from its time now.
  void Moved(int64_t now);
  // A recorded game whose unit is off, with no timer running, passes the
  // wait for its next input at once but for a short lead.
  void SetSkipIdle(bool skip) { skipIdle_ = skip; }
  // Game milliseconds passed at once so far.
  int64_t Skipped() const { return skipped_; }

  // Told once when a recorded game's time stops for good, at its end or
  // when its draws run out; the unit stays on the last picture.
  void SetEndHandler(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
  bool Ended() const { return ended_; }

 private:
  Pacer(Engine& engine, ScriptPlayer* player, int64_t now);
  int64_t GameTime() const { return paused_ ? pausedAt_ : anchorGame_ + (now_ - anchorWall_) * speed_; }
  void Anchor(int64_t gameMs);
  void SkipIdle();
  void CatchUp();
  void Finish();
  void Arm();

  Engine& engine_;
  GameClock& clock_;
  ScriptPlayer* player_ = nullptr;
  int64_t now_ = 0;  // the time last handed
  // game time = anchorGame_ + (handed time - anchorWall_) * speed_
  int64_t anchorWall_ = 0;
  int64_t anchorGame_ = 0;
  int speed_ = 1;
  bool skipIdle_ = false;
  int64_t skipped_ = 0;
  int64_t wakeAt_ = -1;
  std::vector<std::function<void()>> steppers_;
  std::vector<InputObserver> observers_;
  bool paused_ = false;
  int64_t pausedAt_ = 0;  // the game's time when paused
  bool ended_ = false;
  std::function<void()> onEnd_;
};

}  // namespace vinelark
