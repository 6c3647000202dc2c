// What a game is played from when it is not the user's: settings in memory
// and a script of random draws, for the replay program, the window's
// playback and the tests alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "replay_codec.h"

namespace vinelark {

// Settings kept in memory, with the store's rules (names without regard to
// case, stored text read as a decimal integer); writes stay here.
class ScriptSettings : public SettingsStore {
 public:
  ScriptSettings() = default;
  explicit ScriptSettings(const std::vector<ReplaySetting>& settings);
  int ReadInteger(const std::string& name, int defaultValue) override;
  void WriteInteger(const std::string& name, int value) override;
  // Puts raw text under a name, as a stored file could hold it.
  void SetText(const std::string& name, const std::string& text);
  bool Has(const std::string& name) const;
  std::string Text(const std::string& name) const;
  // Every write in order, as (name as written, value).
  const std::vector<std::pair<std::string, int>>& Writes() const { return writes_; }

 private:
  // By SettingKey: the name as first spelled, and its text.
  std::map<std::string, std::pair<std::string, std::string>> values_;
  std::vector<std::pair<std::string, int>> writes_;
};

// A script of draws, one a call: each value v yields v mod n. When they run
// out it says so and yields the fallback mod n: no exception leaves it, so
// it may run under any event loop; its owner looks at RanOut() after each
// step of the game.
class ScriptRandom : public RandomSource {
 public:
  explicit ScriptRandom(DrawList values = {}, int64_t fallback = 0) : values_(std::move(values)), fallback_(fallback) {}
  void Push(int64_t v) { values_.push_back(v); }
  int Next(int n) override;
  void Reseed() override {}
  void SetFallback(int64_t v) { fallback_ = v; }
  bool RanOut() const { return ranOut_; }
  size_t Used() const { return next_; }
  size_t Left() const { return values_.size() - next_; }

 private:
  DrawList values_;
  size_t next_ = 0;
  int64_t fallback_ = 0;
  bool ranOut_ = false;
};

}  // namespace vinelark
