// Everything a replay file needs to play a run again, kept in memory as the
// run goes: the settings values read, every random draw's result and every
// input with its game millisecond. Nothing is written until asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine.h"
#include "replay_codec.h"

namespace vinelark {

class GameRecording {
 public:
  // A value the game read from its store, as the store returned it. Only the
  // first read of a name not yet written counts: later reads see what the
  // replay's own store holds by then.
  void Read(const std::string& name, int value);
  void Written(const std::string& name);
  // A draw's result, below n: the file's "R mod n" gives it back unchanged.
  void Drew(int value) { draws_.push_back(value); }
  void Took(const Input& input, int64_t gameMs) { inputs_.push_back({gameMs, input}); }

  // Heap bytes held for the draws and inputs.
  size_t Bytes() const;

  // The replay file: the comment lines, then `sound off` for a run without
  // sound, the settings, the draws and the inputs, ending with `T end` at
  // endMs.
  std::string ReplayText(const std::vector<std::string>& comments, int64_t endMs, bool soundOn = true) const;

 private:
  struct Setting {
    std::string name;
    int value = 0;
    bool read = false;  // false: written before any read
  };
  std::vector<Setting> settings_;
  std::vector<int32_t> draws_;
  std::vector<TimedInput> inputs_;
};

// The store the engine reads, recording each value it returned.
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
