// Everything a replay file needs to play a run again, kept in memory as the
// run goes: the settings values read, every random draw's result and every
// input with its game millisecond. Nothing is written until asked.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"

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
  void Took(const Input& input, int64_t gameMs);

  size_t InputCount() const { return inputs_.size(); }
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
  // Game millisecond << 8 | kind << 4 | key: eight bytes an input.
  std::vector<uint64_t> inputs_;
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

#include <ostream>

#include "trace_writer.h"

namespace vinelark {

// A program's run, recorded from its start and traced when asked: made
// before the engine, it hands the engine the store, random source and sound
// sink to use, which record (and trace) on their way to the real ones.
class RecordedRun {
 public:
  RecordedRun(SettingsStore& store, RandomSource& random, SoundSink& sound, const GameClock& clock,
              std::ostream* trace = nullptr);
  ~RecordedRun();

  SettingsStore& Settings() { return taps_.Settings(); }
  RandomSource& Random() { return random_; }
  SoundSink& Sound() { return taps_.Sound(); }
  // After the engine is made: the trace follows it.
  void Follow(Engine& engine) { taps_.Follow(engine); }
  // Every input the engine took, at its game millisecond.
  void Took(const Input& input, int64_t gameMs) { recording_.Took(input, gameMs); }
  GameRecording& Recording() { return recording_; }
  // Prints the trace's last millisecond (at the end of the run).
  void Flush() { taps_.Flush(); }

 private:
  GameRecording recording_;
  RecordingSettings settings_;
  RecordingRandom random_;
  TraceTaps taps_;
};

}  // namespace vinelark
