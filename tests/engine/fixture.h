// A whole engine on the virtual clock, with a recording display, an
// in-memory settings store, a recorded sound sink and a scripted random
// source.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "test_doubles.h"

namespace vinelark::testing {

// The readout of a score in units, as the plain readout draws it.
inline std::string ScoreText(int units) {
  std::string digits = units == 0 ? "0" : std::to_string(units) + "0";
  return std::string(5 - digits.size(), ' ') + digits;
}

struct Rig {
  RecordingDisplay display;
  ScriptSettings settings;
  ScriptRandom random{{}, 1};  // draws past the script yield 1
  RecordingSound sound;
  RecordingLooks looks;
  Engine engine{settings, random, sound};
  GameClock& clock = engine.Clock();
  EngineTestSeam seam{engine};
  EngineFields& state = seam.Fields();

  Rig() {
    engine.SetSoundOn(true);
    engine.AttachDisplay(display);
    engine.AttachLooks(looks);
  }

  bool Lit(SegmentId id) const { return display.IsLit(id); }
  bool ManAt(int col, int row) const {
    return state.ManCol == col && state.ManRow == row && display.IsLit(ManSeg(col, row));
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
    seam.MostraMan(false);
    state.ManCol = col;
    state.ManRow = row;
    seam.MostraMan(true);
  }
  // Power on, start game `mode` and run the start sequence to the first
  // climb (4.37 s after the release).
  void StartGame(int mode = 1) {
    if (state.GameState == GameState::Off) engine.Puls_GameOnClick();
    if (state.GameMode != mode) engine.Puls_GameMouseDown();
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
