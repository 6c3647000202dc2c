/*
 * Draws a one-line progress bar with the time left, rewriting it in place with a carriage return.
 * The constructor notes the start time from a clock that can be passed in, Show redraws at limited
 * intervals, and Clear blanks the line. When terminal_ is false, both leave the stream untouched.
 */
#include "progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vinelark {
namespace {

constexpr int kBarWidth = 30;
constexpr double kRedrawSeconds = 0.1;
// Before this, too little is done to say how long the rest takes.
constexpr double kGuessAfterSeconds = 0.5;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string ClockText(double seconds) {
  // Rounded before it is split, so 59.6 seconds reads 1:00 and not 0:60; 3725 reads 1:02:05.
  const long total = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

ProgressLine::ProgressLine(std::ostream& out, bool terminal, std::function<double()> seconds)
    : out_(out), terminal_(terminal), seconds_(seconds ? std::move(seconds) : SteadySeconds) {
  start_ = seconds_();
}

bool ProgressLine::ErrorIsTerminal() {
  const char* term = std::getenv("TERM");
  // An unset TERM still counts as a terminal; only the value dumb rules it out.
  return ::isatty(STDERR_FILENO) == 1 && !(term && std::strcmp(term, "dumb") == 0);
}

void ProgressLine::Show(double fraction) {
  if (!terminal_) return;
  const double now = seconds_();
  // Calls within a tenth of a second of the last drawing are dropped, even one with fraction 1.
  if (drawn_ && now - drawnAt_ < kRedrawSeconds) return;
  fraction = std::clamp(fraction, 0.0, 1.0);
  const double elapsed = now - start_;
  const int filled = static_cast<int>(fraction * kBarWidth);
  // The padding keeps the bar in its column: two spaces before 7%, one before 42%, none before
  // 100%.
  std::string line = "\r" +
                     std::string(fraction < 0.1 ? 2
                                 : fraction < 1 ? 1
                                                : 0,
                                 ' ') +
                     std::to_string(static_cast<int>(fraction * 100)) + "% [" + std::string(filled, '#') +
                     std::string(kBarWidth - filled, '.') + "] ";
  if (elapsed >= kGuessAfterSeconds && fraction > 0) {
    // Assumes the rest goes at the average pace so far: 6 seconds for a quarter leaves 6 * 0.75 /
    // 0.25 = 18.
    line += ClockText(elapsed * (1 - fraction) / fraction) + " left ";
  } else {
    line += "--:-- left ";
  }
  out_ << line << std::flush;
  drawn_ = true;
  drawnAt_ = now;
}

void ProgressLine::Clear() {
  if (!terminal_ || !drawn_) return;
  // The line takes 44 columns besides the time, so these 54 blanks cover a time of up to ten
  // characters.
  out_ << "\r" << std::string(kBarWidth + 24, ' ') << "\r" << std::flush;
  drawn_ = false;
}

}  // namespace vinelark
