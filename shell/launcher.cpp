// The command users run: starts the simulator from the folder of its
// samples and read-me; the folder the user was in goes along for the files
// named on the command line, whole (any byte a name may hold), or empty
// when it is gone, so that a relative name is refused, not taken from
// there. A small program rather than a shell script: no shell, no
// readlink, no dirname to start before the simulator (about 5 ms).
// Plain C calls only, so it needs no C++ library at run time.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Where this program lies, links resolved, and the simulator and its
// folder from there (relative paths set at build time).
const char* const kToAppDir = VINELARK_LAUNCHER_TO_APPDIR;
const char* const kToProgram = VINELARK_LAUNCHER_TO_PROGRAM;

int Fail(const char* what, const char* path) {
  fprintf(stderr, "vinelark: %s %s: %s\n", what, path, strerror(errno));
  return 127;
}

}  // namespace

int main(int, char** argv) {
  static char here[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", here, sizeof here - 1);
  if (length <= 0) return Fail("cannot tell where it lies:", "/proc/self/exe");
  here[length] = '\0';
  char* slash = strrchr(here, '/');
  if (slash != nullptr) *slash = '\0';

  static char start[PATH_MAX];
  setenv("VINELARK_START_DIR", getcwd(start, sizeof start) != nullptr ? start : "", 1);

  static char folder[PATH_MAX];
  static char program[PATH_MAX];
  if (snprintf(folder, sizeof folder, "%s/%s", here, kToAppDir) >= static_cast<int>(sizeof folder) ||
      snprintf(program, sizeof program, "%s/%s", here, kToProgram) >= static_cast<int>(sizeof program)) {
    errno = ENAMETOOLONG;
    return Fail("cannot start from", here);
  }
  if (chdir(folder) != 0) return Fail("cannot go to", folder);
  execv(program, argv);
  return Fail("cannot start", program);
}
