// The number, lives and time-bar readouts as the player sees them.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace vinelark::testing {
namespace {

// A number in a test's name: "Minus7" for -7.
std::string Signed(int64_t v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); }

// A score, the readout it must give, and the Score left after drawing. The last two tell apart a
// wrap that is only shown from one that is also stored.
struct ScoreCase {
  int score;
  std::string readout;  // all five positions shown
  int scoreAfter;
};
// GoogleTest finds this by argument lookup and uses it to print the parameter in failure messages
// in place of its raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << "score " << c.score; }

class PlainReadout : public ::testing::TestWithParam<ScoreCase> {};

// The engine's own Score field is passed, because drawing may change it: 10030 must show as "
// 300" and leave 30 behind. The digits are switched on first, since hidden positions read as
// spaces.
TEST_P(PlainReadout, ShowsTheScoreRightAlignedWithTheFixedZero) {
  Rig rig;
  rig.seam.MostraTuttoScore(true);
  rig.state.Score = GetParam().score;
  rig.seam.TrasformaScore(rig.state.Score);
  EXPECT_EQ(rig.display.Readout(), GetParam().readout);
  EXPECT_EQ(rig.state.Score, GetParam().scoreAfter);
}

INSTANTIATE_TEST_SUITE_P(Values, PlainReadout,
                         ::testing::Values(ScoreCase{0, "    0", 0}, ScoreCase{7, "   70", 7},
                                           ScoreCase{10, "  100", 10}, ScoreCase{305, " 3050", 305},
                                           ScoreCase{9999, "99990", 9999}, ScoreCase{10000, "    0", 0},
                                           ScoreCase{10030, "  300", 30},
                                           // One subtraction, not a remainder.
                                           ScoreCase{20005, "00050", 10005}),
                         [](const auto& info) { return "Score" + Signed(info.param.score); });

// 9980 + 50 is 10030, and taking off 10000 leaves 30, both in the field and on the display.
TEST(PlainReadout, ABonusPaidAt9980WrapsOnce) {
  Rig rig;
  rig.seam.MostraTuttoScore(true);
  rig.state.Score = 9980;
  rig.state.Score += 50;
  rig.seam.TrasformaScore(rig.state.Score);
  EXPECT_EQ(rig.state.Score, 30);
  EXPECT_EQ(rig.display.Readout(), "  300");
}

// The first draw leaves "12340". If the second skipped its unused positions, the old 123 would
// stay in front of the 50.
TEST(PlainReadout, OverwritesEveryPositionOfALongerNumber) {
  Rig rig;
  rig.seam.MostraTuttoScore(true);
  rig.seam.TrasformaScoreZeri(1234);
  rig.state.Score = 5;
  rig.seam.TrasformaScore(rig.state.Score);
  EXPECT_EQ(rig.display.Readout(), "   50");
}

// The cases reach both ends of int. Signed takes an int64_t, so negating the lowest int for the
// test's name does not overflow.
struct HiCase {
  int hi;
  std::string readout;
};
void PrintTo(const HiCase& c, std::ostream* os) { *os << "hi-score " << c.hi; }

class ZeroPaddedReadout : public ::testing::TestWithParam<HiCase> {};

// The value is limited only for drawing: 10000 shows as "99990" and -1 as "00000", while HiA keeps
// its number. This differs from the plain readout, which changes Score when it wraps.
TEST_P(ZeroPaddedReadout, DrawsAllFivePositionsAndChangesNothing) {
  Rig rig;
  rig.seam.MostraTuttoScore(true);
  // An unrelated value that must survive, to show that drawing the hi-score leaves the current
  // score alone.
  rig.state.Score = 77;
  rig.state.HiA = GetParam().hi;
  rig.seam.TrasformaScoreZeri(rig.state.HiA);
  EXPECT_EQ(rig.display.Readout(), GetParam().readout);
  EXPECT_EQ(rig.state.HiA, GetParam().hi);
  EXPECT_EQ(rig.state.Score, 77);
  for (int pos = 1; pos <= 5; ++pos) {
    EXPECT_GE(rig.display.DigitGlyph(pos), 0);
    EXPECT_LE(rig.display.DigitGlyph(pos), 9);
  }
}

// Values outside what four digits hold show the nearest one they can.
INSTANTIATE_TEST_SUITE_P(Values, ZeroPaddedReadout,
                         ::testing::Values(HiCase{0, "00000"}, HiCase{123, "01230"}, HiCase{9999, "99990"},
                                           HiCase{10000, "99990"}, HiCase{2147483647, "99990"}, HiCase{-1, "00000"},
                                           HiCase{-2147483647 - 1, "00000"}),
                         [](const auto& info) { return "Hi" + Signed(info.param.hi); });

// The life being played is not shown, so n lives light n - 1 icons, up to the three there are.
struct LivesCase {
  int lives;
  bool life1, life2, life3;
};
void PrintTo(const LivesCase& c, std::ostream* os) { *os << c.lives << " lives"; }

class LivesReadout : public ::testing::TestWithParam<LivesCase> {};

TEST_P(LivesReadout, CountsTheSpareLives) {
  Rig rig;
  rig.state.Lives = GetParam().lives;
  rig.seam.MostraLife();
  EXPECT_EQ(rig.Lit(LifeSeg(1)), GetParam().life1);
  EXPECT_EQ(rig.Lit(LifeSeg(2)), GetParam().life2);
  EXPECT_EQ(rig.Lit(LifeSeg(3)), GetParam().life3);
}

// 3 lives light icons 1 and 2. 5 lives show the same as 4, as there is no fourth icon.
INSTANTIATE_TEST_SUITE_P(Values, LivesReadout,
                         ::testing::Values(LivesCase{1, false, false, false}, LivesCase{2, true, false, false},
                                           LivesCase{3, true, true, false}, LivesCase{4, true, true, true},
                                           LivesCase{5, true, true, true}),
                         [](const auto& info) { return "Lives" + Signed(info.param.lives); });

// Icons 1 and 3 without 2 is a pattern that none of the counts above gives, so any redraw at 0
// lives would show.
TEST(LivesReadout, NoLivesLeavesTheIconsAsTheyAre) {
  Rig rig;
  rig.seam.Lit(LifeSeg(1), true);
  rig.seam.Lit(LifeSeg(3), true);
  rig.state.Lives = 0;
  rig.seam.MostraLife();
  EXPECT_TRUE(rig.Lit(LifeSeg(1)));
  EXPECT_FALSE(rig.Lit(LifeSeg(2)));
  EXPECT_TRUE(rig.Lit(LifeSeg(3)));
}

// The expected state of segments 3, 4 and 5 for one value of BonusTime.
struct BarCase {
  int bonusTime;
  bool n3, n4, n5;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << "bonus time " << c.bonusTime; }

class TimeBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(TimeBar, LightsTheOneSegmentOfTheBonus) {
  Rig rig;
  // All three are lit beforehand, so the test also proves that the segments not wanted are
  // darkened.
  for (int i = 3; i <= 5; ++i) rig.seam.Lit(BonusBarSeg(i), true);
  rig.state.BonusTime = GetParam().bonusTime;
  rig.seam.MostraBonusN();
  EXPECT_EQ(rig.Lit(BonusBarSeg(3)), GetParam().n3);
  EXPECT_EQ(rig.Lit(BonusBarSeg(4)), GetParam().n4);
  EXPECT_EQ(rig.Lit(BonusBarSeg(5)), GetParam().n5);
}

// 50, 40 and 30 light segments 5, 4 and 3 in turn. 0 and 60 match none of them and must leave the
// whole bar dark, not the nearest segment lit.
INSTANTIATE_TEST_SUITE_P(Values, TimeBar,
                         ::testing::Values(BarCase{50, false, false, true}, BarCase{40, false, true, false},
                                           BarCase{30, true, false, false}, BarCase{0, false, false, false},
                                           BarCase{60, false, false, false}),
                         [](const auto& info) { return "BonusTime" + Signed(info.param.bonusTime); });

}  // namespace
}  // namespace vinelark::testing
