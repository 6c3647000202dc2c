// vinelark-replay FILE: replays a recorded game headless and prints the
// trace of everything the game did to the outside.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>

#include "replay_codec.h"
#include "replay_run.h"

namespace {

constexpr char kUsage[] =
    "usage: vinelark-replay FILE\n"
    "Replays the recorded game in FILE with the game's rules, without a window or\n"
    "sound, and prints the trace of what it did: segments, sounds, settings.\n"
    "Exit status 0 when the whole file was replayed, 2 otherwise.\n";

}  // namespace

int main(int argc, char** argv) {
  // A file named like the option is still read as ./--help.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 2) {
    std::cerr << kUsage;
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
