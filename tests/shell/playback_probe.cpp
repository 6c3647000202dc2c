// The window's playback of a big file, on the program's own keeper and
// window (offscreen): a 5 ms timer on the window's event loop stamps every
// turn of it, and the longest gap between two stamps is the longest time
// the window could not answer. The file is asked for as "Play back a
// game..." does; the probe waits until the playback runs or is refused, a
// second more, and prints the longest gap and the peak memory (VmHWM).
// Usage: perf_playback_probe FILE
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Unit1.h"
#include "keeper.h"
#include "program.h"
#include "program_rig.h"

namespace {

long PeakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vinelark;
  if (argc != 2) {
    std::fprintf(stderr, "usage: perf_playback_probe FILE\n");
    return 2;
  }
  QApplication app(argc, argv);
  ConfigFolder config;
  std::string said;
  // On the real wall clock, without a trace.
  ProgramRig rig([&said](Program::Desktop& d) {
    d.now = {};
    d.trace = nullptr;
    d.keeper.message = [&said](const QString&, const QString& text) { said = text.toStdString(); };
  });
  Program& program = *rig.program;
  // The start-up dialog refuses to close before PLAY, and Qt's quit closes
  // every window first: shown, it would keep the probe running for good.
  program.Splash().hide();
  program.Form().show();
  GameKeeper& keeper = program.Keeper();

  QElapsedTimer since;
  since.start();
  qint64 last = 0, longest = 0;
  QTimer stamp;
  QObject::connect(&stamp, &QTimer::timeout, [&] {
    const qint64 now = since.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  stamp.start(5);
  qint64 settled = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (settled < 0 && (keeper.PlayingBack() || !said.empty())) settled = since.elapsed();
    if (settled >= 0 && since.elapsed() > settled + 1000) app.quit();
  });
  watch.start(20);
  QTimer::singleShot(100, [&] {
    last = since.elapsed();
    keeper.PlayBack(QString::fromLocal8Bit(argv[1]));
  });
  app.exec();
  std::printf("longest unanswered %lld ms, peak %.0f MB, %s%s\n", static_cast<long long>(longest), PeakKb() / 1024.0,
              keeper.PlayingBack() ? "playing" : "refused: ", said.substr(0, 100).c_str());
  return 0;
}
