// A player for tests: it looks only at what the face shows (lit segments and
// the readout), knows the way up the girders, and can only try keys. It
// never reads the engine's variables.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "engine.h"
#include "test_doubles.h"

namespace vinelark::testing {

// What the face shows: the man's cell when exactly one man segment is lit,
// and whether the rubber cell (col, row) is lit.
bool ManShownAt(const RecordingDisplay& display, int& col, int& row);
bool RubberShown(const RecordingDisplay& display, int col, int row);

class Bot {
 public:
  Bot(const RecordingDisplay& display, uint64_t seed) : display_(display), rng_(seed) {}

  // The key to tap at virtual time `now`, if any. Call it after every
  // look at the face; it keeps a little memory of what it has seen.
  std::optional<Key> Decide(int64_t now);

  // Time until the next look, as a human would take: 50 to 100 ms.
  int NextPause() { return std::uniform_int_distribution<int>(50, 100)(rng_); }

 private:
  bool Rubber(int col, int row) const { return RubberShown(display_, col, row); }
  bool FindMan(int& col, int& row) const { return ManShownAt(display_, col, row); }
  std::optional<Key> OnGirder(int col, int row, int64_t now);

  const RecordingDisplay& display_;
  std::mt19937_64 rng_;
  uint64_t rubberPattern_ = 0;
  int64_t lastRubberMove_ = 0;
  // The cake shows only as its item going dark, so the bot times it.
  int cakeRow_ = 0;
  int64_t cakePressedAt_ = -1;
  int64_t cakeUntil_ = -1;
};

// One whole game as the bot plays it, with what the harness saw.
struct GameRecord {
  int mode = 1;
  int score = 0;  // final score, in units
  int maxLevel = 0;
  int rescues = 0;
  int64_t overSoundAt = -1;   // virtual time of the last miss's game-over step
  int64_t overAt = -1;        // virtual time GameState became 3
  int64_t idleAt = -1;        // virtual time the unit went back to idle
  bool idleReadout = false;   // positions 1-4 blank and '0' in 5 at idle
  bool cappedLength = false;  // stopped playing to let a long game end
  int maxScore = 0;           // highest Score seen at any tick
  // Every rescue took the level one on (12 to 9) and gave a life exactly
  // on reaching 3, 7 and 11; otherwise the first wrong step.
  std::string levelFault;
};

// Plays one game of `mode` on an engine that is on and idle: selects the
// game, presses and releases start, lets the bot play until the unit is
// idle again. The clock's tick handler must already deliver to `engine`.
GameRecord PlayGame(Engine& engine, GameClock& clock, const RecordingDisplay& display, Bot& bot, int mode,
                    int64_t maxGameMs);

}  // namespace vinelark::testing
