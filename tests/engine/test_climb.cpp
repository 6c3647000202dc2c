// The game tick of a climb: rubber traffic, the throw, the hit test and the
// time bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace vinelark::testing {
namespace {

// A rubber's place and kind as plain numbers, so that a whole field can be written as a list. Kind
// 1 is a roller and kind 2 a faller, the values cast to and from RubberKind.
struct Cell {
  int col, row, kind;
};

// A climb of game A, level 1, set up, with the man moved out of harm's way
// (on a ladder foot: the tick never tests even columns) and the field empty.
struct Climb : Rig {
  // PreparaSchermo puts the man at (11,1) and the tick count at 1, so both are overwritten after
  // it. It also enables TimerGame, but the virtual clock moves only when told to, so tests that
  // call TimerGameTimer themselves get no other ticks.
  Climb() {
    state.GameState = GameState::GameA;
    state.Level = 1;
    state.Lives = 3;
    seam.PreparaSchermo();
    PlaceMan(2, 3);
    state.TickCount = 10;  // a movement tick, not the climb's first
  }
  void Put(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) seam.SetRubber(c.col, c.row, true, static_cast<RubberKind>(c.kind));
  }
  // Reads back what is lit, row 1 to row 5 and column 0 to 12 within a row. Expected lists must
  // follow that order, since vectors compare element by element. Places that have no rubber
  // segment are skipped.
  std::vector<Cell> Field() const {
    std::vector<Cell> out;
    for (int row = 1; row <= 5; ++row) {
      for (int col = 0; col <= 12; col += 2) {
        if (RubberSeg(col, row) != kNoSegment && display.IsLit(RubberSeg(col, row))) {
          out.push_back({col, row, static_cast<int>(engine.KindAt(col, row))});
        }
      }
    }
    return out;
  }
  // One movement tick, with the monkey kept from throwing.
  void MovementTick(std::vector<int64_t> draws = {}) {
    // Ladder-fall draws go in first because the tick moves the rubbers before it draws for the
    // throw. The count is set back to 10 each time, since a tick adds one and an odd count would
    // only blink.
    for (int64_t d : draws) random.Push(d);
    random.Push(1);  // random(p3) != 0: no throw
    state.TickCount = 10;
    seam.TimerGameTimer();
  }
};

bool operator==(const Cell& a, const Cell& b) { return a.col == b.col && a.row == b.row && a.kind == b.kind; }
void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.col << "," << c.row << " k" << c.kind << ")"; }

struct TrafficCase {
  const char* name;
  std::vector<Cell> before;
  std::vector<int64_t> draws;  // ladder-fall draws, in the order they are made
  std::vector<Cell> after;
};
void PrintTo(const TrafficCase& c, std::ostream* os) { *os << c.name; }

class Traffic : public ::testing::TestWithParam<TrafficCase> {};

TEST_P(Traffic, OneMovementTickMovesEveryRubberOnePlace) {
  Climb climb;
  climb.Put(GetParam().before);
  climb.MovementTick(GetParam().draws);
  EXPECT_EQ(climb.Field(), GetParam().after);
  EXPECT_EQ(climb.random.Left(), 0u) << "every scripted draw is made";
}

// Odd rows roll right and even rows left, two columns a tick, and a rubber at the end of a row
// above the first drops to the same column one row down: (12,3) goes to (12,2). A faller on a
// ladder column draws: 0 or 1 takes (8,2) to (8,1), while 2 rolls it on. The second rubber in
// LeavesAtTheRightEndOfRow1 keeps the field from being empty, which would force a throw.
INSTANTIATE_TEST_SUITE_P(
    Rules, Traffic,
    ::testing::Values(TrafficCase{"Row1RollsRight", {{4, 1, 1}}, {}, {{6, 1, 1}}},
                      TrafficCase{"Row2RollsLeft", {{10, 2, 1}}, {}, {{8, 2, 1}}},
                      TrafficCase{"Row5RollsRight", {{6, 5, 2}}, {}, {{8, 5, 2}}},
                      TrafficCase{"LeavesAtTheRightEndOfRow1", {{12, 1, 1}, {6, 3, 1}}, {}, {{8, 3, 1}}},
                      TrafficCase{"DropsAtTheLeftEnd", {{0, 2, 1}}, {}, {{0, 1, 1}}},
                      TrafficCase{"DropsAtTheRightEnd", {{12, 3, 1}}, {}, {{12, 2, 1}}},
                      TrafficCase{"DropsFromTheTopRow", {{12, 5, 2}}, {}, {{12, 4, 2}}},
                      TrafficCase{"FallerFallsOnDrawZero", {{8, 2, 2}}, {0}, {{8, 1, 2}}},
                      TrafficCase{"FallerFallsOnDrawOne", {{4, 3, 2}}, {1}, {{4, 2, 2}}},
                      TrafficCase{"FallerRollsOnOnDrawTwo", {{8, 4, 2}}, {2}, {{6, 4, 2}}},
                      TrafficCase{"TopRowFallerFalls", {{4, 5, 2}}, {0}, {{4, 4, 2}}},
                      // A roller on a stub makes no draw at all.
                      TrafficCase{"RollerPassesTheStub", {{8, 2, 1}}, {}, {{6, 2, 1}}},
                      // The roller from (6,1) reaches (8,1) first; the faller lands on it.
                      TrafficCase{"AFallOntoALitCellReplacesIt", {{8, 2, 2}, {6, 1, 1}}, {0}, {{8, 1, 2}}},
                      TrafficCase{"KindsTravelWithTheirRubbers",
                                  {{0, 1, 2}, {2, 1, 1}, {6, 2, 2}},
                                  {},
                                  {{2, 1, 2}, {4, 1, 1}, {4, 2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Traffic, ARollerEnteringRow1AtColumn0LeavesAfterColumn12) {
  Climb climb;
  climb.Put({{0, 1, 1}});
  for (int col = 2; col <= 12; col += 2) {
    climb.MovementTick();
    for (int c = 0; c <= 12; c += 2) ASSERT_EQ(climb.Lit(RubberSeg(c, 1)), c == col) << col;
  }
  // The seventh tick takes the roller off the right end. Only row 1 is checked, because an empty
  // field gets a new rubber, and that one appears on the top row.
  climb.MovementTick();
  for (int c = 0; c <= 12; c += 2) EXPECT_FALSE(climb.Lit(RubberSeg(c, 1)));
}

TEST(Traffic, AFallerThatStaysHasNoSecondChanceAtThatLadder) {
  Climb climb;
  // The path is (10,2), (8,2), (6,2), (4,2). Only the tick that starts on (8,2) makes a fall draw,
  // so only the second call scripts one.
  climb.Put({{10, 2, 2}});
  climb.MovementTick();     // rolls onto the stub (8,2)
  climb.MovementTick({2});  // stays: rolls on to (6,2)
  climb.MovementTick();     // no draw for (8,2) now
  EXPECT_EQ(climb.Field(), (std::vector<Cell>{{4, 2, 2}}));
  EXPECT_EQ(climb.random.Left(), 0u);
}

TEST(Throw, AnEmptyFieldAlwaysGetsARubber) {
  Climb climb;
  climb.random.Push(5);  // random(p3) says no throw
  climb.random.Push(0);  // random(p2) = 0: a faller
  climb.seam.TimerGameTimer();
  EXPECT_EQ(climb.Field(), (std::vector<Cell>{{2, 5, 2}}));
  EXPECT_TRUE(climb.Lit(MonkeySeg(6)));
  EXPECT_FALSE(climb.Lit(MonkeySeg(5)));
  EXPECT_FALSE(climb.Lit(MonkeySeg(7)));
}

TEST(Throw, ThrowsWhenTheDrawSaysSoAndTheFieldHasRoom) {
  Climb climb;
  climb.Put({{6, 1, 1}});
  climb.random.Push(0);  // random(8) = 0: throw
  climb.random.Push(3);  // random(12) != 0: a roller
  climb.seam.TimerGameTimer();
  EXPECT_EQ(climb.Field(), (std::vector<Cell>{{8, 1, 1}, {2, 5, 1}}));
  EXPECT_TRUE(climb.Lit(MonkeySeg(6)));
}

TEST(Throw, AFullFieldGetsNoRubberAndTheThrowCellGoesDark) {
  Climb climb;  // game A level 1: at most 4
  // All four rubbers are still there after the move, so the cap of 4 holds and a draw of 0 throws
  // nothing. The one from (2,5) has rolled to (4,5), which leaves the throw cell dark.
  climb.Put({{4, 1, 1}, {4, 2, 1}, {6, 3, 1}, {2, 5, 1}});
  climb.random.Push(0);  // the draw would throw
  climb.seam.TimerGameTimer();
  EXPECT_EQ(climb.Field(), (std::vector<Cell>{{6, 1, 1}, {2, 2, 1}, {8, 3, 1}, {4, 5, 1}}));
  EXPECT_FALSE(climb.Lit(MonkeySeg(6)));
}

TEST(Throw, TheLevelSetsTheCap) {
  Climb climb;
  climb.state.GameState = GameState::GameB;  // game B level 1: at most 8
  climb.Put({{4, 1, 1}, {4, 2, 1}, {6, 3, 1}, {8, 4, 1}});
  climb.random.Push(0);
  climb.random.Push(1);
  climb.seam.TimerGameTimer();
  EXPECT_TRUE(climb.Lit(RubberSeg(2, 5)));
}

TEST(Throw, AfterAThrowTheMonkeyStandsAgainAndDoesNotThrow) {
  for (int draw : {0, 1}) {
    Climb climb;
    climb.state.TickCount = 4;
    climb.Put({{6, 1, 1}});
    // With the throwing pose lit, the tick's only draw chooses the standing pose, 7 or 5. That is
    // why the single pushed value is used up and no rubber follows at (2,5).
    climb.seam.Lit(MonkeySeg(6), true);
    climb.seam.SetRubber(2, 5, true, RubberKind::Roller);
    climb.random.Push(draw);  // random(2): 0 on the girder, 1 at the top left
    climb.seam.TimerGameTimer();
    EXPECT_FALSE(climb.Lit(MonkeySeg(6)));
    EXPECT_EQ(climb.Lit(MonkeySeg(7)), draw == 0);
    EXPECT_EQ(climb.Lit(MonkeySeg(5)), draw == 1);
    EXPECT_EQ(climb.Field(), (std::vector<Cell>{{8, 1, 1}, {4, 5, 1}}));
    EXPECT_EQ(climb.random.Left(), 0u);
  }
}

TEST(Throw, TheSecondTickOfAClimbAlwaysOpensWithAFaller) {
  Climb climb;
  climb.Put({{4, 1, 1}, {4, 2, 1}, {6, 3, 1}, {8, 4, 1}});  // already at the cap
  climb.random.Push(0);
  // Count 2 is the first movement tick of a climb. It throws even though four rubbers already fill
  // the level's cap of 4, and what it throws is a faller.
  climb.state.TickCount = 2;
  climb.seam.TimerGameTimer();
  EXPECT_TRUE(climb.Lit(RubberSeg(2, 5)));
  EXPECT_EQ(climb.engine.KindAt(2, 5), RubberKind::Faller);
  EXPECT_TRUE(climb.Lit(MonkeySeg(6)));
  EXPECT_FALSE(climb.Lit(MonkeySeg(5)));
}

struct HitCase {
  const char* name;
  int manCol, manRow;
  Cell rubber;
  bool cake;
  bool hit;
  int scoreAfter;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, ARubberReachingTheManEndsTheClimb) {
  const HitCase& c = GetParam();
  Climb climb;
  climb.PlaceMan(c.manCol, c.manRow);
  climb.state.CakeOn = c.cake;
  climb.Put({c.rubber});
  // This is the throw draw. A hit tick stops before taking it, hence the one value left over in
  // the check below.
  climb.random.Push(1);
  climb.seam.TimerGameTimer();
  EXPECT_EQ(climb.clock.Enabled(TimerId::TimerMiss), c.hit);
  EXPECT_EQ(climb.clock.Enabled(TimerId::TimerGame), !c.hit);
  EXPECT_EQ(climb.state.Score, c.scoreAfter);
  if (c.hit) {
    EXPECT_FALSE(climb.state.InputReady);
    EXPECT_EQ(climb.Count("Miss"), 1);
    // Nothing moves and nothing is thrown on a hit tick.
    EXPECT_EQ(climb.Field(), (std::vector<Cell>{c.rubber}));
    EXPECT_EQ(climb.random.Left(), 1u);
  }
}

// The tick looks one column to the side the rubbers come from: on odd rows the left, so (4,1) hits
// a man at (5,1), and on even rows the right, so (8,2) hits him at (7,2). A cake helps on even
// rows only: at (3,3) it changes nothing, at (7,4) it scores 10 units. On an even column he is not
// hit even by a rubber on his own place.
INSTANTIATE_TEST_SUITE_P(Cases, HitTest,
                         ::testing::Values(HitCase{"OddRowFromTheLeft", 5, 1, {4, 1, 1}, false, true, 0},
                                           HitCase{"OddRowBehindIsSafe", 5, 1, {6, 1, 1}, false, false, 0},
                                           HitCase{"OddRowCakeDoesNotHelp", 3, 3, {2, 3, 1}, true, true, 0},
                                           HitCase{"EvenRowFromTheRight", 7, 2, {8, 2, 1}, false, true, 0},
                                           HitCase{"EvenRowBehindIsSafe", 7, 2, {6, 2, 1}, false, false, 0},
                                           HitCase{"EvenRowCakeSmashes", 7, 4, {8, 4, 1}, true, false, 10},
                                           HitCase{"AtTheRightEnd", 11, 2, {12, 2, 2}, false, true, 0},
                                           HitCase{"TopRow", 9, 5, {8, 5, 1}, false, true, 0},
                                           HitCase{"InTheAirIsSafe", 4, 1, {4, 1, 1}, false, false, 0},
                                           HitCase{"OnALadderIsSafe", 10, 2, {10, 2, 1}, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HitTest, ACakeSmashRemovesTheRubberBeforeTheRubbersMove) {
  Climb climb;
  climb.PlaceMan(7, 2);
  climb.state.CakeOn = true;
  climb.seam.MostraTuttoScore(true);
  // The faller next to the man is smashed, then the roller at (10,2) moves into the place it left.
  // Kind 1 at (8,2) tells which of the two is there. If the move came first, the faller would have
  // left (8,2) before the test.
  climb.Put({{8, 2, 2}, {10, 2, 1}});
  climb.random.Push(1);
  climb.seam.TimerGameTimer();
  EXPECT_EQ(climb.Field(), (std::vector<Cell>{{8, 2, 1}}));
  EXPECT_EQ(climb.display.Readout(), "  100");
}

TEST(HitTest, ATickThatOnlyBlinksNeverHits) {
  Climb climb;
  climb.PlaceMan(5, 1);
  climb.Put({{4, 1, 1}});
  climb.state.TickCount = 11;
  climb.seam.TimerGameTimer();
  EXPECT_FALSE(climb.clock.Enabled(TimerId::TimerMiss));
  EXPECT_EQ(climb.Field(), (std::vector<Cell>{{4, 1, 1}}));
  EXPECT_EQ(climb.random.Used(), 0u);
}

TEST(HitTest, TheTimeBarStillRunsOnAHitTick) {
  Climb climb;
  climb.PlaceMan(5, 1);
  climb.Put({{4, 1, 1}});
  // Count 48 is both a movement tick and the first step of the time bar, so the hit and the drop
  // from 50 to 40 come in one call.
  climb.state.TickCount = 48;
  climb.seam.TimerGameTimer();
  EXPECT_TRUE(climb.clock.Enabled(TimerId::TimerMiss));
  EXPECT_EQ(climb.state.BonusTime, 40);
  EXPECT_EQ(climb.state.TickCount, 49);
}

TEST(Blink, TheCallForHelpIsLitOnEvenTicks) {
  Climb climb;
  climb.state.TickCount = 3;
  climb.seam.TimerGameTimer();
  EXPECT_FALSE(climb.Lit(WomanSeg(2)));
  climb.random.Push(1);
  climb.seam.TimerGameTimer();
  EXPECT_TRUE(climb.Lit(WomanSeg(2)));
}

// On the clock: a climb whose man stays safe on a ladder foot.
TEST(TimeBar, RunsDownOnTheClockAndEndsTheClimbAt62Point4Seconds) {
  Climb climb;
  // With the count back at 1 and the timer restarted below, tick n falls at n times 300 ms.
  climb.state.TickCount = 1;
  climb.clock.SetEnabled(TimerId::TimerGame, false);
  climb.clock.SetEnabled(TimerId::TimerGame, true);  // the climb starts now, at 0
  climb.random.SetFallback(1);
  struct Moment {
    int64_t t;
    int bonusTime;
    bool warning;
  };
  // Each step is checked 1 ms before its tick and at it: 14400 is tick 48, 33600 tick 112 and
  // 52800 tick 176. At the last one the bar stays at 30 and only the warning starts.
  for (const Moment& m : {Moment{14399, 50, false}, Moment{14400, 40, false}, Moment{33599, 40, false},
                          Moment{33600, 30, false}, Moment{52799, 30, false}, Moment{52800, 30, true}}) {
    climb.At(m.t);
    EXPECT_EQ(climb.state.BonusTime, m.bonusTime) << m.t;
    EXPECT_EQ(climb.Lit(BonusBarSeg(m.bonusTime / 10)), true) << m.t;
    EXPECT_EQ(climb.state.TimeWarning, m.warning) << m.t;
  }
  climb.At(53100);  // tick 177, odd: the warned segment lit
  EXPECT_TRUE(climb.Lit(BonusBarSeg(3)));
  climb.At(53400);  // tick 178, even: dark
  EXPECT_FALSE(climb.Lit(BonusBarSeg(3)));
  climb.At(62399);
  EXPECT_FALSE(climb.clock.Enabled(TimerId::TimerMiss));
  climb.At(62400);
  EXPECT_TRUE(climb.clock.Enabled(TimerId::TimerMiss));
  EXPECT_FALSE(climb.clock.Enabled(TimerId::TimerGame));
  EXPECT_FALSE(climb.state.InputReady);
}

TEST(SetUp, PreparesTheClimbAndLeavesTheRubbersAlone) {
  Rig rig;
  rig.state.GameState = GameState::GameA;
  rig.state.Level = 1;
  rig.state.Lives = 2;
  rig.state.CakeOn = true;
  rig.state.TimeWarning = true;
  // Unlike the cake and warning flags set above, this rubber survives the set-up, so a caller that
  // wants an empty field has to clear it separately.
  rig.seam.SetRubber(6, 3, true, RubberKind::Roller);
  rig.seam.PreparaSchermo();
  EXPECT_TRUE(rig.ManAt(11, 1));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(rig.Lit(BonusSeg(i)));
  EXPECT_TRUE(rig.Lit(BonusBarSeg(5)));
  EXPECT_TRUE(rig.Lit(LifeSeg(1)));
  EXPECT_FALSE(rig.Lit(LifeSeg(2)));
  EXPECT_EQ(rig.state.BonusTime, 50);
  EXPECT_FALSE(rig.state.CakeOn);
  EXPECT_FALSE(rig.state.TimeWarning);
  EXPECT_TRUE(rig.state.InputReady);
  EXPECT_EQ(rig.state.TickCount, 1);
  EXPECT_TRUE(rig.clock.Enabled(TimerId::TimerGame));
  EXPECT_EQ(rig.clock.Interval(TimerId::TimerGame), 300);
  EXPECT_TRUE(rig.Lit(RubberSeg(6, 3)));
}

}  // namespace
}  // namespace vinelark::testing
