// The program's command line.
#pragma once

namespace vinelark {

// Reads the options before any window or display exists, so --help and
// --version work anywhere. Prints and ends the program for those and for
// an option it does not know; returns when the program is to run.
void ReadCommandLine(int argc, char** argv);

}  // namespace vinelark
