// The play actions of tests/play/play_actions.txt, read and run against an
// edition's shell: each shell's leg says how it does an action, the runner
// steps the wall clock to each action's millisecond as an event loop would
// wake, and gathers what the edition made.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "replay_codec.h"

namespace vinelark::testing {

struct PlayStep {
  int64_t at = 0;
  std::string action;
  std::string argument;
  Input input;  // for "input"
};

// The script's steps; false with the line and the reason when it is bad.
inline bool ReadPlayScript(const std::string& path, std::vector<PlayStep>& steps, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    PlayStep step;
    words >> step.at >> step.action;
    std::getline(words >> std::ws, step.argument);
    if (step.action == "input") {
      // Worded as a recorded game words it: its one codec reads it.
      ReplayScript script;
      std::string why;
      if (!ParseReplay("0 " + step.argument + "\n", script, why) || script.inputs.size() != 1) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
      }
      step.input = script.inputs[0].input;
    }
    steps.push_back(step);
  }
  return true;
}

// What an edition made of the script.
struct PlayOutcome {
  std::string trace;
  std::string state;      // the state saved
  std::string savedGame;  // the game saved, its date line as given
  std::string kept;       // the game kept at exit
  int64_t gameMs = 0;     // the user's game's time at the end
  Screen screen;          // and its picture
};

// One edition's way of doing each action, at the wall clock's now.
class PlayLeg {
 public:
  virtual ~PlayLeg() = default;
  // The wall clock moves to ms and the edition's timer wakes.
  virtual void WakeAt(int64_t ms) = 0;
  virtual void Do(const PlayStep& step) = 0;
  virtual PlayOutcome Outcome() = 0;
};

// Runs the steps, waking at most every 100 ms as an event loop would.
inline PlayOutcome RunPlayScript(const std::vector<PlayStep>& steps, PlayLeg& leg) {
  int64_t now = 0;
  for (const PlayStep& step : steps) {
    while (now < step.at) {
      now = std::min(step.at, now + 100);
      leg.WakeAt(now);
    }
    leg.Do(step);
  }
  return leg.Outcome();
}

inline std::string PlayScriptPath() { return std::string(VINELARK_PLAY_DIR) + "/play_actions.txt"; }
inline std::string RecordedGamePath(const std::string& name) {
  return std::string(VINELARK_RECORDINGS_DIR) + "/" + name;
}

// The date every leg saves with, and the program line of a saved game.
inline constexpr char kScriptDate[] = "2026-12-30 12:00";
inline constexpr char kScriptIsoDate[] = "2026-12-30T12:00:00";

}  // namespace vinelark::testing
