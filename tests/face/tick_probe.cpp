// The period of the game tick as the real window's clock delivers it: a
// game A climb runs on the window's own QTimer clock while the man waits
// on a ladder, and every game tick is timestamped on arrival.
// Usage: face_tick_probe [seconds] [tolerance-ms]
// With a tolerance, the exit status is 1 when the mean period is off by more.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Unit1.h"
#include "headless.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPeriodMs = 300.0;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const double tolerance = argc > 2 ? std::atof(argv[2]) : -1.0;

  vinelark::MemorySettings settings;
  vinelark::TForm1 form(&settings);
  form.setWindowTitle(QStringLiteral("Vinelark tick probe"));
  form.show();
  form.move(100, 100);
  vinelark::Engine& engine = form.engine();

  bool measuring = false;
  bool missed = false;
  std::vector<Clock::time_point> stamps;
  form.clock().SetTickHandler([&](vinelark::TimerId id) {
    if (id == vinelark::TimerId::TimerGame && measuring) {
      stamps.push_back(Clock::now());
      // The time bar would run out after about a minute; winding the tick
      // count back (keeping its parity) holds the climb at its start.
      if (engine.TickCount > 40) engine.TickCount -= 20;
    }
    if (id == vinelark::TimerId::TimerMiss) missed = true;
    engine.OnTimer(id);
  });

  engine.Puls_GameOnClick();
  engine.Puls_StartMouseDown();
  engine.Puls_StartMouseUp();

  // Poll until the start scene has set up the climb, then move the man to
  // a ladder foot, where no rubber reaches him.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (engine.GameState != 1 || !form.clock().Enabled(vinelark::TimerId::TimerGame)) return;
    poll.stop();
    engine.MostraMan(false);
    engine.ManCol = 10;
    engine.ManRow = 2;
    engine.MostraMan(true);
    measuring = true;
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  });
  poll.start();
  QTimer::singleShot((seconds + 30) * 1000, &app, [&] {
    std::fprintf(stderr, "the climb never started\n");
    app.exit(2);
  });
  const int status = app.exec();
  if (status != 0) return status;
  if (missed) {
    std::fprintf(stderr, "a miss scene ran: the man was not safe\n");
    return 2;
  }
  if (stamps.size() < 3) {
    std::fprintf(stderr, "only %zu game ticks\n", stamps.size());
    return 2;
  }

  std::vector<double> gaps;
  for (size_t i = 1; i < stamps.size(); ++i)
    gaps.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
  double sum = 0;
  for (double g : gaps) sum += g;
  const double mean = sum / static_cast<double>(gaps.size());
  double squares = 0;
  for (double g : gaps) squares += (g - mean) * (g - mean);
  const double stddev = std::sqrt(squares / static_cast<double>(gaps.size()));
  const auto [lo, hi] = std::minmax_element(gaps.begin(), gaps.end());
  std::printf("game tick over %zu intervals: mean %.3f ms, min %.3f ms, max %.3f ms, stddev %.3f ms\n",
              gaps.size(), mean, *lo, *hi, stddev);
  if (tolerance >= 0 && std::fabs(mean - kPeriodMs) > tolerance) {
    std::printf("mean is off %.0f ms by more than %.1f ms\n", kPeriodMs, tolerance);
    return 1;
  }
  return 0;
}
