// What keeping a run costs: records a million inputs and as many draws the
// way the window does, and prints the bytes each takes (the recording's own
// count, and the growth of resident memory).
#include <cstdio>
#include <string>

#include "recorder.h"
#include "resident_memory.h"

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
