// Headless demo: powers the unit on, starts game A and plays one climb on
// the real clock, printing what is lit whenever it changes. The man stands
// still at the start, so the climb ends when a rubber reaches him or the
// time runs out.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine.h"
#include "headless.h"

using namespace vinelark;

namespace {

std::string LitList(const RecordingDisplay& display) {
  std::string out;
  for (SegmentId id = 0; id < kSegmentCount; ++id) {
    if (display.IsLit(id)) {
      out += ' ';
      out += SegmentName(id);
    }
  }
  return out;
}

}  // namespace

int main() {
  RecordingDisplay display;
  VirtualClock clock;
  MemorySettings settings;
  TimeOfDayRandom random;
  Engine engine(display, clock, settings, random);
  clock.SetTickHandler([&](TimerId id) { engine.OnTimer(id); });

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  };

  engine.Puls_GameOnClick();
  engine.Puls_StartMouseDown();
  engine.Puls_StartMouseUp();

  std::string last;
  bool climbing = false;
  while (elapsed() < 80'000) {
    clock.AdvanceTo(elapsed());
    std::string now = display.Readout();
    now.insert(now.begin(), '[');
    now += ']';
    now += LitList(display);
    if (now != last) {
      std::printf("%7.2f s %s\n", static_cast<double>(clock.Now()) / 1000.0, now.c_str());
      std::fflush(stdout);
      last = now;
    }
    if (clock.Enabled(TimerId::TimerGame)) climbing = true;
    if (climbing && clock.Enabled(TimerId::TimerMiss)) {
      std::printf("The climb is over: the miss scene begins.\n");
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}
