// Headless stand-ins for the window's services: a clock driven by hand, a
// display that only records, random sources and an in-memory settings store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"

namespace vinelark {

// A clock whose time moves only when told to. Ticks due at the same moment
// run in timer-table order, each handler to its end before the next.
class VirtualClock : public GameClock {
 public:
  using TickHandler = std::function<void(TimerId)>;

  VirtualClock();
  void SetTickHandler(TickHandler handler) { handler_ = std::move(handler); }

  void SetInterval(TimerId id, int ms) override;
  void SetEnabled(TimerId id, bool enabled) override;
  int Interval(TimerId id) const override;
  bool Enabled(TimerId id) const override;

  int64_t Now() const { return now_; }
  // Runs every tick due up to and including now + ms, then sets now to it.
  void Advance(int64_t ms) { AdvanceTo(now_ + ms); }
  void AdvanceTo(int64_t t);
  // Earliest due time of an enabled timer, or -1 when none runs.
  int64_t NextDue() const;
  // Fires the earliest tick due at or before `limit`; false when none.
  bool FireNext(int64_t limit);
  // When the given timer is next due (-1 when disabled).
  int64_t DueAt(TimerId id) const;

 private:
  struct Slot {
    int interval = 1;
    bool enabled = false;
    int64_t due = 0;
  };
  std::array<Slot, kTimerCount> slots_;
  int64_t now_ = 0;
  TickHandler handler_;
};

// Records lit flags and digit pictures, nothing more.
class RecordingDisplay : public SegmentDisplay {
 public:
  void SetLit(SegmentId id, bool lit) override;
  bool IsLit(SegmentId id) const override;
  void SetDigitShown(int pos, bool shown) override;
  void SetDigitGlyph(int pos, int glyph) override;

  bool DigitShown(int pos) const { return shown_[pos]; }
  int DigitGlyph(int pos) const { return glyph_[pos]; }
  // The five positions as the player sees them: a glyph where shown and
  // set, a blank otherwise ("   70" for a score of 7).
  std::string Readout() const;
  int LitCount() const;

 private:
  std::array<bool, kSegmentCount> lit_{};
  std::array<bool, kDigitPositions + 1> shown_{};
  std::array<int, kDigitPositions + 1> glyph_{kBlankGlyph, kBlankGlyph, kBlankGlyph,
                                              kBlankGlyph, kBlankGlyph, kBlankGlyph};
};

// The program's source: uniform draws without modulo bias, reseeded from the
// time of day in milliseconds.
class TimeOfDayRandom : public RandomSource {
 public:
  TimeOfDayRandom();
  int Next(int n) override;
  void Reseed() override;
  void Seed(uint64_t seed);

 private:
  uint64_t NextBits();
  uint64_t state_ = 0;
};

// Seeded, repeatable draws for tests and bots (never reseeds itself).
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  int Next(int n) override;
  void Reseed() override {}

 private:
  uint64_t state_;
};

// Hands out a script of values: each draw takes the next value v and yields
// v mod n. When the script runs out it yields `fallback` mod n, or calls
// `onEmpty` if one is set.
class ScriptedRandom : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<int64_t> values) : values_(std::move(values)) {}
  void Push(int64_t v) { values_.push_back(v); }
  int Next(int n) override;
  void Reseed() override {}
  void SetFallback(int64_t v) { fallback_ = v; }
  void SetOnEmpty(std::function<void()> f) { onEmpty_ = std::move(f); }
  size_t Used() const { return next_; }
  size_t Left() const { return values_.size() - next_; }

 private:
  std::vector<int64_t> values_;
  size_t next_ = 0;
  int64_t fallback_ = 1;
  std::function<void()> onEmpty_;
};

// Stored text of a settings value read as a decimal 32-bit integer with an
// optional sign; false for anything else (empty, blanks, "5x", "1e3",
// out of range).
bool ParseStoredInteger(const std::string& text, int& value);
// A settings name with ASCII letters lower-cased: names equal ignoring case
// have the same key.
std::string SettingKey(const std::string& name);
// Case-insensitive equality of settings names (ASCII).
bool SameSettingName(const std::string& a, const std::string& b);

// Settings kept in memory, with the real store's rules.
class MemorySettings : public SettingsStore {
 public:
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

// Sound sink that only remembers what it was asked.
class RecordingSound : public SoundSink {
 public:
  void Play(Sample s) override { events.push_back(SampleName(s)); }
  void StopAll() override { events.push_back("silence"); }
  std::vector<std::string> events;
};

}  // namespace vinelark
