// The progress bar: percent and time left on a terminal, nothing elsewhere.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "progress_line.h"

namespace vinelark {
namespace {

TEST(ProgressLine, OnATerminalShowsThePercentAndTheTimeLeft) {
  double now = 100;
  std::ostringstream out;
  ProgressLine bar(out, true, [&] { return now; });
  bar.Show(0.0);
  EXPECT_EQ(out.str(), "\r  0% [..............................] --:-- left ");
  out.str("");
  now += 0.05;
  bar.Show(0.1);  // too soon to draw again
  EXPECT_EQ(out.str(), "");
  now += 9.95;  // 10 s for a quarter: 30 s to go
  bar.Show(0.25);
  EXPECT_EQ(out.str(), "\r 25% [#######.......................] 0:30 left ");
  out.str("");
  now += 3590;
  bar.Show(0.5);  // an hour for a half: an hour to go
  EXPECT_EQ(out.str(), "\r 50% [###############...............] 1:00:00 left ");
  out.str("");
  bar.Clear();
  EXPECT_EQ(out.str(), "\r" + std::string(54, ' ') + "\r");
}

TEST(ProgressLine, ElsewhereWritesNothing) {
  double now = 0;
  std::ostringstream out;
  ProgressLine bar(out, false, [&] { return now; });
  for (int i = 0; i <= 10; ++i) {
    now += 1;
    bar.Show(i / 10.0);
  }
  bar.Clear();
  EXPECT_EQ(out.str(), "");
  EXPECT_DOUBLE_EQ(bar.Elapsed(), 11);
}

}  // namespace
}  // namespace vinelark
