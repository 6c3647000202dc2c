// The keys: walking, jumps, ladders, items and the cake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace vinelark::testing {
namespace {

// A game in its first climb with the game tick stopped, so the field stays
// empty and only the keys move anything.
struct Keys : Rig {
  Keys() {
    StartGame();
    // Stopping the tick also keeps the bonus bar from running down, so tests may wait as long as
    // they like.
    clock.SetEnabled(TimerId::TimerGame, false);
    // Drops the start sound, so tests can compare the whole event list with what their keys
    // caused.
    sound.events.clear();
  }
  // Presses a key and waits until input is accepted again.
  void Step(Key k) {
    Press(k);
    // Polls in 10 ms steps for at most 1000 ms, well above the 680 ms of a climb. If input stays
    // locked the loop just ends, and the caller's own check has to notice.
    for (int i = 0; i < 100 && !state.InputReady; ++i) Wait(10);
  }
};

TEST(Climb, FromTheStartToTheWomanByKeysAlone) {
  Keys g;
  struct Stop {
    Key key;
    int col, row;
  };
  // Odd rows are walked to the left and even rows to the right, two columns a step, with a ladder
  // near the end of each. The path never presses on at column 1, where the item of an even row is
  // a cake that would bar the ladders.
  const std::vector<Stop> path = {{Key::Left, 9, 1},  {Key::Left, 7, 1},  {Key::Left, 5, 1},  {Key::Left, 3, 1},
                                  {Key::Up, 1, 2},    {Key::Right, 3, 2}, {Key::Right, 5, 2}, {Key::Right, 7, 2},
                                  {Key::Right, 9, 2}, {Key::Up, 11, 3},   {Key::Left, 9, 3},  {Key::Left, 7, 3},
                                  {Key::Left, 5, 3},  {Key::Left, 3, 3},  {Key::Up, 1, 4},    {Key::Right, 3, 4},
                                  {Key::Right, 5, 4}, {Key::Right, 7, 4}, {Key::Right, 9, 4}, {Key::Up, 11, 5},
                                  {Key::Left, 9, 5},  {Key::Left, 7, 5},  {Key::Left, 5, 5}};
  for (const Stop& s : path) {
    // Step returns once a climb is complete, so the stops list the place reached on the new row
    // and not the halfway place on the ladder.
    g.Step(s.key);
    ASSERT_TRUE(g.ManAt(s.col, s.row)) << s.col << "," << s.row << " man at " << g.state.ManCol << ","
                                       << g.state.ManRow;
    ASSERT_EQ(g.ManCellsLit(), 1);
  }
  // Press and not Step, since a rescue keeps input locked and Step would poll for a full second.
  g.Press(Key::Left);
  EXPECT_TRUE(g.clock.Enabled(TimerId::TimerBonus));
  EXPECT_TRUE(g.Lit(ManSeg(1, 5)));
}

// One key press seen at two moments. A full ladder passes through a halfway place, while for stubs
// and refused keys the middle and end places are the same.
struct LadderCase {
  const char* name;
  int fromCol, fromRow;
  Key key;
  int midCol, midRow;  // right after the key
  int endCol, endRow;  // when input is ready again
  bool lockedOut;      // input refused right after the key
  int64_t readyAfter;  // ms until input is accepted again (0: at once)
};
void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

class Ladders : public ::testing::TestWithParam<LadderCase> {};

TEST_P(Ladders, FollowTheRowTable) {
  const LadderCase& c = GetParam();
  Keys g;
  g.PlaceMan(c.fromCol, c.fromRow);
  g.Press(c.key);
  EXPECT_TRUE(g.ManAt(c.midCol, c.midRow));
  EXPECT_EQ(g.state.InputReady, !c.lockedOut);
  // Checking one millisecond before and then at the due time pins the lock-out exactly. With 0 no
  // time passes, and the end checks apply at once.
  if (c.readyAfter > 0) {
    g.Wait(c.readyAfter - 1);
    EXPECT_FALSE(g.state.InputReady);
    g.Wait(1);
  }
  EXPECT_TRUE(g.state.InputReady);
  EXPECT_TRUE(g.ManAt(c.endCol, c.endRow));
  EXPECT_EQ(g.ManCellsLit(), 1);
}

// UpRow1 reads: Up at (3,1) puts the man at (2,1) on the ladder, then at (1,2), with input ready
// after 680 ms. Stubs shift him one column and keep the row; they lock input for 340 ms on odd
// rows and not at all on even ones.
INSTANTIATE_TEST_SUITE_P(Table, Ladders,
                         ::testing::Values(LadderCase{"UpRow1", 3, 1, Key::Up, 2, 1, 1, 2, true, 680},
                                           LadderCase{"UpRow2", 9, 2, Key::Up, 10, 2, 11, 3, true, 680},
                                           LadderCase{"UpRow4", 9, 4, Key::Up, 10, 4, 11, 5, true, 680},
                                           LadderCase{"DownRow3", 11, 3, Key::Down, 10, 2, 9, 2, true, 600},
                                           LadderCase{"DownRow5", 11, 5, Key::Down, 10, 4, 9, 4, true, 600},
                                           LadderCase{"DownRow2", 1, 2, Key::Down, 2, 1, 3, 1, true, 600},
                                           LadderCase{"DownRow4", 1, 4, Key::Down, 2, 3, 3, 3, true, 600},
                                           LadderCase{"StubUpOddRow", 9, 1, Key::Up, 8, 1, 8, 1, true, 340},
                                           LadderCase{"StubUpTopRow", 9, 5, Key::Up, 8, 5, 8, 5, true, 340},
                                           LadderCase{"StubDownOddRow", 8, 3, Key::Down, 7, 3, 7, 3, true, 340},
                                           LadderCase{"StubUpEvenRowNoLockOut", 3, 2, Key::Up, 4, 2, 4, 2, false, 0},
                                           LadderCase{"StubDownEvenRowNoLockOut", 4, 4, Key::Down, 5, 4, 5, 4, false,
                                                      0},
                                           LadderCase{"NoClimbDownFromRow1", 11, 1, Key::Down, 11, 1, 11, 1, false, 0},
                                           LadderCase{"NoLadderHere", 5, 2, Key::Up, 5, 2, 5, 2, false, 0},
                                           LadderCase{"OnlyDownLeavesAStub", 8, 1, Key::Up, 8, 1, 8, 1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ladders, ClimbsPlayMoveUpOnceArrived) {
  Keys g;
  g.PlaceMan(3, 1);
  g.Press(Key::Up);
  // The key itself is silent; the sound belongs to the arrival 340 ms later, halfway through the
  // 680 ms lock-out.
  EXPECT_EQ(g.Count("MoveUp"), 0);
  g.Wait(340);
  EXPECT_EQ(g.sound.events, std::vector<std::string>{"MoveUp"});
}

TEST(Walk, StepsLockInputFor340MsUntilTheFirstCakeEnds) {
  Keys g;
  g.Press(Key::Left);
  EXPECT_TRUE(g.ManAt(9, 1));
  EXPECT_EQ(g.sound.events, std::vector<std::string>{"Move"});
  // The key is dropped and not queued: the man is still at 9 here, and the next accepted key moves
  // him from there.
  g.Press(Key::Left);  // refused: locked out
  EXPECT_TRUE(g.ManAt(9, 1));
  g.Wait(339);
  EXPECT_FALSE(g.state.InputReady);
  g.Wait(1);
  EXPECT_TRUE(g.state.InputReady);
  g.Press(Key::Right);
  EXPECT_TRUE(g.ManAt(11, 1));
  g.Wait(340);
  // A step that cannot be made starts no lock-out, so input stays ready.
  g.Press(Key::Right);  // already at the right end
  EXPECT_TRUE(g.ManAt(11, 1));
  EXPECT_TRUE(g.state.InputReady);
}

TEST(Walk, TheItemIsTakenOnceWithoutALockOut) {
  Keys g;
  g.PlaceMan(1, 3);
  // At column 1 of row 3 there is no further step, so Left reaches for the item and the man stays
  // where he is.
  g.Press(Key::Left);
  EXPECT_FALSE(g.Lit(BonusSeg(3)));
  EXPECT_EQ(g.state.Score, 10);
  EXPECT_EQ(g.display.Readout(), "  100");
  EXPECT_TRUE(g.state.InputReady);
  EXPECT_EQ(g.sound.events, std::vector<std::string>{"Move"});
  // With the item gone the same key does nothing: no score, no sound and no lock-out.
  g.Press(Key::Left);  // nothing left to take
  EXPECT_EQ(g.state.Score, 10);
  EXPECT_EQ(g.sound.events.size(), 1u);
  EXPECT_TRUE(g.ManAt(1, 3));
}

// A step covers two columns and the rubber stands in the one between: from 7 to 5 it is met at 6.
// endCol is the starting column after a miss and the far one after a smash.
struct RubberStepCase {
  const char* name;
  int col, row;
  Key key;
  int rubberCol;
  bool cake;
  bool miss;
  int endCol;
};
void PrintTo(const RubberStepCase& c, std::ostream* os) { *os << c.name; }

class WalkIntoRubber : public ::testing::TestWithParam<RubberStepCase> {};

TEST_P(WalkIntoRubber, IsAMissWithoutTheCakeAndASmashWithIt) {
  const RubberStepCase& c = GetParam();
  Keys g;
  g.PlaceMan(c.col, c.row);
  // Only the flag is set, so the cake's timer is not started and cannot end the cake during the
  // case.
  g.state.CakeOn = c.cake;
  g.seam.SetRubber(c.rubberCol, c.row, true, RubberKind::Roller);
  g.Press(c.key);
  EXPECT_EQ(g.clock.Enabled(TimerId::TimerMiss), c.miss);
  EXPECT_TRUE(g.ManAt(c.endCol, c.row));
  if (!c.miss) {
    EXPECT_FALSE(g.Lit(RubberSeg(c.rubberCol, c.row)));
    // A smash has to clear both the lit segment and the kind the engine keeps for that cell.
    EXPECT_EQ(g.engine.KindAt(c.rubberCol, c.row), RubberKind::None);
    EXPECT_EQ(g.state.Score, 10);
    EXPECT_EQ(g.display.Readout(), "  100");
    // A smash counts as a step and locks input, but without the Move sound. Its 10 points read as
    // 100.
    EXPECT_FALSE(g.state.InputReady);
    EXPECT_EQ(g.Count("Move"), 0);
  } else {
    EXPECT_EQ(g.Count("Miss"), 1);
  }
}

// In the last case Left from (5,5) would reach the woman, but the rubber at column 4 is tested
// first, so it is a miss.
INSTANTIATE_TEST_SUITE_P(Cases, WalkIntoRubber,
                         ::testing::Values(RubberStepCase{"LeftWithoutCake", 3, 1, Key::Left, 2, false, true, 3},
                                           RubberStepCase{"RightWithoutCake", 5, 2, Key::Right, 6, false, true, 5},
                                           RubberStepCase{"LeftWithCake", 7, 2, Key::Left, 6, true, false, 5},
                                           RubberStepCase{"RightWithCake", 5, 4, Key::Right, 6, true, false, 7},
                                           RubberStepCase{"TheRubberTestComesBeforeTheRescue", 5, 5, Key::Left, 4,
                                                          false, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Jump, OverARubberScoresOneShownAtTheLanding600MsLater) {
  Keys g;
  g.PlaceMan(3, 1);
  g.seam.SetRubber(2, 1, true, RubberKind::Roller);
  // FormKeyDown without the matching FormKeyUp keeps the key held, which the button's look and the
  // auto-repeat check need.
  g.engine.FormKeyDown(Key::Ctrl);
  EXPECT_FALSE(g.looks.jumpShown);
  EXPECT_TRUE(g.ManAt(2, 1));
  // The point is counted at take-off, while the readout still shows 0 until the landing.
  EXPECT_EQ(g.state.Score, 1);
  EXPECT_EQ(g.display.Readout(), "    0");
  g.engine.FormKeyDown(Key::Ctrl);  // auto-repeat changes nothing
  EXPECT_TRUE(g.ManAt(2, 1));
  // Halfway: the man leaves column 2 for column 1 after 300 ms, and input and the readout follow
  // at 600.
  g.Wait(300);
  EXPECT_TRUE(g.ManAt(1, 1));
  EXPECT_EQ(g.sound.events, std::vector<std::string>{"Jump"});
  EXPECT_FALSE(g.state.InputReady);
  EXPECT_EQ(g.display.Readout(), "    0");
  g.Wait(300);
  EXPECT_TRUE(g.state.InputReady);
  EXPECT_EQ(g.display.Readout(), "   10");
  g.engine.FormKeyUp(Key::Ctrl);
  EXPECT_TRUE(g.looks.jumpShown);
}

// For a refused jump landCol equals col, so the same check shows that the man has not moved.
struct JumpCase {
  const char* name;
  int col, row;
  bool jumps;
  int landCol;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpPlaces : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpPlaces, GoTheWayTheRowLeads) {
  const JumpCase& c = GetParam();
  Keys g;
  g.PlaceMan(c.col, c.row);
  g.Press(Key::Ctrl);
  // A jump locks input at once, whereas a refused one leaves it ready; this tells the two apart
  // before any time passes.
  EXPECT_EQ(g.state.InputReady, !c.jumps);
  g.Wait(600);
  EXPECT_TRUE(g.ManAt(c.landCol, c.row));
  // No rubber was placed, so jumping alone must not score.
  EXPECT_EQ(g.state.Score, 0);
}

// Jumps go left on odd rows and right on even ones, landing two columns on: 7 to 5, or 1 to 3.
// They are refused at the far end of a row, beside the woman at (5,5) and on a stub.
INSTANTIATE_TEST_SUITE_P(Cases, JumpPlaces,
                         ::testing::Values(JumpCase{"OddRowLeft", 7, 3, true, 5},
                                           JumpCase{"OddRowNotFromColumn1", 1, 1, false, 1},
                                           JumpCase{"EvenRowRight", 1, 2, true, 3},
                                           JumpCase{"EvenRowNotFromColumn11", 11, 4, false, 11},
                                           JumpCase{"NotBesideTheWoman", 5, 5, false, 5},
                                           JumpCase{"TopRow", 7, 5, true, 5}, JumpCase{"NotFromAStub", 8, 1, false, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cake, LastsFifteenTicksWithFourteenSoundsAndRefusesLadders) {
  Keys g;
  g.PlaceMan(1, 2);
  g.Press(Key::Left);
  EXPECT_FALSE(g.Lit(BonusSeg(2)));
  EXPECT_TRUE(g.state.CakeOn);
  EXPECT_TRUE(g.state.InputReady);  // no lock-out after an item
  // Unlike the item on row 3, which pays 10 with a Move sound, the cake gives neither points nor a
  // sound when taken.
  EXPECT_EQ(g.state.Score, 0);
  EXPECT_TRUE(g.sound.events.empty());
  // The refused key starts no lock-out either, so the Right below is accepted at the same moment.
  g.Press(Key::Down);  // the ladder down from (1,2) is refused
  EXPECT_TRUE(g.ManAt(1, 2));
  g.Press(Key::Right);  // a silent step, locked for 440 ms
  EXPECT_TRUE(g.ManAt(3, 2));
  EXPECT_EQ(g.Count("Move"), 0);
  g.Wait(439);
  EXPECT_FALSE(g.state.InputReady);
  g.Wait(1);
  EXPECT_TRUE(g.state.InputReady);
  g.Press(Key::Up);  // the stub is refused too
  EXPECT_TRUE(g.ManAt(3, 2));
  // The cake lasts 15 ticks of 440 ms, or 6600 ms. With 440 already spent, this stops one
  // millisecond before its end.
  g.Wait(6600 - 440 - 1);
  EXPECT_TRUE(g.state.CakeOn);
  EXPECT_EQ(g.Count("Cake"), 14);
  g.Wait(1);
  EXPECT_FALSE(g.state.CakeOn);
  // The fifteenth tick ends the cake without a sound, so the count stays at 14.
  EXPECT_EQ(g.Count("Cake"), 14);
  EXPECT_FALSE(g.clock.Enabled(TimerId::TimerCake));
  // The stub works again now the cake is over. On an even row it does not lock input, so Up to 4,
  // Down to 5 and Right to 7 all happen at one moment.
  g.Press(Key::Up);
  EXPECT_TRUE(g.ManAt(4, 2));
  g.Press(Key::Down);
  g.Press(Key::Right);  // from then on steps lock for 300 ms
  EXPECT_TRUE(g.ManAt(7, 2));
  g.Wait(299);
  EXPECT_FALSE(g.state.InputReady);
  g.Wait(1);
  EXPECT_TRUE(g.state.InputReady);
}

TEST(Cake, ItsEndRestartsARunningLockOutAt300Ms) {
  Keys g;
  g.PlaceMan(1, 4);
  g.Press(Key::Left);  // cake taken at t0
  const int64_t t0 = g.clock.Now();
  g.At(t0 + 6500);
  g.Press(Key::Right);  // lock-out at 440 ms, due at t0 + 6940
  g.At(t0 + 6600);      // the cake ends: the lock-out restarts at 300 ms
  // Tells a restart from a mere change of length: 300 ms counted from the key would end at 6800,
  // and the old lock-out at 6940.
  g.At(t0 + 6899);
  EXPECT_FALSE(g.state.InputReady);
  g.At(t0 + 6900);
  EXPECT_TRUE(g.state.InputReady);
}

TEST(Cake, AMissDuringTheCakeKeepsTheLongLockOutIntoLaterClimbs) {
  Keys g;
  g.PlaceMan(1, 2);
  g.Press(Key::Left);
  // The miss cuts the cake short, so the step to 300 ms made at its normal end does not happen and
  // 440 ms stays in force.
  g.seam.ProcMiss();
  g.Wait(1280);
  ASSERT_TRUE(g.state.InputReady);
  EXPECT_FALSE(g.state.CakeOn);
  // The new climb switched the game tick back on, so it has to be stopped again to keep the field
  // empty.
  g.clock.SetEnabled(TimerId::TimerGame, false);
  g.Press(Key::Left);
  g.Wait(439);
  EXPECT_FALSE(g.state.InputReady);
  g.Wait(1);
  EXPECT_TRUE(g.state.InputReady);
}

TEST(Keys, MovementKeysAreIgnoredOutsideAClimb) {
  Rig rig;
  rig.engine.Puls_GameOnClick();
  rig.engine.Puls_StartMouseDown();
  rig.engine.Puls_StartMouseUp();
  rig.Wait(1000);  // the start sequence: input not ready yet
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Ctrl}) rig.Press(k);
  EXPECT_EQ(rig.ManCellsLit(), 0);
  // Together with the 1000 ms above this makes the 4370 ms of the start sequence.
  rig.Wait(3370);
  EXPECT_TRUE(rig.ManAt(11, 1));
  rig.engine.Puls_GameOnClick();  // power off
  rig.Press(Key::Left);
  EXPECT_EQ(rig.ManCellsLit(), 0);
  // Power off darkens the man but keeps his column, so 11 shows that Left was ignored and not
  // merely left undrawn.
  EXPECT_EQ(rig.state.ManCol, 11);
}

TEST(Keys, CtrlWorksTheJumpButtonsLookInEveryState) {
  Rig rig;
  // The game has not been switched on here, yet the button's look follows Ctrl; the arrow keys
  // below leave it alone.
  rig.engine.FormKeyDown(Key::Ctrl);
  EXPECT_FALSE(rig.looks.jumpShown);
  rig.engine.FormKeyUp(Key::Ctrl);
  EXPECT_TRUE(rig.looks.jumpShown);
  rig.engine.FormKeyDown(Key::Left);
  rig.engine.FormKeyUp(Key::Left);
  EXPECT_TRUE(rig.looks.jumpShown);
}

}  // namespace
}  // namespace vinelark::testing
