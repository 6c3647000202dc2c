// Waiting in pad tests: the event loop run by hand. QTest::qWait sleeps
// 10 ms between its rounds, which would hold back the pads' poll timer and
// the key repeat.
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

inline bool RunUntil(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= ms) return false;
    RunFor(1);
  }
  return true;
}

}  // namespace vinelark
