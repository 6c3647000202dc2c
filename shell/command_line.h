// The program's command line.
#pragma once

#include <QString>

namespace vinelark {

struct CommandLine {
  QString playFile;   // --play: absolute, empty when not given
  QString traceFile;  // --trace: absolute, empty when not given
};

// Reads the options before any window or display exists, so --help and
// --version work anywhere. Prints and ends the program for those and for
// an option it does not know; returns when the program is to run. A
// relative file is taken from the folder the user started in: the
// launcher's VINELARK_START_DIR, else the current folder; when that folder
// is gone it is refused, as is a trace that is the file to play back.
CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace vinelark
