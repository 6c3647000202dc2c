// Test doubles: a display and console that only record, a seeded random
// source, a sound sink that remembers, and the one seam through which tests
// reach the engine's insides. Scripted draws and settings in memory are the
// program's own (script_sources.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "script_sources.h"

namespace vinelark {

// Records lit flags and digit pictures, nothing more.
class RecordingDisplay : public SegmentDisplay {
 public:
  void SetLit(SegmentId id, bool lit) override;
  void SetDigitShown(int pos, bool shown) override;
  void SetDigitGlyph(int pos, int glyph) override;

  bool IsLit(SegmentId id) const { return screen_.Lit(id); }
  bool DigitShown(int pos) const { return screen_.digitShown[pos]; }
  int DigitGlyph(int pos) const { return screen_.digitGlyph[pos]; }
  std::string Readout() const { return screen_.Readout(); }
  int LitCount() const;
  // Everything as this view was told it.
  const Screen& Seen() const { return screen_; }

 private:
  Screen screen_;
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

// Sound sink that only remembers what it was asked.
class RecordingSound : public SoundSink {
 public:
  void Play(Sample s) override { events.push_back(SampleName(s)); }
  void StopAll() override { events.push_back("silence"); }
  std::vector<std::string> events;
};

class RecordingLooks : public ConsoleLooks {
 public:
  void ShowJumpButton(bool shown) override { jumpShown = shown; }
  void ShowStartButton(bool shown) override { startShown = shown; }
  void SetPowerLook(bool on) override { powerOn = on; }
  void SetGameLook(int mode) override { gameLook = mode; }
  bool jumpShown = true;
  bool startShown = true;
  bool powerOn = false;
  int gameLook = 1;
};

// The engine's routines and fields for tests that must set up a state the
// inputs cannot reach in reasonable time (a rubber on a chosen cell, the
// man on a ladder foot, the 176th tick). Everything else goes through the
// public inputs and the read-only view.
class EngineTestSeam {
 public:
  explicit EngineTestSeam(Engine& engine) : e_(engine) {}
  EngineFields& Fields() { return e_; }
  void Lit(SegmentId id, bool lit) { e_.Lit(id, lit); }
  void DigitShown(int pos, bool shown) { e_.DigitShown(pos, shown); }
  void DigitGlyph(int pos, int glyph) { e_.DigitGlyph(pos, glyph); }
  void MostraMan(bool lit) { e_.MostraMan(lit); }
  void MostraTuttoMan(bool lit) { e_.MostraTuttoMan(lit); }
  void MostraTuttoRubber(bool lit) { e_.MostraTuttoRubber(lit); }
  void MostraTuttoMonkey(bool lit) { e_.MostraTuttoMonkey(lit); }
  void MostraTuttoWoman(bool lit) { e_.MostraTuttoWoman(lit); }
  void MostraTuttoBonus(bool lit) { e_.MostraTuttoBonus(lit); }
  void MostraTuttoBonusN(bool lit) { e_.MostraTuttoBonusN(lit); }
  void MostraTuttoLife(bool lit) { e_.MostraTuttoLife(lit); }
  void MostraTuttoScore(bool lit) { e_.MostraTuttoScore(lit); }
  void SpegniSchermo() { e_.SpegniSchermo(); }
  void BloccaTimers() { e_.BloccaTimers(); }
  void Suona(Sample s) { e_.Suona(s); }
  void Silenzio() { e_.Silenzio(); }
  void TrasformaScore(int& value) { e_.TrasformaScore(value); }
  void TrasformaScoreZeri(const int& value) { e_.TrasformaScoreZeri(value); }
  void MostraLife() { e_.MostraLife(); }
  void MostraBonusN() { e_.MostraBonusN(); }
  void PreparaSchermo() { e_.PreparaSchermo(); }
  void ProcMiss() { e_.ProcMiss(); }
  void TimerGameTimer() { e_.TimerGameTimer(); }
  void SetRubber(int col, int row, bool lit, RubberKind kind) { e_.SetRubber(col, row, lit, kind); }

 private:
  Engine& e_;
};

}  // namespace vinelark
