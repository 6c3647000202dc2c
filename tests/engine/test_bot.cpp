// Whole games played by the test bot from what the face shows: every game
// must end in the game-over display and return to idle, and the store must
// keep the best score of each game.
//
// CTest runs 10 games. For the long run set VINELARK_BOT_GAMES, e.g.
//   VINELARK_BOT_GAMES=100 ./engine_stress_tests --gtest_filter='Bot.*'
// VINELARK_BOT_SEED changes the seed of the engine's and the bot's draws;
// VINELARK_BOT_MAX_MINUTES (default 90, long enough for the score to
// pass 9999 and wrap) is the virtual time after which the
// bot stops playing a game so that it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bot.h"
#include "engine.h"
#include "test_doubles.h"

namespace vinelark::testing {
namespace {

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

bool AnyTimerRunning(const GameClock& clock) {
  for (int i = 0; i < kTimerCount; ++i) {
    if (clock.Enabled(static_cast<TimerId>(i))) return true;
  }
  return false;
}

// The last value written under `name`, or -1 when none was.
int LastWrite(const ScriptSettings& settings, const std::string& name) {
  int value = -1;
  for (const auto& [n, v] : settings.Writes()) {
    if (n == name) value = v;
  }
  return value;
}

TEST(Bot, PlaysWholeGamesThatEndInIdleAndKeepTheBestScores) {
  const int games = static_cast<int>(EnvNumber("VINELARK_BOT_GAMES", 10));
  const auto seed = static_cast<uint64_t>(EnvNumber("VINELARK_BOT_SEED", 20261230));
  SCOPED_TRACE("VINELARK_BOT_SEED=" + std::to_string(seed));

  RecordingDisplay display;
  ScriptSettings settings;
  SeededRandom random(seed);
  SilentSound sound;
  Engine engine(settings, random, sound);
  GameClock& clock = engine.Clock();
  engine.AttachDisplay(display);
  const EngineFields& state = engine.State();
  Bot bot(display, seed * 7 + 1);
  engine.Puls_GameOnClick();
  clock.Advance(500);

  // A game longer than this stops being played so that it ends.
  const int64_t kMaxGameMs = EnvNumber("VINELARK_BOT_MAX_MINUTES", 90) * 60 * 1000;
  std::vector<GameRecord> records;
  int best[3] = {0, 0, 0};
  for (int g = 0; g < games; ++g) {
    const int mode = g % 2 == 0 ? 1 : 2;
    SCOPED_TRACE("game " + std::to_string(g + 1) + (mode == 1 ? " (A)" : " (B)"));
    const GameRecord rec = PlayGame(engine, clock, display, bot, mode, kMaxGameMs);
    records.push_back(rec);

    ASSERT_GE(rec.overAt, 0) << "the game never reached game over";
    ASSERT_GE(rec.idleAt, 0) << "the game-over display never ended";
    EXPECT_EQ(rec.levelFault, "");
    // A jump credited at 9999 and cut short by a miss may leave 10000
    // until the next plain readout; every other change wraps at once.
    EXPECT_LE(rec.maxScore, 10000);
    EXPECT_EQ(rec.overAt - rec.overSoundAt, 3500);
    EXPECT_EQ(rec.idleAt - rec.overSoundAt, 29'000);
    EXPECT_TRUE(rec.idleReadout) << '[' << display.Readout() << ']';
    EXPECT_EQ(state.GameState, GameState::Idle);
    EXPECT_EQ(display.Readout(), "    0");
    EXPECT_EQ(display.LitCount(), 0);
    EXPECT_FALSE(AnyTimerRunning(clock));
    EXPECT_FALSE(state.InputReady);

    best[mode] = std::max(best[mode], rec.score);
    EXPECT_EQ(state.HiA, best[1]);
    EXPECT_EQ(state.HiB, best[2]);
    EXPECT_EQ(settings.ReadInteger("HiscoreA", 0), best[1]);
    EXPECT_EQ(settings.ReadInteger("HiscoreB", 0), best[2]);
    // Written only when beaten, under the names the program writes.
    EXPECT_EQ(LastWrite(settings, "HiScoreA"), best[1] > 0 ? best[1] : -1);
    EXPECT_EQ(LastWrite(settings, "HiScoreB"), best[2] > 0 ? best[2] : -1);
  }

  // A new engine on the same store starts with the same hi-scores.
  SeededRandom random2(1);
  Engine again(settings, random2, sound);
  EXPECT_EQ(again.State().HiA, best[1]);
  EXPECT_EQ(again.State().HiB, best[2]);

  // How far it got.
  std::vector<int> scores;
  int rescues = 0;
  int maxLevel = 0;
  int capped = 0;
  std::vector<int> levelCount(13, 0);
  for (const GameRecord& r : records) {
    scores.push_back(r.score);
    rescues += r.rescues;
    maxLevel = std::max(maxLevel, r.maxLevel);
    capped += r.cappedLength ? 1 : 0;
    if (r.maxLevel >= 1 && r.maxLevel <= 12) ++levelCount[r.maxLevel];
  }
  std::vector<int> perGame;
  for (const GameRecord& r : records) perGame.push_back(r.rescues);
  std::sort(perGame.begin(), perGame.end());
  std::sort(scores.begin(), scores.end());
  const int median = scores.empty() ? 0 : scores[scores.size() / 2];
  std::printf("bot: %d games (A and B alternating), %d rescues, highest level %d, %d cut short\n", games, rescues,
              maxLevel, capped);
  if (!scores.empty()) {
    std::printf("bot: score in points min %d, median %d, max %d; best A %d, best B %d\n", scores.front() * 10,
                median * 10, scores.back() * 10, best[1] * 10, best[2] * 10);
  }
  if (!perGame.empty()) {
    std::printf("bot: rescues per game min %d, median %d, max %d\n", perGame.front(), perGame[perGame.size() / 2],
                perGame.back());
  }
  std::printf("bot: games by highest level reached:");
  for (int l = 1; l <= 12; ++l) {
    if (levelCount[l] > 0) std::printf(" L%d:%d", l, levelCount[l]);
  }
  std::printf("\n");
  // The way up the girders can be walked: the bot reaches the woman.
  EXPECT_GT(rescues, 0);
}

}  // namespace
}  // namespace vinelark::testing
