// What time travel costs an hour into a game: the test bot plays on a
// stepped clock, and at 1, 10 and 60 minutes a rewind step (restoring the
// moment before and replaying up to a second) and a state load (read, check
// and replay of the whole game at full speed) are timed; then the memory
// of the hour's recording with its moments. Given a folder, it also writes
// the three states there (state-1min.txt, ...), for the web page's figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resident_memory.h"
#include "state_file.h"
#include "timeline_rig.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  using namespace vinelark;
  const std::string folder = argc > 1 ? argv[1] : "";
  using Clock = std::chrono::steady_clock;
  const long before = ResidentKb();
  testing::TimelineRig rig(20261230);
  rig.StartGame(1);
  for (const int minutes : {1, 10, 60}) {
    rig.Play(minutes * 60'000 - rig.engine.Clock().Now());
    const int64_t from = rig.engine.Clock().Now();
    // Five seconds back in the steps a held Backspace takes (160 ms of the
    // game's time in a 16 ms frame), then back to now: nothing is dropped.
    std::vector<double> steps;
    for (int64_t back = 160; back <= 5'000; back += 160) {
      const auto t0 = Clock::now();
      rig.timeline.RewindTo(from - back);
      steps.push_back(Ms(Clock::now() - t0));
    }
    rig.timeline.RewindTo(from);
    rig.timeline.EndRewind();
    std::sort(steps.begin(), steps.end());

    StateInfo info;
    info.saved = "now";
    const std::string state = SealState(rig.run.Recording().ReplayText(StateComments(info), rig.engine.Clock().Now()));
    const auto t0 = Clock::now();
    ReplayScript script;
    std::string error;
    const bool ok = ReadState(state, script, info, error) && rig.timeline.Load(script, "load", error);
    const double load = Ms(Clock::now() - t0);
    if (!ok) {
      std::fprintf(stderr, "the state did not load: %s\n", error.c_str());
      return 1;
    }
    if (!folder.empty()) {
      const std::string path = folder + "/state-" + std::to_string(minutes) + "min.txt";
      std::ofstream out(path, std::ios::binary);
      if (!(out << state) || !out.flush()) {
        std::fprintf(stderr, "%s cannot be written\n", path.c_str());
        return 1;
      }
    }
    std::printf(
        "%2d min (%zu inputs, %zu draws): rewind step median %.3f ms, worst %.3f ms; state load %.1f ms "
        "(%zu kB file)\n",
        minutes, rig.run.Recording().Inputs().size(), rig.run.Recording().DrawCount(), steps[steps.size() / 2],
        steps.back(), load, state.size() / 1024);
  }
  const size_t recording = rig.run.Recording().Bytes();
  const size_t moments = rig.timeline.Bytes();
  std::printf("an hour's game: recording %.0f kB, %zu moments %.0f kB; resident memory +%ld kB\n", recording / 1024.0,
              rig.timeline.Kept().Count(), moments / 1024.0, ResidentKb() - before);
  return 0;
}
