// Whole games on the virtual clock: the start sequence, misses, game over
// with the hi-score, and rescues with their levels, lives and falls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace vinelark::testing {
namespace {

// The climb as it stands right after its set-up.
void ExpectFreshClimb(const Rig& rig) {
  EXPECT_TRUE(rig.ManAt(11, 1));
  EXPECT_EQ(rig.ManCellsLit(), 1);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(rig.Lit(BonusSeg(i))) << i;
  // Bar segment 5 goes with BonusTime 50 and segment 4 with 40, so a full bar shows 5 and not 4.
  EXPECT_TRUE(rig.Lit(BonusBarSeg(5)));
  EXPECT_FALSE(rig.Lit(BonusBarSeg(4)));
  EXPECT_EQ(rig.state.BonusTime, 50);
  EXPECT_TRUE(rig.state.InputReady);
  EXPECT_TRUE(rig.clock.Enabled(TimerId::TimerGame));
  EXPECT_EQ(rig.RubbersLit(), 0);
  EXPECT_FALSE(rig.Lit(kMissSegment));
}

// Loses the current climb at once: a rubber right in front of the man at
// the next movement tick.
void LoseClimb(Rig& rig) {
  // Column 10 is next to the man's starting place at (11,1), so this works only from a fresh climb
  // with the man still there.
  rig.seam.SetRubber(10, 1, true, RubberKind::Roller);
  // Callers read clock.Now() after this and treat it as the moment of the miss. Their checks at
  // 1279 and 1280 ms hold only if the miss falls exactly at the end of these 600 ms, so call this
  // right as a climb begins.
  rig.Wait(600);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(rig.clock.Enabled(TimerId::TimerMiss));
}

TEST(StartSequence, TheFirstClimbBegins4370MsAfterTheRelease) {
  Rig rig;
  rig.engine.Puls_GameOnClick();
  rig.At(1000);
  rig.engine.Puls_StartMouseDown();
  rig.engine.Puls_StartMouseUp();
  EXPECT_EQ(rig.state.GameState, GameState::GameA);
  EXPECT_TRUE(rig.Lit(MonkeySeg(2)));
  EXPECT_EQ(rig.display.Readout(), "     ");
  EXPECT_EQ(rig.sound.events, std::vector<std::string>{"Start"});
  struct Pose {
    int64_t t;
    int monkey;
  };
  // These times count from zero while the release is at 1000, so the poses change 2800, 3000 and
  // 3370 ms after it. The climb follows another 1000 ms later, at 5370.
  for (const Pose& p : {Pose{3799, 2}, Pose{3800, 3}, Pose{4000, 4}, Pose{4370, 5}}) {
    rig.At(p.t);
    // Testing all seven segments also proves that the previous pose has gone dark.
    for (int m = 1; m <= 7; ++m) EXPECT_EQ(rig.Lit(MonkeySeg(m)), m == p.monkey) << p.t << " monkey " << m;
  }
  EXPECT_TRUE(rig.Lit(WomanSeg(1)));
  rig.At(5369);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGame));
  rig.At(5370);
  ExpectFreshClimb(rig);
  EXPECT_EQ(rig.state.Level, 1);
  EXPECT_EQ(rig.state.Lives, 3);
  EXPECT_EQ(rig.display.Readout(), "    0");
  // The segments show the lives in reserve: three lives light 1 and 2, two lives light only 1, and
  // segment 3 needs four.
  EXPECT_TRUE(rig.Lit(LifeSeg(1)));
  EXPECT_TRUE(rig.Lit(LifeSeg(2)));
  EXPECT_FALSE(rig.Lit(LifeSeg(3)));
  EXPECT_TRUE(rig.Lit(MonkeySeg(5)));
}

TEST(Miss, WithLivesLeftTheClimbStartsAgain1280MsLater) {
  Rig rig;
  rig.StartGame();
  // Set by hand so that the check at the end can tell a score that survives the miss from one
  // reset to 0.
  rig.state.Score = 12;
  LoseClimb(rig);
  const int64_t missAt = rig.clock.Now();
  EXPECT_EQ(rig.Count("Miss"), 1);
  rig.At(missAt + 330);
  EXPECT_TRUE(rig.Lit(kMissSegment));
  EXPECT_EQ(rig.ManCellsLit(), 0);
  EXPECT_EQ(rig.RubbersLit(), 0);
  EXPECT_FALSE(rig.Lit(MonkeySeg(5)));
  // The life segments go dark during the miss display even with lives left; the new climb lights
  // them again.
  EXPECT_FALSE(rig.Lit(LifeSeg(1)));
  rig.At(missAt + 1279);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGame));
  rig.At(missAt + 1280);
  ExpectFreshClimb(rig);
  EXPECT_EQ(rig.state.Lives, 2);
  EXPECT_TRUE(rig.Lit(LifeSeg(1)));
  EXPECT_FALSE(rig.Lit(LifeSeg(2)));
  EXPECT_TRUE(rig.Lit(MonkeySeg(5)));
  EXPECT_TRUE(rig.Lit(WomanSeg(1)));
  EXPECT_EQ(rig.state.Score, 12);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerMiss));
}

// Mode 1 is game A and 2 is game B; written tells whether the score must replace storedHi and
// reach the settings.
struct GameOverCase {
  const char* name;
  int mode;
  int storedHi;
  int score;
  bool written;
};
// GoogleTest finds this overload by argument type and prints the case name instead of raw bytes
// when a test fails.
void PrintTo(const GameOverCase& c, std::ostream* os) { *os << c.name; }

class GameOver : public ::testing::TestWithParam<GameOverCase> {};

TEST_P(GameOver, TheThirdMissEndsTheGameAndABeatenHiScoreIsStored) {
  const GameOverCase& c = GetParam();
  Rig rig;
  const char* name = c.mode == 1 ? "HiScoreA" : "HiScoreB";
  // A reference, so the check after the game reads the field as it is then, not a copy of the
  // stored value.
  int& hi = c.mode == 1 ? rig.state.HiA : rig.state.HiB;
  hi = c.storedHi;
  rig.StartGame(c.mode);
  LoseClimb(rig);
  // After 1280 ms the next climb has just begun, which is the state LoseClimb needs.
  rig.Wait(1280);
  LoseClimb(rig);
  rig.Wait(1280);
  rig.state.Score = c.score;
  // Assigning to the field runs no display code, so the score is passed on explicitly for the
  // readout check further down.
  rig.seam.TrasformaScore(rig.state.Score);
  LoseClimb(rig);
  const int64_t missAt = rig.clock.Now();
  rig.At(missAt + 1279);
  EXPECT_EQ(rig.Count("Over"), 0);
  rig.At(missAt + 1280);
  EXPECT_EQ(rig.state.Lives, 0);
  EXPECT_EQ(rig.Count("Over"), 1);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGame));
  // The score must be strictly higher: 150 against a stored 150 writes nothing, while 0 against -7
  // does.
  EXPECT_EQ(hi, c.written ? c.score : c.storedHi);
  EXPECT_EQ(rig.settings.Writes().size(), c.written ? 1u : 0u);
  if (c.written) {
    EXPECT_EQ(rig.settings.Writes()[0], std::make_pair(std::string(name), c.score));
  }
  rig.At(missAt + 4780);
  EXPECT_EQ(rig.state.GameState, GameState::GameOver);
  EXPECT_EQ(Value(rig.state.OverMode), c.mode);

  // The final score stays while the game's indicator blinks at 1 Hz.
  const SegmentId indicator = LifeSeg(c.mode == 1 ? 1 : 3);
  // The indicator is lit at 5780 and dark at 6280, half a second apart, which makes one full blink
  // per second.
  rig.At(missAt + 5280 + 500);  // step 5
  EXPECT_TRUE(rig.Lit(indicator));
  EXPECT_FALSE(rig.Lit(LifeSeg(2)));
  rig.At(missAt + 5280 + 1000);  // step 6
  EXPECT_FALSE(rig.Lit(indicator));
  EXPECT_EQ(rig.display.Readout(), ScoreText(c.score));

  // About 29 s after the game-over sound the unit is idle again.
  rig.At(missAt + 30279);
  EXPECT_EQ(rig.state.GameState, GameState::GameOver);
  rig.At(missAt + 30280);
  EXPECT_EQ(rig.state.GameState, GameState::Idle);
  EXPECT_EQ(rig.display.Readout(), "    0");
  EXPECT_EQ(rig.display.LitCount(), 0);
  // -1 means that no timer is pending, so the idle unit stays as it is until a button is pressed.
  EXPECT_EQ(rig.clock.NextDue(), -1);
  // Counted again at the end to show that leaving the display does not store the score a second
  // time.
  EXPECT_EQ(rig.settings.Writes().size(), c.written ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOver,
                         ::testing::Values(GameOverCase{"BeatenA", 1, 100, 150, true},
                                           GameOverCase{"EqualIsNotBeaten", 1, 150, 150, false},
                                           GameOverCase{"LowerA", 1, 300, 150, false},
                                           GameOverCase{"BeatenB", 2, 0, 420, true},
                                           GameOverCase{"FromANegativeStore", 2, -7, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameOver, TheHiScoreGoesToTheGameStartedEvenIfTheSelectChangedMeanwhile) {
  Rig rig;
  rig.StartGame(1);
  rig.engine.Puls_GameMouseDown();  // now B is selected
  // The selection really moves to B in mid-game, so the checks below can pass only if the mode was
  // fixed at the start.
  EXPECT_EQ(rig.state.GameMode, 2);
  rig.state.Score = 33;
  for (int i = 0; i < 3; ++i) {
    LoseClimb(rig);
    rig.Wait(1280);
  }
  EXPECT_EQ(rig.state.HiA, 33);
  EXPECT_EQ(rig.state.HiB, 0);
  // The key is written as HiScoreA and read here as HiscoreA, so the lookup has to ignore case; -1
  // would mean no entry was found.
  EXPECT_EQ(rig.settings.ReadInteger("HiscoreA", -1), 33);
  EXPECT_FALSE(rig.settings.Has("HiScoreB"));
}

TEST(GameOver, StartDuringTheDisplayCutsItShortAndWritesNothingMore) {
  Rig rig;
  rig.StartGame(1);
  rig.state.Score = 5;
  for (int i = 0; i < 3; ++i) {
    LoseClimb(rig);
    rig.Wait(1280);
  }
  rig.Wait(5000);
  ASSERT_EQ(rig.state.GameState, GameState::GameOver);
  rig.engine.Puls_StartMouseDown();
  // Points are kept in tens, so 5 reads as 50. Here it is padded with zeros, where the running
  // score is padded with blanks.
  EXPECT_EQ(rig.display.Readout(), "00050");
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerMiss));
  rig.engine.Puls_StartMouseUp();
  EXPECT_EQ(rig.state.GameState, GameState::GameA);
  rig.Wait(4370);
  EXPECT_EQ(rig.state.Score, 0);
  // The one write belongs to the game that ended; neither cutting the display short nor the new
  // start adds another.
  EXPECT_EQ(rig.settings.Writes().size(), 1u);
}

// Puts the man beside the woman and lets him reach her.
void Rescue(Rig& rig) {
  // The field is cleared first because a rubber at (4,5) would turn the step into a miss: the
  // rubber test comes before the rescue.
  rig.seam.MostraTuttoRubber(false);
  rig.PlaceMan(5, 5);
  // Overrides a lock-out still running from an earlier step, which would make the key be refused.
  rig.state.InputReady = true;
  rig.Press(Key::Left);
  ASSERT_TRUE(rig.clock.Enabled(TimerId::TimerBonus));
}

TEST(Rescue, AnOrdinaryRescueTakes7920MsAndPaysTheBar) {
  Rig rig;
  rig.StartGame();
  rig.state.Score = 20;
  rig.PlaceMan(2, 3);  // safe on a ladder foot while the bar runs down
  rig.Wait(14400);     // the bar drops to 40
  ASSERT_EQ(rig.state.BonusTime, 40);
  // Drops the sounds of the game's start, so the later counts cover the rescue alone.
  rig.sound.events.clear();
  Rescue(rig);
  const int64_t t0 = rig.clock.Now();
  EXPECT_TRUE(rig.Lit(ManSeg(1, 5)));
  EXPECT_TRUE(rig.Lit(WomanSeg(2)));
  EXPECT_EQ(rig.ManCellsLit(), 1);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGame));
  EXPECT_FALSE(rig.state.InputReady);
  rig.At(t0 + 100);
  EXPECT_EQ(rig.sound.events, (std::vector<std::string>{"Move", "Bonus"}));
  rig.At(t0 + 1500);
  // The bar stood at 40 and is paid in the same unit as the score: 20 + 40 = 60, shown as 600.
  EXPECT_EQ(rig.state.Score, 60);
  EXPECT_EQ(rig.display.Readout(), "  600");
  EXPECT_TRUE(rig.Lit(WomanSeg(3)));
  EXPECT_TRUE(rig.Lit(WomanSeg(4)));
  EXPECT_FALSE(rig.Lit(BonusBarSeg(4)));
  EXPECT_EQ(rig.RubbersLit(), 0);
  rig.At(t0 + 3100);
  EXPECT_EQ(rig.state.Level, 2);
  EXPECT_TRUE(rig.Lit(WomanSeg(5)));
  EXPECT_TRUE(rig.Lit(MonkeySeg(6)));
  // From here the start sequence runs again, with its blank readout and sound; its 4370 ms end at
  // 3550 + 4370 = 7920.
  rig.At(t0 + 3550);
  EXPECT_TRUE(rig.Lit(MonkeySeg(2)));
  EXPECT_FALSE(rig.Lit(ManSeg(1, 5)));
  EXPECT_EQ(rig.display.Readout(), "     ");
  EXPECT_EQ(rig.Count("Start"), 1);
  rig.At(t0 + 7919);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGame));
  rig.At(t0 + 7920);
  ExpectFreshClimb(rig);
  EXPECT_EQ(rig.display.Readout(), "  600");
  EXPECT_EQ(rig.state.Lives, 3);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerBonus));
}

// levelAfter is spelled out because the level does not always rise by one: after 12 it goes back
// to 9.
struct LevelCase {
  int levelBefore;
  int levelAfter;
  bool fall;
  int livesGained;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.levelBefore << " to " << c.levelAfter; }

class RescueLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RescueLevels, RaiseTheLevelGrantLivesAndShowTheFall) {
  const LevelCase& c = GetParam();
  Rig rig;
  rig.StartGame();
  rig.state.Level = c.levelBefore;
  Rescue(rig);
  const int64_t t0 = rig.clock.Now();
  rig.At(t0 + 3100);
  EXPECT_EQ(rig.state.Level, c.levelAfter);
  EXPECT_EQ(rig.state.Lives, 3 + c.livesGained);
  // A fall adds 2630 ms before the start sequence: 7920 + 2630 = 10550.
  const int64_t length = c.fall ? 10550 : 7920;
  bool fellDown = false;
  // The fallen pose lasts only part of the rescue, so the display is sampled every 10 ms and one
  // sighting is enough. The last sample is at length - 10, which leaves the clock short of the
  // length - 1 check below.
  for (int64_t t = t0 + 3100; t < t0 + length; t += 10) {
    rig.At(t);
    fellDown = fellDown || rig.Lit(MonkeySeg(1));
  }
  EXPECT_EQ(fellDown, c.fall);
  EXPECT_EQ(rig.Count("Bonus2"), c.fall ? 1 : 0);
  rig.At(t0 + length - 1);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGame));
  rig.At(t0 + length);
  ExpectFreshClimb(rig);
  EXPECT_EQ(rig.Lit(LifeSeg(3)), 3 + c.livesGained >= 4);
}

// In these cases a life comes on reaching 3, 7 and 11 and a fall on reaching 5 and 9, also when 9
// is reached from 12.
INSTANTIATE_TEST_SUITE_P(Levels, RescueLevels,
                         ::testing::Values(LevelCase{1, 2, false, 0}, LevelCase{2, 3, false, 1},
                                           LevelCase{4, 5, true, 0}, LevelCase{6, 7, false, 1},
                                           LevelCase{8, 9, true, 0}, LevelCase{10, 11, false, 1},
                                           LevelCase{11, 12, false, 0}, LevelCase{12, 9, true, 0}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, hence forms such as From12To9.
                           return "From" + std::to_string(info.param.levelBefore) + "To" +
                                  std::to_string(info.param.levelAfter);
                         });

TEST(Rescue, TheFallRunsItsPosesInOrder) {
  Rig rig;
  rig.StartGame();
  rig.state.Level = 4;
  Rescue(rig);
  const int64_t t0 = rig.clock.Now();
  struct Pose {
    int64_t t;
    int monkey;
  };
  // The man's rescue ends in a fall from pose 4 to pose 1. At 6180 the start sequence begins with
  // pose 2, and its steps at 2800, 3000 and 3370 give 8980, 9180 and 9550.
  for (const Pose& p : {Pose{3550, 4}, Pose{3760, 3}, Pose{3970, 2}, Pose{4180, 1}, Pose{6180, 2}, Pose{8980, 3},
                        Pose{9180, 4}, Pose{9550, 5}}) {
    rig.At(t0 + p.t);
    for (int m = 1; m <= 7; ++m) EXPECT_EQ(rig.Lit(MonkeySeg(m)), m == p.monkey) << p.t << " monkey " << m;
  }
}

TEST(Rescue, TwelveRescuesFromLevelOneLeadToLevelNineWithAFall) {
  Rig rig;
  rig.StartGame();
  std::vector<int> levels;
  for (int i = 0; i < 12; ++i) {
    Rescue(rig);
    // Long enough for a rescue with a fall; one without a fall is then 2630 ms into its next
    // climb, and Rescue sets the field up anew.
    rig.Wait(10550);
    levels.push_back(rig.state.Level);
  }
  EXPECT_EQ(levels, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 9}));
  // Falls come at 5, 9 and 9 again, lives at 3, 7 and 11, so both counts are three.
  EXPECT_EQ(rig.Count("Bonus2"), 3);
  EXPECT_EQ(rig.state.Lives, 3 + 3);
}

}  // namespace
}  // namespace vinelark::testing
