// What keeping the undo costs a save: F5 into an empty slot against F5
// over a full one (which reads the old state first), and the undo itself,
// on the program's own time travel (offscreen), the median of 50 each.
// Usage: perf_save_probe
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "program.h"
#include "program_rig.h"
#include "time_travel.h"

namespace {

double MedianMs(const std::function<void()>& before, const std::function<void()>& timed) {
  std::vector<qint64> ns;
  for (int i = 0; i < 50; ++i) {
    before();
    QElapsedTimer t;
    t.start();
    timed();
    ns.push_back(t.nsecsElapsed());
  }
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2] / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vinelark;
  QApplication app(argc, argv);
  ConfigFolder config;
  ProgramRig rig([](Program::Desktop& d) {
    d.trace = nullptr;
    d.timeTravel.message = [](const QString&, const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
  });
  TimeTravel& travel = rig.program->Travel();
  auto nothing = [] {};
  const double empty = MedianMs([&] { travel.UndoSave(); }, [&] { travel.SaveState(2); });
  travel.SaveState(1);
  const double full = MedianMs(nothing, [&] { travel.SaveState(1); });
  const double undo = MedianMs([&] { travel.SaveState(1); }, [&] { travel.UndoSave(); });
  std::printf("save into an empty slot %.3f ms, over a full slot %.3f ms, undo %.3f ms (median of 50)\n", empty, full,
              undo);
  return 0;
}
