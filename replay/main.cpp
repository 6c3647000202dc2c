// vinelark-replay FILE: replays a recorded game headless and prints the
// trace of everything the game did to the outside.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <utility>

#include "replay_codec.h"
#include "replay_run.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vinelark-replay FILE\n";
    return 2;
  }
  // A folder opens like a file and reads as nothing: say so instead.
  std::error_code ec;
  if (std::filesystem::is_directory(argv[1], ec)) {
    std::cerr << "vinelark-replay: " << argv[1] << " is a folder, not a replay file\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "vinelark-replay: cannot read " << argv[1] << "\n";
    return 2;
  }
  vinelark::ReplayScript script;
  std::string error;
  if (!vinelark::ParseReplay(in, script, error)) {
    std::cerr << "vinelark-replay: " << argv[1] << ": " << error << "\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  return vinelark::RunReplay(std::move(script), std::cout, std::cerr);
}
