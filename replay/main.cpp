// vinelark-replay FILE: replays a recorded game headless and prints the
// trace of everything the game did to the outside.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

#include "fd_output.h"
#include "quoted_name.h"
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
  const std::string name = vinelark::QuotedName(argv[1]);
  // A folder opens like a file and reads as nothing: say so instead.
  std::error_code ec;
  if (std::filesystem::is_directory(argv[1], ec)) {
    std::cerr << "vinelark-replay: " << name << " is a folder, not a replay file\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "vinelark-replay: cannot read " << name << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  vinelark::ReplayScript script;
  std::string error;
  if (!vinelark::ParseReplay(in, script, error)) {
    std::cerr << "vinelark-replay: " << name << ": " << error << "\n";
    return 2;
  }
  // Written straight to the descriptor, which says why a write failed.
  vinelark::FdOutput output(STDOUT_FILENO, true);
  std::ostream out(&output);
  const int status = vinelark::RunReplay(std::move(script), out, std::cerr);
  out.flush();
  if (output.Error() != 0) {
    std::cerr << "vinelark-replay: cannot write the trace: " << std::strerror(output.Error()) << "\n";
    return 1;
  }
  return status;
}
