// The play script through the play core alone, headless, as the page's
// test compares it: play_script_probe MADE_BY OUT_DIR writes the trace,
// the state, the saved game and the game kept at exit into OUT_DIR.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "play_core_leg.h"
#include "play_script.h"

using namespace vinelark::testing;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: play_script_probe MADE_BY OUT_DIR\n";
    return 2;
  }
  std::vector<PlayStep> steps;
  std::string error;
  if (!ReadPlayScript(PlayScriptPath(), steps, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  // The seed every leg draws from.
  CoreLeg leg(20261230, argv[1]);
  const PlayOutcome out = RunPlayScript(steps, leg);
  if (!leg.AllTook()) {
    std::cerr << "an action was refused: " << leg.Errors() << "\n";
    return 1;
  }
  const std::string dir = argv[2];
  for (const auto& [name, text] : {std::pair{"trace", &out.trace}, std::pair{"state", &out.state},
                                   std::pair{"saved", &out.savedGame}, std::pair{"kept", &out.kept}}) {
    std::ofstream(dir + "/" + name + ".txt", std::ios::binary) << *text;
  }
  std::ofstream(dir + "/game_ms.txt") << out.gameMs << "\n";
  return 0;
}
