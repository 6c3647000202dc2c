/*
 * Runs the replay program's video job from arguments to exit status. The arguments are parsed, the
 * recorded game is read, and the video is made while a bar on standard error follows it. A step
 * that fails puts its reason on standard error and ends the run; success prints one summary line
 * on standard output.
 */
#include "video_command.h"

#include <cstdio>
#include <iostream>

#include "progress_line.h"
#include "quoted_name.h"
#include "replay_file.h"
#include "replay_video.h"
#include "video_options.h"

namespace vinelark {
namespace {

// Minutes, then seconds padded to two digits: 65400 ms gives 1 and a rest of 5400, under 10000, so
// "1:05.4".
std::string GameLength(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", (ms % 60000) / 1000.0);
  return std::to_string(ms / 60000) + ":" + (ms % 60000 < 10000 ? "0" : "") + text;
}

}  // namespace

int VideoCommand(const std::vector<std::string>& args, const char* usage) {
  VideoRequest request;
  std::string error;
  if (!ParseVideoArguments(args, request, error)) {
    std::cerr << usage << "vinelark-replay: " << error << "\n";
    return 2;
  }
  ReplayScript script;
  if (!ReadReplayFile(request.replay, script, error)) {
    std::cerr << "vinelark-replay: " << error << "\n";
    return 2;
  }
  VideoJob job;
  job.output = request.output;
  job.format = request.format;
  job.size = request.size;
  job.unlit = request.unlit;
  ProgressLine bar(std::cerr, ProgressLine::ErrorIsTerminal());
  VideoMade made;
  // The callback returns true every time, so the bar never cancels the job.
  const VideoOutcome outcome = MakeReplayVideo(
      script, job,
      [&](double done) {
        bar.Show(done);
        return true;
      },
      made, error);
  // Cleared before either message below, so that neither lands on the bar's line.
  bar.Clear();
  if (outcome != VideoOutcome::Made) {
    std::cerr << "vinelark-replay: " << error << "\n";
    return outcome == VideoOutcome::BadGame ? 2 : 1;
  }
  const double seconds = bar.Elapsed();
  char speed[64];
  // Game seconds over seconds spent: 120000 ms made in 4 s is 30x. No time elapsed prints 0x
  // instead of dividing by zero.
  std::snprintf(speed, sizeof speed, "in %.1f s, %.0fx real time", seconds,
                seconds > 0 ? made.gameMs / 1000.0 / seconds : 0.0);
  std::cout << "vinelark-replay: wrote " << QuotedName(job.output) << ": " << GameLength(made.gameMs) << " of game, "
            << made.width << "x" << made.height << ", " << FormatDescription(job.format) << ", " << speed << "\n";
  return 0;
}

}  // namespace vinelark
