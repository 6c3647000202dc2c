// The process's resident memory, for the probes that measure what keeping
// a game costs.
#pragma once

#include <fstream>
#include <string>

namespace vinelark {

// VmRSS in kB, or -1 where /proc does not say.
inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace vinelark
