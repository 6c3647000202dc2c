// How long a change of the unit's size takes, with a full repaint, on the
// offscreen platform: a figure for scripts/perf/zoom_change.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "window_rig.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  vinelark::WindowRig rig;
  rig.form->show();
  rig.form->move(0, 0);
  if (!QTest::qWaitForWindowExposed(rig.form.get())) return 1;
  qint64 worst = 0;
  for (const double zoom : {1.5, 2.0, 3.0, 1.0, 3.0, 1.5, 1.0}) {
    QElapsedTimer timer;
    timer.start();
    rig.form->SetZoom(zoom);
    rig.form->repaint();
    const qint64 ms = timer.elapsed();
    std::printf("size %.1f: changed and painted in %lld ms\n", zoom, static_cast<long long>(ms));
    worst = std::max(worst, ms);
  }
  std::printf("worst size change: %lld ms\n", static_cast<long long>(worst));
  return 0;
}
