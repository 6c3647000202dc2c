// The program's signal handling alone: "ready" once it waits in its event
// loop, "quitting" when a signal reached the loop, "ended" after it.
// `quit_probe exits` quits there; `quit_probe stalls` never gets out of
// its quitting, as an exit held up by a slow disk would not.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstring>

#include "quit_signals.h"

namespace {

void Say(const char* line) { [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line, std::strlen(line)); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool stalls = argc > 1 && std::strcmp(argv[1], "stalls") == 0;
  vinelark::QuitSignals handling(
      [stalls] {
        Say("quitting\n");
        if (stalls) {
          for (;;) ::pause();
        }
        QCoreApplication::exit(0);
      },
      {});
  QTimer::singleShot(0, [] { Say("ready\n"); });
  const int status = QCoreApplication::exec();
  Say("ended\n");
  return status;
}
