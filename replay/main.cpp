// vinelark-replay FILE: replays a recorded game headless and prints the
// trace of everything the game did to the outside; with --video, makes a
// video of it instead.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fd_output.h"
#include "replay_file.h"
#include "replay_run.h"
#include "video_command.h"

namespace {

constexpr char kUsage[] =
    "usage: vinelark-replay FILE\n"
    "       vinelark-replay FILE --video OUT.webm|OUT.mp4|OUT.gif [--size 1|2|3]\n"
    "                            [--unlit off|faint|visible]\n"
    "Replays the recorded game in FILE with the game's rules, without a window or\n"
    "sound, and prints the trace of what it did: segments, sounds, settings.\n"
    "With --video, makes a video of the game with its sound instead: WebM (VP9 and\n"
    "Opus), MP4 (H.264 and AAC) or GIF (no sound), the unit at 1x, 2x or 3x its\n"
    "size (1 at first), its dark segments not shown, faint or visible (off at first).\n"
    "Exit status 0 when the whole file was replayed (or the reader of the trace\n"
    "took what it wanted and went away), 2 otherwise (1 when the output could not\n"
    "be written). FILE must be a regular file.\n";

}  // namespace

int main(int argc, char** argv) {
  // A file named like the option is still read as ./--help.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // A single argument is always the file, whatever it looks like.
  if (argc > 2) return vinelark::VideoCommand(std::vector<std::string>(argv + 1, argv + argc), kUsage);
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  vinelark::ReplayScript script;
  std::string error;
  if (!vinelark::ReadReplayFile(argv[1], script, error)) {
    std::cerr << "vinelark-replay: " << error << "\n";
    return 2;
  }
  // A reader that goes away (| head) fails a write instead of killing us
  // mid-line; what it took is all it wanted, and we end quietly.
  std::signal(SIGPIPE, SIG_IGN);
  // Written straight to the descriptor, which says why a write failed.
  vinelark::FdOutput output(STDOUT_FILENO, true);
  std::ostream out(&output);
  const int status = vinelark::RunReplay(std::move(script), out, std::cerr);
  out.flush();
  if (output.Error() == EPIPE) return 0;
  if (output.Error() != 0) {
    std::cerr << "vinelark-replay: cannot write the trace: " << std::strerror(output.Error()) << "\n";
    return 1;
  }
  return status;
}
