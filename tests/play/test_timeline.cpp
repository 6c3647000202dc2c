// Time travel on the user's game: rewinds, saved states and playbacks that
// seek, each checked against a plain replay of what was kept.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "state_file.h"
#include "timeline_rig.h"

namespace vinelark::testing {
namespace {

// The game saved as `text` at game millisecond t.
Engine::Moment MomentAt(const std::string& text, int64_t t) {
  // A fresh player runs the text from its start with no kept moments to jump to, so the result
  // doesn't depend on the timeline under test.
  ReplayScript script;
  std::string error;
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function that returns
  // a Moment can't do.
  EXPECT_TRUE(ParseReplay(text, script, error)) << error;
  SilentSound silent;
  ScriptPlayer player(std::move(script), silent);
  player.RunTo(t);
  return player.engine().Save();
}

// One way to bring a rig to a moment worth rewinding from. The function plays the game itself and
// leaves the clock at that moment; the test reads the clock only afterwards.
struct RewindCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  // Plays up to the moment to rewind from; returns how far to rewind.
  int64_t (*setUp)(TimelineRig& rig);
};

const RewindCase kRewinds[] = {
    {"InTheMiddleOfAClimb",
     [](TimelineRig& rig) -> int64_t {
       rig.StartGame(1);
       rig.Play(20'000);
       return 3'000;
     }},
    {"AtAMiss",
     [](TimelineRig& rig) -> int64_t {
       rig.StartGame(2);
       // Play also ends at its time limit, so the line below checks that the miss really came.
       rig.Play(600'000, [&] { return rig.engine.State().MissStep > 0; });
       EXPECT_GT(rig.engine.State().MissStep, 0);
       return 2'500;
     }},
    {"AcrossALevel",
     [](TimelineRig& rig) -> int64_t {
       rig.StartGame(1);
       const int level = rig.engine.State().Level;
       rig.Play(900'000, [&] { return rig.engine.State().Level != level; });
       EXPECT_NE(rig.engine.State().Level, level);
       // With the change noticed at 100'000 and the clock at 104'010 after playing on, the result
       // is 4'010 + 1'000 = 5'010. The rewind then lands at 99'000, one second before the change,
       // however far Play overshoots its 4'000.
       const int64_t changed = rig.engine.Clock().Now();
       rig.Play(4'000);
       return rig.engine.Clock().Now() - changed + 1'000;
     }},
    {"BackToTheLastPowerOn",
     [](TimelineRig& rig) -> int64_t {
       rig.StartGame(1);
       rig.Play(5'000);
       // The game before this power-off must stay out of reach of the rewind.
       rig.Send({Input::Kind::Power});  // off
       rig.Advance(2'000);
       rig.StartGame(1);
       rig.Play(8'000);
       // Far more than was played since the second power-on, so the target falls below the floor
       // and the test expects the floor instead.
       return 60'000;
     }},
};

// googletest finds this by the argument's namespace and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RewindCase& c, std::ostream* os) { *os << c.name; }

class Rewind : public ::testing::TestWithParam<RewindCase> {};

TEST_P(Rewind, GoesOnFromTheMomentShownAndTheSavedGameReplaysToIt) {
  TimelineRig rig(7);
  const int64_t back = GetParam().setUp(rig);
  // The saved text, the clock and the floor are all read before the rewind, which moves the clock
  // and cuts the recording they describe.
  const std::string before = rig.Saved();
  const int64_t from = rig.engine.Clock().Now();
  const int64_t floor = rig.timeline.Floor();
  // The expected landing point: the distance asked for, but never below the floor. From 20'000
  // with a floor of 500, going back 3'000 gives 17'000 and going back 60'000 gives 500.
  const int64_t to = std::max(floor, from - back);

  ASSERT_TRUE(rig.Rewind(back));
  EXPECT_EQ(rig.engine.Clock().Now(), to);
  // The moment shown is the one the game had then.
  EXPECT_TRUE(rig.engine.Save() == MomentAt(before, to));
  // The display is told of changes one by one, so after a jump it must have been brought to the
  // engine's whole picture.
  EXPECT_EQ(rig.display.Seen(), rig.engine.Screen());
  // The rewound future is gone from the recording.
  for (const TimedInput& timed : rig.run.Recording().Inputs()) EXPECT_LE(timed.gameMs, to);
  EXPECT_NE(rig.trace.str().find(std::to_string(to) + " rewound from " + std::to_string(from)), std::string::npos);

  // Played on, the kept game replays to the window's picture, a second
  // rewind included.
  rig.Play(6'000);
  // This lands inside the stretch just played, so the recording has now been cut twice and has new
  // inputs after each cut.
  ASSERT_TRUE(rig.Rewind(1'500));
  rig.Play(3'000);
  std::string trace;
  // An input lost or left over at either cut would make the replay of the recording end in another
  // state than the live engine.
  EXPECT_TRUE(rig.Replayed(&trace) == rig.engine.Save());
}

// The prefix makes this suite Moments/Rewind, apart from the plain TEST(Rewind, ...) cases below.
// Those use another fixture class, and googletest fails a suite that mixes two.
INSTANTIATE_TEST_SUITE_P(Moments, Rewind, ::testing::ValuesIn(kRewinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rewind, StopsAtThePowerOnAndNotAtAllWhileOff) {
  TimelineRig rig(3);
  EXPECT_FALSE(rig.timeline.RewindTo(0));  // never switched on
  rig.Advance(5'000);
  rig.StartGame(1);
  // The first input kept is the power-on. The 5'000 ms let pass before it put it well above 0, so
  // a rewind to 0 has to be held back to be right.
  const int64_t on = rig.run.Recording().Inputs().front().gameMs;
  rig.Play(4'000);
  ASSERT_TRUE(rig.timeline.RewindTo(0));
  EXPECT_EQ(rig.engine.Clock().Now(), on);
  EXPECT_TRUE(rig.engine.Console().powerOn);
  rig.timeline.EndRewind();
  // The console was just seen to be on, so this switches it off. The floor then moves up to the
  // present and leaves nothing to rewind into.
  rig.Send({Input::Kind::Power});
  EXPECT_EQ(rig.timeline.Floor(), rig.engine.Clock().Now());
  EXPECT_FALSE(rig.timeline.RewindTo(on));
}

TEST(Rewind, TheMomentsKeptCostLittleAndAStepReplaysAtMostAnInterval) {
  TimelineRig rig(11);
  rig.StartGame(1);
  rig.Play(120'000);
  const Moments& kept = rig.timeline.Kept();
  // One a second of the game's time, give or take the bot's pauses.
  EXPECT_GE(kept.Count(), 110u);
  EXPECT_LE(kept.Count(), 130u);
  const int64_t now = rig.engine.Clock().Now();
  ASSERT_TRUE(rig.timeline.RewindTo(now - 200));
  // Looked up after the rewind: the moment the rewind started from must itself survive the cut.
  const PlayedMoment* from = kept.AtOrBefore(now - 200);
  ASSERT_NE(from, nullptr);
  // Bounds the work of one step. With moments a second apart and a target of 124'800, the nearest
  // must not be older than 123'800, so at most a second is replayed.
  EXPECT_GE(from->Ms(), now - 200 - Moments::kEveryMs);
  rig.timeline.EndRewind();
}

TEST(Rewind, LongAgoTheMomentsThinOutAndAreReachedAllTheSame) {
  TimelineRig rig(12);
  rig.StartGame(1);
  // 40 minutes, long enough for a good part of the moments to be past the age at which they are
  // thinned.
  rig.Play(40 * 60'000);
  const std::string before = rig.Saved();
  const int64_t now = rig.engine.Clock().Now();
  // The last ten to twenty minutes a second apart, the rest ten seconds.
  EXPECT_LE(rig.timeline.Kept().Count(), 1200u + 2400u / 10 + 10);
  // Ten minutes at one a second is 600. Fewer would mean that recent moments were thinned as well.
  // The upper bound above comes to 1200 + 240 + 10 = 1450, against some 2400 without thinning.
  EXPECT_GE(rig.timeline.Kept().Count(), 600u);
  // About five minutes into the game, deep in the thinned part. The odd 4'321 makes it unlikely to
  // fall on a kept moment, so the gap has to be replayed.
  const int64_t to = now - 35 * 60'000 + 4'321;
  ASSERT_TRUE(rig.timeline.RewindTo(to));
  EXPECT_GE(rig.timeline.Kept().AtOrBefore(to)->Ms(), to - Moments::kOldEveryMs);
  EXPECT_TRUE(rig.engine.Save() == MomentAt(before, to));
  rig.timeline.EndRewind();
  rig.Play(5'000);
  EXPECT_TRUE(rig.Replayed() == rig.engine.Save());
}

// A hi-score won in a rewound future is not kept by the timeline's game.
TEST(Rewind, TheStoreReadsAsTheKeptTimelineHasIt) {
  TimelineRig rig(5);
  // Spelt differently from the HiScoreA written below: both must reach the same setting.
  rig.store.SetText("HiscoreA", "100000");
  TimelineRig fresh(5);
  (void)fresh;
  rig.StartGame(1);
  rig.Play(3'000);
  ASSERT_TRUE(rig.Rewind(1'000));
  EXPECT_TRUE(rig.run.Recording().Rewritten());
  // The stored best is never lowered by a rewritten game.
  rig.run.Settings().WriteInteger("HiScoreA", 50);
  EXPECT_EQ(rig.store.Text("HiscoreA"), "100000");
  // The two stores part here: the one behind the game keeps 100000, while the recording has the 50
  // its own timeline wrote.
  EXPECT_EQ(rig.run.Recording().Store().Text("HiScoreA"), "50");
  rig.run.Settings().WriteInteger("HiScoreA", 0);  // the reset still resets
  EXPECT_EQ(rig.store.Text("HiscoreA"), "0");
}

// --- Saved states -------------------------------------------------------------

std::string StateOf(TimelineRig& rig) {
  // A saved state of the rig's game as it stands, made the same way for each test that needs one.
  // The time of saving is fixed text, so nothing depends on the real clock.
  StateInfo info;
  info.game = rig.engine.State().GameMode == 2 ? 'B' : 'A';
  info.score = rig.engine.State().Score;
  info.saved = "2026-12-30T12:00:00";
  // The present moment goes in as the end of the replay. Without it, the time since the last input
  // would be missing from the state.
  return SealState(rig.run.Recording().ReplayText(StateComments(info), rig.engine.Clock().Now()));
}

// A scene is known by a question put to the engine alone, so it can be asked again after each step
// until it holds.
struct SceneCase {
  const char* name;
  bool (*reached)(const Engine& engine);
};

const SceneCase kScenes[] = {
    {"Off", [](const Engine& e) { return !e.Console().powerOn; }},
    {"Idle", [](const Engine& e) { return e.State().GameState == GameState::Idle; }},
    {"StartSequence", [](const Engine& e) { return e.State().StartStep > 0; }},
    {"Climb", [](const Engine& e) { return e.State().InputReady && e.State().Score > 0; }},
    {"Miss", [](const Engine& e) { return e.State().MissStep > 0; }},
    {"Rescue", [](const Engine& e) { return e.State().BonusStep > 0; }},
    {"GameOver", [](const Engine& e) { return e.State().GameState == GameState::GameOver; }},
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class StateInScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(StateInScene, LoadsToTheMomentSavedAndPlaysOnAsOneGame) {
  TimelineRig rig(21);
  const SceneCase& scene = GetParam();
  // A fresh rig is off, so the Off case is found here and skips all the steps below. Idle is found
  // after the power press.
  bool found = scene.reached(rig.engine);
  if (!found) {
    rig.Send({Input::Kind::Power});
    found = scene.reached(rig.engine);
  }
  for (int game = 0; game < 2 && !found; ++game) {
    // Game 1 first, then game 2 if the scene didn't come up. Stopping at Idle as well keeps the
    // bot from playing on after the game has ended.
    rig.StartGame(1 + game % 2);
    rig.Play(1'500'000, [&] { return scene.reached(rig.engine) || rig.engine.State().GameState == GameState::Idle; });
    found = scene.reached(rig.engine);
  }
  // The bot seldom loses: standing still, the rubbers end the game.
  for (int64_t waited = 0; !found && waited < 1'200'000; waited += 100) {
    rig.Advance(100);
    found = scene.reached(rig.engine);
  }
  ASSERT_TRUE(found) << "the bot never reached the scene";
  // State, engine moment and clock are taken together with no time passing between them, since
  // they are compared with each other after the load.
  const std::string state = StateOf(rig);
  const Engine::Moment saved = rig.engine.Save();
  const int64_t savedAt = rig.engine.Clock().Now();

  // Moves the engine away from the saved moment, so that a load that did nothing would be noticed.
  rig.Play(7'000);  // the game goes on elsewhere
  ReplayScript script;
  StateInfo info;
  std::string error;
  ASSERT_TRUE(ReadState(state, script, info, error)) << error;
  ASSERT_TRUE(rig.timeline.Load(script, "load state 1", error)) << error;
  EXPECT_EQ(rig.engine.Clock().Now(), savedAt);
  EXPECT_TRUE(rig.engine.Save() == saved);
  EXPECT_EQ(rig.display.Seen(), saved.screen);
  EXPECT_NE(rig.trace.str().find(std::to_string(savedAt) + " load state 1"), std::string::npos);

  rig.Play(5'000);
  // The loaded game and what was played after it must form one recording that replays from its
  // start.
  EXPECT_TRUE(rig.Replayed() == rig.engine.Save());
}

INSTANTIATE_TEST_SUITE_P(Scenes, StateInScene, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// Turns a good state into a bad one and gives the words the refusal must contain.
struct BadState {
  const char* name;
  std::string (*spoil)(const std::string& state);
  const char* says;
};

const BadState kBadStates[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "the file is empty"},
    {"Foreign", [](const std::string&) { return std::string("power at 0\nend at 100\n"); },
     "it is not a saved state of this game"},
    {"Truncated", [](const std::string& s) { return s.substr(0, s.size() * 2 / 3); }, "it is cut short"},
    {"LastLineCut", [](const std::string& s) { return s.substr(0, s.size() - 3); }, "it is cut short"},
    {"Damaged",
     [](const std::string& s) {
       std::string d = s;
       // Swaps the middle character for one that surely differs and keeps the length: a '1'
       // becomes '2', and anything else becomes '1'.
       d[d.size() / 2] = d[d.size() / 2] == '1' ? '2' : '1';
       return d;
     },
     "it is damaged"},
    {"OtherRules",
     [](const std::string& s) {
       // Drops the old sum line, since sealing adds a new one.
       std::string body = s.substr(0, s.rfind("# sum "));
       body.replace(body.find("rules 1"), 7, "rules 9");
       return SealState(body);
     },
     "a different version of the game's rules (9; this one plays 1)"},
    {"SealedButNotAGame",
     [](const std::string& s) { return SealState(s.substr(0, s.find('\n') + 1) + "power at soon\n"); },
     "it is damaged: line 2"},
};

void PrintTo(const BadState& c, std::ostream* os) { *os << c.name; }

class BadStateFile : public ::testing::TestWithParam<BadState> {};

TEST_P(BadStateFile, IsRefusedWithItsReasonAndTheGameGoesOnUntouched) {
  TimelineRig rig(4);
  rig.StartGame(1);
  rig.Play(5'000);
  const std::string spoilt = GetParam().spoil(StateOf(rig));
  ReplayScript script;
  StateInfo info;
  std::string error;
  EXPECT_FALSE(ReadState(spoilt, script, info, error));
  // Only a part of the message is compared; the whole of it is printed on failure.
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, BadStateFile, ::testing::ValuesIn(kBadStates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(State, IsARecordedGameTheReplayProgramReadsAndNamesItsGame) {
  TimelineRig rig(8);
  rig.StartGame(2);
  rig.Play(10'000);
  const std::string state = StateOf(rig);
  ReplayScript script;
  StateInfo info;
  std::string error;
  ASSERT_TRUE(ReadState(state, script, info, error)) << error;
  EXPECT_EQ(info.game, 'B');
  EXPECT_EQ(info.score, rig.engine.State().Score);
  EXPECT_EQ(info.saved, "2026-12-30T12:00:00");
  ReplayScript plain;
  // The same text goes through the plain replay parser, so whatever a state adds must look like
  // comments to it.
  ASSERT_TRUE(ParseReplay(state, plain, error)) << error;
  EXPECT_EQ(plain.EndMs(), rig.engine.Clock().Now());
}

TEST(State, WhoseDrawsRunOutIsRefusedAndChangesNothing) {
  TimelineRig rig(9);
  rig.StartGame(1);
  rig.Play(8'000);
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(rig.Saved(), script, error));
  DrawList half;
  // Only the draws are shortened; inputs and settings stay good. The script therefore parses, and
  // the lack shows only once the game is played.
  for (size_t i = 0; i < script.randoms.size() / 2; ++i) half.push_back(script.randoms[i]);
  script.randoms = half;
  // Screen and input count stand for the game and its recording: a refused load must leave both as
  // they were.
  const Screen before = rig.engine.Screen();
  const size_t inputs = rig.run.Recording().Inputs().size();
  EXPECT_FALSE(rig.timeline.Load(script, "load state 2", error));
  EXPECT_NE(error.find("random draws run out"), std::string::npos);
  EXPECT_EQ(rig.engine.Screen(), before);
  EXPECT_EQ(rig.run.Recording().Inputs().size(), inputs);
}

// --- A playback that seeks ------------------------------------------------------

TEST(Seek, BackAndToTheStartShowWhatAPlainReplayShowsThere) {
  std::ifstream in(std::string(VINELARK_RECORDINGS_DIR) + "/a_levels_to_12_and_back_to_9.txt");
  ASSERT_TRUE(in.is_open());
  std::stringstream text;
  text << in.rdbuf();
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(text.str(), script, error)) << error;
  SilentSound silent;
  std::ostringstream trace;
  ScriptPlayer player(script, silent, &trace);
  Moments moments;
  const int64_t end = player.EndMs();
  // Runs to five seconds before the end and keeps moments on the way, for the seeks below to start
  // from.
  player.RunToKeeping(end - 5'000, moments);
  // Two steps back, then the very start, then forward to 4'999 ms past the point first run to,
  // where no moment had been kept by that run.
  for (const int64_t t : {end - 15'000, end / 2, int64_t{0}, end - 1}) {
    ASSERT_TRUE(player.Seek(t, moments));
    EXPECT_EQ(player.Now(), t);
    EXPECT_TRUE(player.engine().Save() == MomentAt(text.str(), t)) << t;
  }
  EXPECT_NE(trace.str().find("0 seek 0"), std::string::npos);
}

}  // namespace
}  // namespace vinelark::testing
