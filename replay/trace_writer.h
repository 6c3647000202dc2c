// The trace of a game as it happens: what the LCD showed, sounded and
// stored, millisecond by millisecond, in the replay program's format. The
// replay program and the window's --trace both write it with this one
// writer, so the two cannot differ.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"

namespace vinelark {

// Attached to the engine as a display, and told of the sounds and the
// settings writes by the two tees below. Each event is stamped with the
// clock's now; when one of a later millisecond arrives, the millisecond
// before is printed: the segments that changed since the last print (by
// name in byte order, a digit position's shown line before its picture),
// then the sounds, silences and writes in their order.
class TraceWriter : public SegmentDisplay {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}
  // Attaches to the engine and its clock: only what changes from its screen
  // of now on is printed.
  void Follow(Engine& engine);

  void SetLit(SegmentId id, bool lit) override;
  void SetDigitShown(int pos, bool shown) override;
  void SetDigitGlyph(int pos, int glyph) override;
  void Sound(Sample s);
  void Silence();
  void Written(const std::string& name, int value);

  // Prints the millisecond being gathered once the clock has passed it:
  // nothing more can come in it, and it goes out now rather than at the
  // next change (the screen may stand still for seconds), so an end that
  // skips the last flush loses no more than the millisecond of now.
  void Passed();
  // Prints the millisecond being gathered and flushes the stream.
  void Flush();
  // Forgets the millisecond being gathered (a game cut short in it: nothing
  // more is to be printed).
  void Drop();
  // A jump of the game's time (a rewind, a state loaded, a take-over):
  // what was gathered is printed first; what the game does on the way is
  // not printed; the jump gets a line of its own at the time jumped to, and
  // the screen's changes since the last print follow at that time.
  void BeginJump();
  void EndJump(const std::string& what);

 private:
  void Stamp();
  void PrintPending();

  const GameClock* clock_ = nullptr;
  std::ostream& out_;
  int64_t current_ = 0;  // the millisecond being gathered
  Screen shown_;         // as the engine has told it so far
  Screen printed_;       // as it stood at the last print
  std::vector<std::string> events_;
  bool jumping_ = false;
  bool gathered_ = false;  // something waits to be printed
};

// The sound sink the engine is given: plays on the real one and tells the
// trace.
class TracedSound : public SoundSink {
 public:
  TracedSound(SoundSink& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  void Play(Sample s) override;
  void StopAll() override;

 private:
  SoundSink& inner_;
  TraceWriter& trace_;
};

// The settings store the engine is given: reads and writes the real one
// and tells the trace of every write.
class TracedSettings : public SettingsStore {
 public:
  TracedSettings(SettingsStore& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  int ReadInteger(const std::string& name, int defaultValue) override;
  void WriteInteger(const std::string& name, int value) override;

 private:
  SettingsStore& inner_;
  TraceWriter& trace_;
};

// The sound sink and store to give an engine, traced on their way to the
// real ones when there is a trace to write, and the real ones untouched
// when there is none.
class TraceTaps {
 public:
  TraceTaps(SoundSink& sound, SettingsStore& settings, std::ostream* out);
  SoundSink& Sound() { return traced_ ? static_cast<SoundSink&>(traced_->sound) : sound_; }
  SettingsStore& Settings() { return traced_ ? static_cast<SettingsStore&>(traced_->settings) : settings_; }
  // After the engine is made: the trace follows it.
  void Follow(Engine& engine);
  void Passed();
  void Flush();
  void Drop();
  void BeginJump();
  void EndJump(const std::string& what);

 private:
  struct Traced {
    Traced(std::ostream& out, SoundSink& realSound, SettingsStore& realSettings)
        : writer(out), sound(realSound, writer), settings(realSettings, writer) {}
    TraceWriter writer;
    TracedSound sound;
    TracedSettings settings;
  };
  SoundSink& sound_;
  SettingsStore& settings_;
  std::unique_ptr<Traced> traced_;
};

}  // namespace vinelark
