// A whole engine on the virtual clock, with a recording display, an
// in-memory settings store, a recorded sound sink and a scripted random
// source.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "headless.h"

namespace vinelark::testing {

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

// The readout of a score in units, as the plain readout draws it.
inline std::string ScoreText(int units) {
  std::string digits = units == 0 ? "0" : std::to_string(units) + "0";
  return std::string(5 - digits.size(), ' ') + digits;
}

struct Rig {
  RecordingDisplay display;
  VirtualClock clock;
  MemorySettings settings;
  ScriptedRandom random;
  RecordingSound sound;
  RecordingLooks looks;
  Engine engine{display, clock, settings, random};

  Rig() {
    clock.SetTickHandler([this](TimerId id) { engine.OnTimer(id); });
    engine.SoundOn = true;
    engine.SetSoundSink(&sound);
    engine.SetLooks(&looks);
  }

  bool Lit(SegmentId id) const { return display.IsLit(id); }
  bool ManAt(int col, int row) const {
    return engine.ManCol == col && engine.ManRow == row && display.IsLit(ManSeg(col, row));
  }
  // Number of lit man cells.
  int ManCellsLit() const {
    int n = 0;
    for (int i = 0; i < kManCellCount; ++i) n += display.IsLit(kFirstMan + i) ? 1 : 0;
    return n;
  }
  int RubbersLit() const {
    int n = 0;
    for (int i = 0; i < kRubberCellCount; ++i) n += display.IsLit(kFirstRubber + i) ? 1 : 0;
    return n;
  }
  void At(int64_t t) { clock.AdvanceTo(t); }
  void Wait(int64_t ms) { clock.Advance(ms); }
  void Press(Key k) {
    engine.FormKeyDown(k);
    engine.FormKeyUp(k);
  }
  // The man placed by hand, as a move would leave him.
  void PlaceMan(int col, int row) {
    engine.MostraMan(false);
    engine.ManCol = col;
    engine.ManRow = row;
    engine.MostraMan(true);
  }
  // Power on, start game `mode` and run the start sequence to the first
  // climb (4.37 s after the release).
  void StartGame(int mode = 1) {
    if (engine.GameState == 0) engine.Puls_GameOnClick();
    if (engine.GameMode != mode) engine.Puls_GameMouseDown();
    engine.Puls_StartMouseDown();
    engine.Puls_StartMouseUp();
    Wait(4370);
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : sound.events) n += e == event ? 1 : 0;
    return n;
  }
};

}  // namespace vinelark::testing
