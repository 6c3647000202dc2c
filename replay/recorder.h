// Everything a replay file needs to play a run again, kept in memory as the
// run goes: the settings values read, every random draw's result and every
// input with its game millisecond. Nothing is written until asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine.h"
#include "replay_codec.h"
#include "script_sources.h"

namespace vinelark {

class GameRecording {
 public:
  // A value the game read from its store, as the store returned it. Only the
  // first read of a name not yet written counts: later reads see what the
  // replay's own store holds by then.
  void Read(const std::string& name, int value);
  void Written(const std::string& name, int value);
  // A draw's result, below n: the file's "R mod n" gives it back unchanged.
  void Drew(int value) { draws_.push_back(value); }
  void Took(const Input& input, int64_t gameMs) { inputs_.push_back({gameMs, input}); }

  size_t DrawCount() const { return draws_.size(); }
  const std::vector<TimedInput>& Inputs() const { return inputs_; }
  // The store as this game has it now: what it read first, then wrote.
  const ScriptSettings& Store() const { return store_; }
  int ReadKept(const std::string& name, int defaultValue) { return store_.ReadInteger(name, defaultValue); }
  // Whether the name was read or written by this game.
  bool Knows(const std::string& name) const { return store_.Has(name); }

  // The game's past was rewritten (rewound, loaded, taken over): from then
  // on it reads the store as its own timeline has it.
  bool Rewritten() const { return rewritten_; }
  // Drops the future: the draws after the first `draws`, the inputs after
  // the first `inputs`; the store becomes the one the game had then.
  void Cut(size_t draws, size_t inputs, const ScriptSettings& store);
  // Becomes the script's game up to a moment played from it: its settings,
  // the draws and inputs the moment used, and the store it had.
  void Adopt(const ReplayScript& script, size_t draws, size_t inputs, const ScriptSettings& store);

  // Heap bytes held for the draws and inputs.
  size_t Bytes() const;

  // The game as a script, ending at endMs.
  ReplayScript Script(int64_t endMs, bool soundOn = true) const;
  // The replay file: the comment lines, then `sound off` for a run without
  // sound, the settings, the draws and the inputs, ending with `T end` at
  // endMs.
  std::string ReplayText(const std::vector<std::string>& comments, int64_t endMs, bool soundOn = true) const;

 private:
  struct Setting {
    std::string name;
    std::string value;
    bool read = false;  // false: written before any read
  };
  std::vector<Setting> settings_;
  std::vector<int32_t> draws_;
  std::vector<TimedInput> inputs_;
  ScriptSettings store_;
  bool rewritten_ = false;
};

// The store the engine reads, recording each value it returned. Once the
// game's past was rewritten, a name the game knows reads as its timeline
// has it, and a stored value is never lowered by it except to 0 (the
// hi-scores reset): a game loaded from long ago does not take back a
// better hi-score kept since.
class RecordingSettings : public SettingsStore {
 public:
  RecordingSettings(SettingsStore& inner, GameRecording& recording) : inner_(inner), recording_(recording) {}
  int ReadInteger(const std::string& name, int defaultValue) override;
  void WriteInteger(const std::string& name, int value) override;

 private:
  SettingsStore& inner_;
  GameRecording& recording_;
};

// The random source the engine draws from, recording each result.
class RecordingRandom : public RandomSource {
 public:
  RecordingRandom(RandomSource& inner, GameRecording& recording) : inner_(inner), recording_(recording) {}
  int Next(int n) override;
  void Reseed() override { inner_.Reseed(); }

 private:
  RandomSource& inner_;
  GameRecording& recording_;
};

}  // namespace vinelark
