// A kept game's name and head and a slot's caption, as both editions write
// them: dates padded so names sort as they should, the score as the unit
// shows it.
#include <gtest/gtest.h>

#include "engine.h"
#include "saved_game.h"
#include "state_file.h"

namespace vinelark {
namespace {

// Pins the exact text of file names, headers and slot captions, working from plain values with no
// file read or written. The first test passes one fixed time and four engine states through the
// name and header functions; the second gives the caption function a missing, a foreign and a
// valid text, then checks the limits of the slot number.
TEST(SavedGame, NamesAndHeadsSayTheGameTheShownScoreAndAPaddedDate) {
  // Month, day, hour and minute are single digits, so each one needs its zero.
  const WallTime early{2027, 1, 5, 3, 7};
  EXPECT_EQ(FileNameStamp(early), "2027-01-05-0307");
  EXPECT_EQ(SlotDate(early), "2027-01-05 03:07");
  EXPECT_EQ(FileNameStamp({2026, 12, 30, 21, 41}), "2026-12-30-2141");

  struct Case {
    GameState state;
    int mode;
    const char* name;
    const char* scoreLine;
  };
  for (const Case& c : {
           // The letter follows GameMode, not the state: GameOver with mode 2 still gives B. The
           // state only chooses between "score so far" and "final score".
           Case{GameState::GameB, 2, "vinelark-2027-01-05-0307-B-3320.txt", "score so far 3320, level 4"},
           Case{GameState::GameA, 1, "vinelark-2027-01-05-0307-A-3320.txt", "score so far 3320, level 4"},
           Case{GameState::GameOver, 2, "vinelark-2027-01-05-0307-B-3320.txt", "final score 3320, level 4"},
           Case{GameState::Off, 1, "vinelark-2027-01-05-0307-A-3320.txt", "final score 3320, level 4"},
       }) {
    EngineFields s;
    s.GameState = c.state;
    s.GameMode = c.mode;
    // The engine's score is a tenth of the shown one: 332 reads as 3320.
    s.Score = 332;
    s.Level = 4;
    EXPECT_EQ(SavedGameName(s, early), c.name);
    const std::vector<std::string> head = SavedGameHeader(s, "1.0", "the web page", "2027-01-05T02:07:00Z");
    // Stops here on a wrong size, since the checks below index four lines.
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(head[0], "Vinelark 1.0, a game kept by the web page");
    EXPECT_EQ(head[1], "saved 2027-01-05T02:07:00Z");
    EXPECT_EQ(head[2], std::string("game ") + (c.mode == 2 ? "B" : "A"));
    EXPECT_EQ(head[3], c.scoreLine);
  }
}

TEST(SavedGame, ASlotSaysWhatItsFileHoldsAndTheStoredSlotStaysInRange) {
  const std::string state = "# Vinelark state, rules " + std::to_string(kRulesVersion) +
                            "\n# game B, score 12\n# saved 2027-01-05 03:07\nsound on\n";
  const std::string other = "# Vinelark 1.0, a game kept by the window\n";
  EXPECT_EQ(SlotCaption(2, nullptr), "2: empty");
  EXPECT_EQ(SlotCaption(3, &other), "3: not a state");
  EXPECT_EQ(SlotCaption(4, &state), "4: game B, score 12, 2027-01-05 03:07");
  // Stored numbers outside 1 to 5 move to the nearest end: 6 gives 5, and 0 and -3 give 1.
  for (const auto& [stored, slot] : {std::pair{0, 1}, {1, 1}, {5, 5}, {6, 5}, {-3, 1}}) {
    EXPECT_EQ(StateSlotOf(stored), slot) << stored;
  }
}

}  // namespace
}  // namespace vinelark
