// A program's run, recorded from its start and traced when asked: made
// before the engine, it hands the engine the store, random source and sound
// sink to use, which record (and trace) on their way to the real ones.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "engine.h"
#include "recorder.h"
#include "trace_writer.h"

namespace vinelark {

class RecordedRun {
 public:
  RecordedRun(SettingsStore& store, RandomSource& random, SoundSink& sound, std::ostream* trace = nullptr)
      : settings_(store, recording_), random_(random, recording_), taps_(sound, settings_, trace) {}

  SettingsStore& Settings() { return taps_.Settings(); }
  RandomSource& Random() { return random_; }
  SoundSink& Sound() { return taps_.Sound(); }
  // After the engine is made: the trace follows it.
  void Follow(Engine& engine) { taps_.Follow(engine); }
  // Every input the engine took, at its game millisecond.
  void Took(const Input& input, int64_t gameMs) { recording_.Took(input, gameMs); }
  GameRecording& Recording() { return recording_; }
  // The trace's millisecond gathered goes out once the clock has passed it.
  void Passed() { taps_.Passed(); }
  // Prints the trace's last millisecond (at the end of the run).
  void Flush() { taps_.Flush(); }
  // A jump of the game's time gets a line of its own in the trace.
  void BeginJump() { taps_.BeginJump(); }
  void EndJump(const std::string& what) { taps_.EndJump(what); }

 private:
  GameRecording recording_;
  RecordingSettings settings_;
  RecordingRandom random_;
  TraceTaps taps_;
};

}  // namespace vinelark
