// Figures of the gamepad service for scripts/perf/gamepad.sh, on the
// offscreen platform:
//   gamepad_probe idle SECONDS    wake-ups per second with no pad, first of
//                                 the bare event loop, then with the service
//   gamepad_probe latency PRESSES press-to-signal time of a virtual pad's A
// With a limit as third argument the status is 1 when the figure (wake-ups
// per second with the service, or the slowest press in ms) is above it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gamepad.h"
#include "virtual_pad.h"

namespace {

using vinelark::Gamepad;
using vinelark::Key;
using Clock = std::chrono::steady_clock;

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Times any thread of this process gave up the processor to wait: each is
// one wake-up later.
long VoluntarySwitches() {
  long total = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tasks.filePath(task) + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("voluntary_ctxt_switches:")) total += line.mid(24).trimmed().toLong();
    }
  }
  return total;
}

double WakeupsPerSecond(int seconds) {
  const long before = VoluntarySwitches();
  QElapsedTimer clock;
  clock.start();
  RunFor(seconds * 1000);
  const long after = VoluntarySwitches();
  return static_cast<double>(after - before) * 1000.0 / static_cast<double>(clock.elapsed());
}

int Idle(int seconds, double limit) {
  const double bare = WakeupsPerSecond(seconds);
  Gamepad gamepad(Gamepad::DesktopTiming(), QString());
  if (!gamepad.Available()) {
    std::printf("SDL's game controller subsystem did not start\n");
    return 1;
  }
  RunFor(100);  // past the start-up
  std::printf("hot-plug from %s\n", gamepad.Watching() ? "the watched device folder"
                                                       : "a look every two seconds (no device folder to watch)");
  const int pollsBefore = gamepad.PollWakeups();
  const double withPad = WakeupsPerSecond(seconds);
  const double polls = static_cast<double>(gamepad.PollWakeups() - pollsBefore) / seconds;
  std::printf(
      "no pad, %d s each: bare event loop %.2f wake-ups/s; with the gamepad service %.2f wake-ups/s "
      "(its poll timer %.2f/s, %d pads open)\n",
      seconds, bare, withPad, polls, static_cast<int>(gamepad.PadNames().size()));
  return limit > 0 && withPad > limit ? 1 : 0;
}

int Latency(int presses, double limit) {
  // A virtual pad is in no device folder: SDL's own slow look finds it.
  Gamepad::Timing timing = Gamepad::DesktopTiming();
  timing.devicesFolder.clear();
  Gamepad gamepad(timing, QString());
  vinelark::VirtualPad pad("Probe Pad");
  if (!gamepad.Available() || !pad.Plugged()) {
    std::printf("no virtual pad: %s\n", SDL_GetError());
    return 1;
  }
  QElapsedTimer waited;
  waited.start();
  while (gamepad.PadNames().isEmpty() && waited.elapsed() < 3000) RunFor(10);
  std::printf("pad taken up %lld ms after plugging in (hot-plug poll every %d ms)\n",
              static_cast<long long>(waited.elapsed()), Gamepad::Timing().idlePollMs);
  std::printf("one pad open, untouched: %.1f wake-ups/s\n", WakeupsPerSecond(2));

  Clock::time_point pressed;
  std::vector<double> ms;
  bool heard = false;
  QObject::connect(&gamepad, &Gamepad::keyDown, [&](Key key) {
    if (key != Key::Ctrl || heard) return;
    heard = true;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
  });
  for (int i = 0; i < presses; ++i) {
    // Presses land anywhere in the poll period.
    RunFor(static_cast<int>(QRandomGenerator::global()->bounded(5, 25)));
    heard = false;
    pressed = Clock::now();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    QElapsedTimer clock;
    clock.start();
    while (!heard && clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    RunFor(15);
  }
  if (ms.size() != static_cast<size_t>(presses)) {
    std::printf("only %zu of %d presses arrived\n", ms.size(), presses);
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf(
      "press to key-down, %d presses: min %.2f ms, median %.2f ms, mean %.2f ms, "
      "99th %.2f ms, max %.2f ms\n",
      presses, ms.front(), ms[ms.size() / 2], sum / static_cast<double>(ms.size()), ms[ms.size() * 99 / 100],
      ms.back());
  return limit > 0 && ms.back() > limit ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  vinelark::SeeOnlyVirtualPads();
  if (argc < 3) {
    std::fprintf(stderr, "usage: gamepad_probe idle SECONDS | latency PRESSES [limit]\n");
    return 2;
  }
  const QByteArray mode = argv[1];
  const int count = std::max(1, std::atoi(argv[2]));
  const double limit = argc > 3 ? std::atof(argv[3]) : 0.0;
  if (mode == "idle") return Idle(count, limit);
  if (mode == "latency") return Latency(count, limit);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
