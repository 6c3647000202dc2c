// How far a long job has come, on a terminal: a bar redrawn in place with
// the percent done and the time left. Where the output is not a terminal
// (a log, a pipe) it writes nothing, so the job's last line stands alone.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace vinelark {

class ProgressLine {
 public:
  // `seconds` tells the wall time (a test gives its own).
  ProgressLine(std::ostream& out, bool terminal, std::function<double()> seconds = {});

  // Done this fraction (0 to 1); redrawn at most ten times a second.
  void Show(double fraction);
  // Takes the bar away, so the next line starts clean.
  void Clear();
  double Elapsed() const { return seconds_() - start_; }

  // Whether the standard error is a terminal that takes a redrawn line.
  static bool ErrorIsTerminal();

 private:
  std::ostream& out_;
  bool terminal_;
  std::function<double()> seconds_;
  double start_ = 0;
  double drawnAt_ = -1;
  bool drawn_ = false;
};

// "1:05" or "1:02:05".
std::string ClockText(double seconds);

}  // namespace vinelark
