// The period of the game tick as the real window's clock delivers it: a
// game A climb runs on the window's wall clock while the man waits on a
// ladder, and every game tick is timestamped as it reaches the screen (the
// woman's call for help changes at every game tick).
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

#include "window_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPeriodMs = 300.0;

// Stamps every change of the woman's call.
class TickStamps : public vinelark::SegmentDisplay {
 public:
  void SetLit(vinelark::SegmentId id, bool) override {
    if (id == vinelark::WomanSeg(2) && measuring) stamps.push_back(Clock::now());
  }
  void SetDigitShown(int, bool) override {}
  void SetDigitGlyph(int, int) override {}
  bool measuring = false;
  std::vector<Clock::time_point> stamps;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vinelark;
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const double tolerance = argc > 2 ? std::atof(argv[2]) : -1.0;

  SeededRandom random(7);
  ScriptSettings settings;
  SilentSound sound;
  WallClock live;
  PlayCore core(settings, random, sound, nullptr, live.Now());
  live.Drive(core);
  Engine& engine = core.UserEngine();
  GameClock& clock = engine.Clock();
  EngineTestSeam seam(engine);
  TForm1 form(engine, [&live](const Input& input) { return live.Send(input); });
  form.setWindowTitle(QStringLiteral("Vinelark tick probe"));
  form.show();
  form.move(100, 100);
  TickStamps ticks;
  engine.AttachDisplay(ticks);

  live.Send({Input::Kind::Power});
  live.Send({Input::Kind::StartDown});
  live.Send({Input::Kind::StartUp});

  // Poll until the start scene has set up the climb, then move the man to
  // a ladder foot, where no rubber reaches him. The time bar would run out
  // after about a minute: winding the tick count back (keeping its parity)
  // holds the climb at its start.
  bool missed = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    EngineFields& f = seam.Fields();
    if (clock.Enabled(TimerId::TimerMiss)) missed = true;
    if (f.TickCount > 40) f.TickCount -= 20;
    if (ticks.measuring || f.GameState != GameState::GameA || !clock.Enabled(TimerId::TimerGame)) return;
    seam.MostraMan(false);
    f.ManCol = 10;
    f.ManRow = 2;
    seam.MostraMan(true);
    ticks.measuring = true;
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  });
  poll.start();
  QTimer::singleShot((seconds + 30) * 1000, &app, [&] {
    std::fprintf(stderr, "the climb never started\n");
    app.exit(2);
  });
  const int status = app.exec();
  if (status != 0) return status;
  const std::vector<Clock::time_point>& stamps = ticks.stamps;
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
  std::printf("game tick over %zu intervals: mean %.3f ms, min %.3f ms, max %.3f ms, stddev %.3f ms\n", gaps.size(),
              mean, *lo, *hi, stddev);
  // Drift against the ideal schedule from the first tick: at the 2000th
  // tick (ten minutes) when the run is that long, and at the last.
  auto drift = [&](size_t n) {
    const double ms = std::chrono::duration<double, std::milli>(stamps[n] - stamps[0]).count();
    std::printf("tick %zu came %+.3f ms from first tick + %zu x 300 ms\n", n, ms - static_cast<double>(n) * kPeriodMs,
                n);
  };
  if (gaps.size() > 2000) drift(2000);
  drift(gaps.size());
  if (tolerance >= 0 && std::fabs(mean - kPeriodMs) > tolerance) {
    std::printf("mean is off %.0f ms by more than %.1f ms\n", kPeriodMs, tolerance);
    return 1;
  }
  return 0;
}
