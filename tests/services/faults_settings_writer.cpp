// Writes ever larger hi-scores through the settings store until it is
// killed, telling the test on stdout how far it got:
//   ready        the store is open
//   s N          the write of N starts
//   d N          the write of N has returned
//   f N          the write of N was refused
// Lines go out with write(2), unbuffered, so a kill loses none that were
// printed before it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings_store.h"

namespace {

void Say(const char* what, long n) {
  char line[64];
  const int len =
      n < 0 ? std::snprintf(line, sizeof line, "%s\n", what) : std::snprintf(line, sizeof line, "%s %ld\n", what, n);
  if (len > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(len)) != len) std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NAME FIRST\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const long first = std::stol(argv[2]);
  vinelark::QtSettingsStore store;
  Say("ready", -1);
  // Bounded so that a writer nobody kills still ends.
  for (long n = first; n < first + 100000; ++n) {
    Say("s", n);
    store.WriteInteger(name, static_cast<int>(n));
    Say(store.WriteFailed() ? "f" : "d", n);
  }
  return 0;
}
