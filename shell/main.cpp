// The program's entry point: reads the command line, makes the program and
// runs its event loop. What the program is made of, and in what order, is
// in program.h.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "program.h"
#include "quit_signals.h"
#include "shown_name.h"
#include "sound_player.h"
#include "trace_file.h"

namespace {

// The unit is placed and dragged by its window position, which Wayland does
// not let a client set: run on XWayland where there is one, unless the user
// chose a platform.
void PreferX11UnderWayland() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return;
  if (std::getenv("WAYLAND_DISPLAY") != nullptr && std::getenv("DISPLAY") != nullptr) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
}

// Qt's X11 backing store, before painting over a rectangle it last sent
// through shared memory, waits for the X server (a round trip). The LCD
// repaints the same few small segments at every tick, so each tick would
// wake the program twice; through the socket those rectangles go as fast
// and nothing waits. The user's own setting stands.
void PaintWithoutSharedMemory() {
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
    qputenv("QT_XCB_NO_MITSHM", "1");
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vinelark;
  const CommandLine options = ReadCommandLine(argc, argv);
  PreferX11UnderWayland();
  PaintWithoutSharedMemory();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vinelark"));
  // The title goes on the main window itself: as the application's display
  // name X11 would append it to every other window's caption too.
  QApplication::setQuitOnLastWindowClosed(false);

  TraceFile traceFile;
  Program::Desktop desktop;
  if (!options.traceFile.isEmpty()) {
    if (QString reason; !traceFile.Open(options.traceFile, reason)) {
      std::fprintf(stderr, "vinelark: cannot write the trace to %s: %s\n", qPrintable(QuotedName(options.traceFile)),
                   qPrintable(reason));
      return 1;
    }
    desktop.trace = traceFile.Stream();
    desktop.endTrace = [&traceFile] { traceFile.Finish(); };
  }
  desktop.continueLast = options.continueLast;
  Program program(options.playFile, desktop);
  // As Exit, though a dialog be open: every event loop ends.
  QuitSignals quitSignals(
      [&program] {
        program.Sound().StopAll();
        QCoreApplication::exit(0);
      },
      [&program] { program.Travel().AtExit(); });
  const int status = program.Exec();
  // A trace cut short is a failed run, though the game itself went on.
  return traceFile.Finish() ? status : 1;
}
