// What the power switch, the game select, the start key and the hi-score
// reset do to the game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"

namespace vinelark::testing {
namespace {

TEST(Power, OnShowsTheLoneZeroAndOffBlanksEverything) {
  Rig rig;
  rig.engine.Puls_GameOnClick();
  EXPECT_EQ(rig.state.GameState, GameState::Idle);
  EXPECT_TRUE(rig.looks.powerOn);
  EXPECT_EQ(rig.display.Readout(), "    0");
  for (int pos = 1; pos <= 5; ++pos) EXPECT_TRUE(rig.display.DigitShown(pos));
  rig.engine.Puls_GameOnClick();
  EXPECT_EQ(rig.state.GameState, GameState::Off);
  EXPECT_FALSE(rig.looks.powerOn);
  EXPECT_EQ(rig.display.Readout(), "     ");
  for (int pos = 1; pos <= 5; ++pos) EXPECT_TRUE(rig.display.DigitShown(pos));
  // The list covers both clicks, so switching on made no sound event and switching off made
  // exactly one.
  EXPECT_EQ(rig.sound.events, std::vector<std::string>{"silence"});
}

// The reach function takes a new Rig, still off, to the moment at which the power is cut. It must
// leave the power on, because Puls_GameOnClick toggles and would otherwise switch the unit on.
struct Scene {
  const char* name;
  std::function<void(Rig&)> reach;
};
void PrintTo(const Scene& c, std::ostream* os) { *os << c.name; }

class PowerOffDuring : public ::testing::TestWithParam<Scene> {};

TEST_P(PowerOffDuring, StopsEveryTimerAndSoundAndWritesNothing) {
  Rig rig;
  GetParam().reach(rig);
  rig.engine.Puls_GameOnClick();
  EXPECT_EQ(rig.state.GameState, GameState::Off);
  EXPECT_EQ(rig.clock.NextDue(), -1);
  EXPECT_EQ(rig.display.LitCount(), 0);
  EXPECT_EQ(rig.display.Readout(), "     ");
  for (int pos = 1; pos <= 5; ++pos) EXPECT_TRUE(rig.display.DigitShown(pos)) << "shown, but blank";
  for (int row = 1; row <= 5; ++row) {
    for (int col = 0; col <= 12; col += 2) EXPECT_EQ(rig.engine.KindAt(col, row), RubberKind::None);
  }
  EXPECT_EQ(rig.sound.events.back(), "silence");
  // A key and a virtual minute give anything left running the time to act; a late segment or
  // hi-score write would show up in the two checks below.
  rig.Press(Key::Left);
  rig.Wait(60000);
  EXPECT_EQ(rig.display.LitCount(), 0);
  EXPECT_TRUE(rig.settings.Writes().empty());
}

// The waits stop inside each sequence: 3000 of the 4370 ms of the start, 400 ms into a miss whose
// first step ends at 330, and 1000 ms into a last miss whose hi-score is stored by 1280 (330 +
// 950). The Climb scene cuts the power with a key still held down.
INSTANTIATE_TEST_SUITE_P(Scenes, PowerOffDuring,
                         ::testing::Values(Scene{"StartSequence",
                                                 [](Rig& r) {
                                                   r.engine.Puls_GameOnClick();
                                                   r.engine.Puls_StartMouseDown();
                                                   r.engine.Puls_StartMouseUp();
                                                   r.Wait(3000);
                                                 }},
                                           Scene{"Climb",
                                                 [](Rig& r) {
                                                   r.StartGame();
                                                   r.engine.FormKeyDown(Key::Left);
                                                 }},
                                           Scene{"Miss",
                                                 [](Rig& r) {
                                                   r.StartGame();
                                                   r.seam.ProcMiss();
                                                   r.Wait(400);
                                                 }},
                                           Scene{"Rescue",
                                                 [](Rig& r) {
                                                   r.StartGame();
                                                   // From (5,5) the Left key begins the rescue, so the
                                                   // way up does not have to be walked first.
                                                   r.PlaceMan(5, 5);
                                                   r.Press(Key::Left);
                                                   r.Wait(2000);
                                                 }},
                                           Scene{"GameOverBeforeTheWrite",
                                                 [](Rig& r) {
                                                   r.StartGame();
                                                   r.state.Score = 50;
                                                   r.state.Lives = 1;
                                                   r.seam.ProcMiss();
                                                   r.Wait(1000);
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSelect, TogglesInEveryStateAndAppliesAtTheNextStart) {
  Rig rig;
  rig.engine.Puls_GameMouseDown();  // while off
  EXPECT_EQ(rig.state.GameMode, 2);
  EXPECT_EQ(rig.looks.gameLook, 2);
  rig.StartGame(2);
  EXPECT_EQ(rig.state.GameState, GameState::GameB);
  rig.engine.Puls_GameMouseDown();  // during game B
  EXPECT_EQ(rig.state.GameMode, 1);
  EXPECT_EQ(rig.looks.gameLook, 1);
  EXPECT_EQ(rig.state.GameState, GameState::GameB);
}

TEST(Start, HeldShowsTheHiScoreWithZerosAndBlinksTheIndicator) {
  struct Case {
    int mode;
    int hi;
    std::string readout;
  };
  // The readout is the hi-score in units with a zero added, filled to five digits: 123 gives 01230
  // and 45 gives 00450. Game A blinks life marker 1 and game B marker 3.
  for (const Case& c : {Case{1, 123, "01230"}, Case{1, 0, "00000"}, Case{2, 45, "00450"}}) {
    Rig rig;
    (c.mode == 1 ? rig.state.HiA : rig.state.HiB) = c.hi;
    rig.engine.Puls_GameOnClick();
    if (c.mode == 2) rig.engine.Puls_GameMouseDown();
    // The press comes at virtual time 0, so the moments below are also times since the press: the
    // indicator starts lit and changes every 480 ms. Advancing the clock before this would shift
    // them.
    rig.engine.Puls_StartMouseDown();
    EXPECT_FALSE(rig.looks.startShown);
    EXPECT_EQ(rig.display.Readout(), c.readout);
    const SegmentId indicator = LifeSeg(c.mode == 1 ? 1 : 3);
    const SegmentId other = LifeSeg(c.mode == 1 ? 3 : 1);
    struct Blink {
      int64_t t;
      bool lit;
    };
    for (const Blink& b : {Blink{479, true}, Blink{480, false}, Blink{959, false}, Blink{960, true}}) {
      rig.At(b.t);
      EXPECT_EQ(rig.Lit(indicator), b.lit) << b.t;
      EXPECT_FALSE(rig.Lit(other));
    }
    EXPECT_EQ(rig.display.LitCount(), 1);
    rig.engine.Puls_StartMouseUp();
    EXPECT_TRUE(rig.looks.startShown);
    EXPECT_FALSE(rig.Lit(indicator));
    EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGameAblink));
    EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerGameBblink));
    EXPECT_EQ(Value(rig.state.GameState), c.mode);
    EXPECT_TRUE(rig.clock.Enabled(TimerId::TimerStart));
  }
}

TEST(Start, WhileOffOrPlayingOnlyShowsThePressedLook) {
  Rig rig;
  rig.engine.Puls_StartMouseDown();
  EXPECT_FALSE(rig.looks.startShown);
  rig.engine.Puls_StartMouseUp();
  EXPECT_TRUE(rig.looks.startShown);
  EXPECT_EQ(rig.state.GameState, GameState::Off);
  EXPECT_EQ(rig.clock.NextDue(), -1);
  EXPECT_EQ(rig.display.Readout(), "     ");

  rig.StartGame();
  rig.state.Score = 7;
  const int64_t gameDue = rig.clock.DueAt(TimerId::TimerGame);
  rig.engine.Puls_StartMouseDown();
  rig.engine.Puls_StartMouseUp();
  EXPECT_EQ(rig.clock.DueAt(TimerId::TimerGame), gameDue);
  EXPECT_EQ(rig.state.Score, 7);
  EXPECT_TRUE(rig.ManAt(11, 1));
}

TEST(ResetHiscores, ZeroesBothAndWritesBoth) {
  Rig rig;
  // The engine takes its hi-scores from the store when it is built, which is before these texts
  // are set, so HiA and HiB are filled by hand.
  rig.settings.SetText("HiscoreA", "300");
  rig.settings.SetText("HiscoreB", "12");
  rig.state.HiA = 300;
  rig.state.HiB = 12;
  rig.engine.PM_8HiscoreClick();
  EXPECT_EQ(rig.state.HiA, 0);
  EXPECT_EQ(rig.state.HiB, 0);
  EXPECT_EQ(rig.settings.Text("HiScoreA"), "0");
  EXPECT_EQ(rig.settings.Text("HiScoreB"), "0");
}

TEST(ResetHiscores, DuringAGameAnyScoreAboveZeroBecomesTheHiScore) {
  Rig rig;
  rig.state.HiA = 500;
  rig.StartGame();
  rig.engine.PM_8HiscoreClick();
  // Against the old hi-score of 500 a score of 1 would not be stored; after the reset it beats 0.
  // The last miss has stored it by 1280 ms, which is 330 + 950.
  rig.state.Score = 1;
  rig.state.Lives = 1;
  rig.seam.ProcMiss();
  rig.Wait(1280);
  EXPECT_EQ(rig.state.HiA, 1);
  // The program writes the name HiScoreA while this reads HiscoreA, so finding the 1 depends on
  // the store ignoring case in names.
  EXPECT_EQ(rig.settings.ReadInteger("HiscoreA", -1), 1);
}

}  // namespace
}  // namespace vinelark::testing

namespace vinelark::testing {
namespace {

// Start pressed during play and held through the last miss: the release in
// the game-over display starts a clean game that the old display cannot end.
TEST(Start, AReleaseInGameOverAfterAPressInPlayStartsACleanGame) {
  Rig rig;
  rig.StartGame(1);
  rig.state.Lives = 1;
  rig.engine.Puls_StartMouseDown();  // during play: only the pressed look
  EXPECT_TRUE(rig.clock.Enabled(TimerId::TimerGame));
  // The roller stands just left of the man at (11,1), so the climb's second tick, at 600 ms, finds
  // a hit and takes the last life. The first tick only blinks.
  rig.seam.SetRubber(10, 1, true, RubberKind::Roller);
  rig.Wait(600);               // the last miss
  rig.Wait(330 + 950 + 3500);  // into the game-over display
  ASSERT_EQ(rig.state.GameState, GameState::GameOver);
  // The press in play changed only the look, so this release must itself stop the miss timer and
  // darken the miss segment for the new game.
  rig.engine.Puls_StartMouseUp();
  EXPECT_EQ(rig.state.GameState, GameState::GameA);
  EXPECT_FALSE(rig.clock.Enabled(TimerId::TimerMiss));
  EXPECT_FALSE(rig.Lit(kMissSegment));
  rig.Wait(4370);
  ASSERT_TRUE(rig.clock.Enabled(TimerId::TimerGame));
  rig.PlaceMan(2, 3);  // out of harm's way
  // The old display had 25500 ms left before idle (29000 - 3500), and 4370 + 30000 goes well past
  // that, so a timer surviving from it would have ended this game. The 30 s also stay below the
  // 62.4 s of the time bar.
  rig.Wait(30000);
  EXPECT_EQ(rig.state.GameState, GameState::GameA);
  EXPECT_TRUE(rig.clock.Enabled(TimerId::TimerGame));
}

// A press in game over followed by its release goes exactly as before:
// the release does not blank the screen a second time.
TEST(Start, APressInIdleIsNotRedoneAtTheRelease) {
  Rig rig;
  rig.state.HiA = 12;
  rig.engine.Puls_GameOnClick();
  rig.engine.Puls_StartMouseDown();
  rig.engine.Puls_StartMouseUp();
  // A hi-score of 12 reads 00120, so position 3 holds a 1. Blanking again at the release would
  // have replaced that glyph, whereas hiding the digit keeps it.
  EXPECT_EQ(rig.display.DigitGlyph(3), 1);  // the hi-score's glyphs stay, hidden
  EXPECT_FALSE(rig.display.DigitShown(3));
}

}  // namespace
}  // namespace vinelark::testing
