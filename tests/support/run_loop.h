// The event loop run by hand, on conditions (a bound only guards a hang).
// QTest::qWait sleeps 10 ms between its rounds, which would hold back the
// pads' poll timer and the key repeat, and on a busy machine may end
// without running a timer that fell due; RunFor(ms) ends on a timer of its
// own, so every timer due sooner, and every event posted before it, has run.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace vinelark {

inline void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

inline bool RunUntil(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= ms) return false;
    RunFor(1);
  }
  return true;
}

}  // namespace vinelark
