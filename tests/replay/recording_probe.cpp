// What keeping a run costs: records a million inputs and as many draws the
// way the window does, and prints the bytes each takes (the recording's own
// count, and the growth of resident memory).
#include <cstdio>
#include <fstream>
#include <string>

#include "recorder.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main() {
  using namespace vinelark;
  constexpr int kCount = 1'000'000;
  GameRecording recording;
  const long before = ResidentKb();
  for (int i = 0; i < kCount; ++i) {
    recording.Took({i % 2 ? Input::Kind::KeyUp : Input::Kind::KeyDown, Key::Left}, i * 7);
    recording.Drew(i % 9);
  }
  const long after = ResidentKb();
  std::printf("%d inputs and %d draws kept: %zu bytes held (%.1f per input with its draw), resident memory +%ld kB\n",
              kCount, kCount, recording.Bytes(), static_cast<double>(recording.Bytes()) / kCount, after - before);
  return 0;
}
