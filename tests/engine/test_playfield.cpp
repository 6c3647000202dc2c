// Segment groups, their names, and the whole-group operations.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fixture.h"

namespace vinelark::testing {
namespace {

// Checks how cells map to segment ids and names, then what the engine shows and holds after
// creation and after each whole-group operation. The Segments tests call the lookup functions
// alone, with no engine. Each Playfield test builds its own Rig, or an Engine by hand, so nothing
// carries over from one test to the next. They act through rig.seam or the console buttons and
// then read the recorded display, clock, state and sound events.
TEST(Segments, GroupsHoldExactlyTheCellsOfTheGrid) {
  std::set<SegmentId> man;
  for (int row = 1; row <= 5; ++row) {
    for (int col = 1; col <= 11; ++col) {
      const SegmentId id = ManSeg(col, row);
      const bool missing = row == 5 && col >= 2 && col <= 4;
      EXPECT_EQ(id == kNoSegment, missing) << col << "," << row;
      if (id != kNoSegment) man.insert(id);
    }
  }
  // 5 rows of 11 columns less the 3 gaps in row 5 give 52. The set would be smaller if two cells
  // shared an id.
  EXPECT_EQ(man.size(), 52u);
  std::set<SegmentId> rubber;
  for (int row = 1; row <= 5; ++row) {
    for (int col = 0; col <= 12; ++col) {
      const SegmentId id = RubberSeg(col, row);
      const bool exists = col % 2 == 0 && !(row == 5 && col == 0);
      EXPECT_EQ(id != kNoSegment, exists) << col << "," << row;
      if (id != kNoSegment) rubber.insert(id);
    }
  }
  // The seven even columns 0 to 12 over five rows give 35, less the absent cell at column 0, row
  // 5.
  EXPECT_EQ(rubber.size(), 34u);
  EXPECT_EQ(ManSeg(0, 1), kNoSegment);
  EXPECT_EQ(ManSeg(12, 1), kNoSegment);
  // Column 14 is even, so it must be refused for lying past the grid and not for its parity.
  EXPECT_EQ(RubberSeg(14, 1), kNoSegment);
}

TEST(Segments, EveryIdHasItsOwnComponentName) {
  std::set<std::string> names;
  for (SegmentId id = 0; id < kSegmentCount; ++id) names.insert(SegmentName(id));
  // Ids run from 0 without a gap, so the set reaches kSegmentCount only if no two ids share a
  // name.
  EXPECT_EQ(names.size(), static_cast<size_t>(kSegmentCount));
  EXPECT_EQ(SegmentName(ManSeg(8, 5)), "Im_Man0805");
  EXPECT_EQ(SegmentName(ManSeg(1, 1)), "Im_Man0101");
  EXPECT_EQ(SegmentName(RubberSeg(12, 2)), "Im_Rubber1202");
  EXPECT_EQ(SegmentName(RubberSeg(0, 1)), "Im_Rubber0001");
  EXPECT_EQ(SegmentName(MonkeySeg(6)), "Im_Monkey6");
  EXPECT_EQ(SegmentName(WomanSeg(5)), "Im_Woman5");
  EXPECT_EQ(SegmentName(BonusSeg(4)), "Im_Bonus4");
  EXPECT_EQ(SegmentName(BonusBarSeg(3)), "Im_BonusN3");
  EXPECT_EQ(SegmentName(LifeSeg(2)), "Im_Life2");
  EXPECT_EQ(SegmentName(kMissSegment), "Im_Miss");
  EXPECT_EQ(DigitPositionName(5), "Im_NumPos5");
  // kSegmentCount is one past the last id and must give an empty name.
  EXPECT_EQ(SegmentName(kSegmentCount), "");
}

TEST(Playfield, CreationLeavesEverythingDarkAndTheTimersOff) {
  Rig rig;
  EXPECT_EQ(rig.display.LitCount(), 0);
  for (int pos = 1; pos <= 5; ++pos) {
    EXPECT_FALSE(rig.display.DigitShown(pos));
    // Shown and glyph are separate properties of a position, so a new display must have both
    // hidden and blank digits.
    EXPECT_EQ(rig.display.DigitGlyph(pos), kBlankGlyph);
  }
  for (int i = 0; i < kTimerCount; ++i) EXPECT_FALSE(rig.clock.Enabled(static_cast<TimerId>(i)));
  EXPECT_EQ(rig.clock.Interval(TimerId::TimerMove), 340);
  EXPECT_EQ(rig.clock.Interval(TimerId::TimerGameAblink), 480);
  EXPECT_EQ(rig.state.GameState, GameState::Off);
  EXPECT_EQ(rig.state.GameMode, 1);
}

TEST(Playfield, CreationReadsTheHiScoresInAnyLetterCase) {
  RecordingDisplay display;
  ScriptSettings settings;
  ScriptRandom random{{}, 1};
  // Both values must be stored before the Engine is built, because the scores are read right after
  // construction with no load call between. They are stored as text and must come back as numbers,
  // the negative one included.
  settings.SetText("HISCOREA", "123");
  settings.SetText("HiScoreB", "-4");
  SilentSound sound;
  Engine engine(settings, random, sound);
  EXPECT_EQ(engine.State().HiA, 123);
  EXPECT_EQ(engine.State().HiB, -4);
}

TEST(Playfield, GroupOperationsTouchTheirWholeGroupAndNothingElse) {
  Rig rig;
  rig.seam.MostraTuttoMan(true);
  EXPECT_EQ(rig.display.LitCount(), 52);
  rig.seam.MostraTuttoMan(false);
  // One cell of each kind is lit, because hiding the group must reset the kind as well as the
  // light.
  rig.seam.SetRubber(4, 3, true, RubberKind::Faller);
  rig.seam.SetRubber(12, 5, true, RubberKind::Roller);
  rig.seam.MostraTuttoRubber(false);
  EXPECT_EQ(rig.display.LitCount(), 0);
  for (int row = 1; row <= 5; ++row) {
    for (int col = 0; col <= 12; col += 2) {
      if (RubberSeg(col, row) != kNoSegment) {
        EXPECT_EQ(rig.engine.KindAt(col, row), RubberKind::None);
      }
    }
  }
  rig.seam.MostraTuttoMonkey(true);
  rig.seam.MostraTuttoWoman(true);
  rig.seam.MostraTuttoBonus(true);
  rig.seam.MostraTuttoBonusN(true);
  rig.seam.MostraTuttoLife(true);
  // The groups stay lit together, so the sum of 22 would be exceeded if one operation also lit
  // cells outside these groups.
  EXPECT_EQ(rig.display.LitCount(), 7 + 5 + 4 + 3 + 3);
}

TEST(Playfield, HidingTheScoreKeepsItsGlyphs) {
  Rig rig;
  rig.seam.MostraTuttoScore(true);
  rig.seam.TrasformaScoreZeri(123);
  rig.seam.MostraTuttoScore(false);
  // Hidden positions read as spaces. Showing them again must bring back 01230 with no new draw in
  // between.
  EXPECT_EQ(rig.display.Readout(), "     ");
  rig.seam.MostraTuttoScore(true);
  EXPECT_EQ(rig.display.Readout(), "01230");
}

// The start of a game plays its sound and the power switch silences it,
// only with a sound output chosen.
TEST(Playfield, SoundGoesOutOnlyWhileSwitchedOn) {
  for (const bool on : {false, true}) {
    Rig rig;
    rig.engine.SetSoundOn(on);
    rig.engine.Puls_GameOnClick();
    rig.engine.Puls_StartMouseDown();
    rig.engine.Puls_StartMouseUp();
    rig.Wait(1000);
    rig.engine.Puls_GameOnClick();
    EXPECT_EQ(rig.sound.events, on ? (std::vector<std::string>{"Start", "silence"}) : std::vector<std::string>{}) << on;
  }
}

}  // namespace
}  // namespace vinelark::testing
