// What a recorded game is played from: its settings in memory and its
// random draws, for the replay program and the window's playback alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "replay_file.h"

namespace vinelark {

// The file's settings in memory, with the store's rules (names without
// regard to case, stored text read as a decimal integer); writes stay here.
class ScriptSettings : public SettingsStore {
 public:
  explicit ScriptSettings(const ReplaySettings& settings);
  int ReadInteger(const std::string& name, int defaultValue) override;
  void WriteInteger(const std::string& name, int value) override;

 private:
  std::map<std::string, std::string> values_;  // by lower-case name
};

// The file's draws, one a call: each yields R mod n. When they run out it
// says so and yields 0: no exception leaves it, so it may run under any
// event loop; its owner looks at RanOut() after each step of the game.
class ScriptRandom : public RandomSource {
 public:
  explicit ScriptRandom(const std::vector<int64_t>& values) : values_(values) {}
  int Next(int n) override;
  void Reseed() override {}
  bool RanOut() const { return ranOut_; }

 private:
  const std::vector<int64_t>& values_;
  size_t next_ = 0;
  bool ranOut_ = false;
};

// The engine's input of a timed event (End has none: a Power is returned).
Input InputOf(const ReplayEvent& event);

// When a script ends: at its first `end`, else at its last event.
int64_t EndOf(const ReplayScript& script);

}  // namespace vinelark
