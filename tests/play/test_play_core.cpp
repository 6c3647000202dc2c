// The play core headless: the timer rules on a handed time, the stall rule,
// the one hold state and its reasons, a playback given back and taken
// over, states and the kept game, and the play script of every edition.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "clock_cases.h"
#include "pacer.h"
#include "play_core.h"
#include "play_core_leg.h"
#include "play_script.h"
#include "replay_run.h"
#include "script_sources.h"
#include "test_doubles.h"

namespace vinelark::testing {
namespace {

class PacedClockRules : public ::testing::TestWithParam<ClockCase> {};

// One late wake-up for each step of the script, as a busy event loop gives.
TEST_P(PacedClockRules, DeliverTicksAsTheRulesSay) {
  ScriptSettings store;
  ScriptRandom random{{}, 1};
  SilentSound silent;
  Engine engine{store, random, silent};
  Pacer pacer(engine, 0);
  Ticks seen;
  engine.Clock().SetTickHandler([&](TimerId id) { seen.emplace_back(engine.Clock().Now(), id); });
  ClockDriver driver{engine.Clock(), [&](int64_t t) { pacer.AdvanceTo(t); }};
  GetParam().script(driver);
  EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Timers, PacedClockRules, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The core on an in-memory store, seeded draws, no sound and a time moved
// by hand, as a shell would move it.
struct CoreRig : PlayView {
  CoreRig() {
    core.AddView(*this);
    core.UserEngine().SetSoundOn(true);
  }
  void Step(int64_t ms) {
    for (const int64_t until = now + ms; now < until;) {
      now = std::min(until, now + 100);
      core.AdvanceTo(now);
    }
  }
  void Send(Input::Kind kind, Key key = Key::Left) { core.Input({kind, key}); }
  void StartGameA() {
    Send(Input::Kind::Power);
    Send(Input::Kind::StartDown);
    Step(160);
    Send(Input::Kind::StartUp);
    Step(2000);
  }
  void PausedChanged(bool p) override { paused.push_back(p); }
  void LetGo() override { ++letGo; }
  void WakeAt(int64_t ms) override { wake = ms; }
  void PlaybackHalted(ScriptPlayer::Halt why, int64_t) override { halted.push_back(why); }

  ScriptSettings store = [] {
    ScriptSettings s;
    s.SetText("HiScoreA", "40");  // read as the core is made
    return s;
  }();
  SeededRandom random{5};
  SilentSound sound;
  std::ostringstream trace;
  int64_t now = 0;
  PlayCore core{store, random, sound, &trace, 0};
  std::vector<bool> paused;
  int letGo = 0;
  int64_t wake = -2;
  std::vector<ScriptPlayer::Halt> halted;
};

TEST(PlayCore, AWakeUpLongAfterItsTickIsNotCaughtUp) {
  CoreRig rig;
  rig.StartGameA();
  const int64_t before = rig.core.UserEngine().Clock().Now();
  rig.now += 60'000;  // the machine slept
  rig.core.AdvanceTo(rig.now);
  // The game resumes from the tick that was due, not a minute on.
  EXPECT_LE(rig.core.UserEngine().Clock().Now() - before, 1000);
  EXPECT_GE(rig.wake, rig.now);
}

struct HoldCase {
  const char* name;
  unsigned held;       // what holds the game
  bool pausedBefore;   // the user had paused it first
  bool shownAsPaused;  // what the look says while held
  bool pausedAfter;    // once the reason is released
};

const HoldCase kHolds[] = {
    {"DialogOverARunningGame", PlayCore::kDialog, false, false, false},
    {"DialogOverAPausedGame", PlayCore::kDialog, true, true, true},
    {"HiddenPage", PlayCore::kHidden, false, true, false},
    {"Rewinding", PlayCore::kRewinding, false, false, false},
    {"InactiveWindow", PlayCore::kInactive, false, true, false},
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HoldReasons : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldReasons, StopTheGamesTimeAndShowAsThePauseOnlyWhenTheyAreOne) {
  const HoldCase& c = GetParam();
  CoreRig rig;
  rig.StartGameA();
  if (c.pausedBefore) rig.core.SetPaused(true);
  const int letGoBefore = rig.letGo;
  rig.core.Hold(c.held);
  EXPECT_GT(rig.letGo, letGoBefore) << "keys held are let go before a hold";
  const int64_t at = rig.core.UserEngine().Clock().Now();
  rig.Step(3000);
  EXPECT_EQ(rig.core.UserEngine().Clock().Now(), at);
  EXPECT_FALSE(rig.core.Input({Input::Kind::KeyDown, Key::Right}));
  EXPECT_EQ(rig.core.Paused(), c.shownAsPaused);
  rig.core.Release(c.held);
  EXPECT_EQ(rig.core.Paused(), c.pausedAfter);
  rig.Step(1000);
  EXPECT_EQ(rig.core.UserEngine().Clock().Now() > at, !c.pausedAfter);
}

INSTANTIATE_TEST_SUITE_P(Reasons, HoldReasons, ::testing::ValuesIn(kHolds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayCore, PlayingOnLiftsTheUsersPauseButNotADialogsHold) {
  CoreRig rig;
  rig.StartGameA();
  rig.core.Hold(PlayCore::kDialog);
  rig.core.SetPaused(true);
  rig.core.SetPaused(false);
  EXPECT_FALSE(rig.core.Paused());
  EXPECT_EQ(rig.core.Held(), unsigned{PlayCore::kDialog});
  const int64_t at = rig.core.UserEngine().Clock().Now();
  rig.Step(1000);
  EXPECT_EQ(rig.core.UserEngine().Clock().Now(), at);
  EXPECT_EQ(rig.paused, (std::vector<bool>{true, false}));
}

ReplayScript Recorded(const std::string& name) {
  std::ifstream in(RecordedGamePath(name));
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseReplay(in, script, error)) << error;
  return script;
}

TEST(PlayCore, APlaybackPausesTheUsersGameAndGivesItBackAsItWas) {
  CoreRig rig;
  rig.StartGameA();
  const Engine::Moment before = rig.core.UserEngine().Save();
  rig.core.StartPlayback("b", Recorded("b_hit_standing_still.txt"));
  EXPECT_TRUE(rig.core.PlayingBack());
  EXPECT_FALSE(rig.core.Paused());  // the playback plays
  rig.Step(5000);
  EXPECT_EQ(rig.core.Playback()->Now(), 5000);
  EXPECT_FALSE(rig.core.Input({Input::Kind::Power}));  // the user's keys steer nothing
  rig.core.StopPlayback();
  // Not powered off: paused, on the very moment it was left.
  EXPECT_TRUE(rig.core.Paused());
  EXPECT_TRUE(rig.core.UserEngine().Console().powerOn);
  EXPECT_TRUE(rig.core.UserEngine().Save() == before);
  rig.core.SetPaused(false);
  rig.Step(500);
  EXPECT_GT(rig.core.UserEngine().Clock().Now(), before.clock.now);
}

TEST(PlayCore, APlaybacksPoweredOffStretchesPassAtOnceAndTheSignSaysSo) {
  CoreRig rig;
  ReplayScript script;
  std::string error;
  // Switched off half a second in, on again twenty seconds later.
  ASSERT_TRUE(ParseReplay("0 power\n500 power\n20500 power\n22000 end\n", script, error)) << error;
  rig.core.StartPlayback("p", std::move(script));
  std::vector<std::string> signs;
  int64_t longest = 0;
  for (int i = 0; i < 400 && !rig.core.PlaybackEnded(); ++i) {
    const int64_t before = rig.core.Playback()->Now();
    rig.Step(100);
    longest = std::max(longest, rig.core.Playback()->Now() - before);
    signs.push_back(rig.core.Sign());
  }
  EXPECT_GT(longest, 10'000);  // the wait for the power-on, at once but for a short lead
  EXPECT_TRUE(rig.core.PlaybackEnded());
  EXPECT_NE(
      std::find_if(signs.begin(), signs.end(), [](const std::string& s) { return s.rfind("\u25B6\u25B6 ", 0) == 0; }),
      signs.end());
}

TEST(PlayCore, APlaybackFastForwardsSeeksAndIsTakenOverAsOneGame) {
  CoreRig rig;
  rig.core.StartPlayback("b", Recorded("b_hit_standing_still.txt"));
  rig.Step(1000);
  ASSERT_TRUE(rig.core.Act(PlayAction::FastForwardOn));
  rig.Step(1000);
  EXPECT_EQ(rig.core.Playback()->Now(), 1000 + 8 * 1000);
  EXPECT_EQ(rig.core.Sign().rfind("\u25B6\u25B6 \u00D78 0:09 / ", 0), 0u) << rig.core.Sign();
  rig.core.Act(PlayAction::FastForwardOff);
  rig.core.Act(PlayAction::Back);
  EXPECT_EQ(rig.core.Playback()->Now(), 0);
  rig.Step(12'000);
  const Engine::Moment shown = rig.core.ShownEngine().Save();
  ASSERT_TRUE(rig.core.Act(PlayAction::TakeOver));
  EXPECT_FALSE(rig.core.PlayingBack());
  EXPECT_FALSE(rig.core.Paused());
  EXPECT_TRUE(rig.core.UserEngine().Save().screen == shown.screen);
  EXPECT_NE(rig.trace.str().find("12000 take over at 12000"), std::string::npos);
  // The recording is the playback's game up to there, then the user's.
  rig.Step(2000);
  const std::string saved = rig.core.SavedGameText("Vinelark", "2026-12-30T12:00:00");
  EXPECT_NE(saved.find("\nsetting HISCOREa 99999999999\n"), std::string::npos);
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(saved, script, error)) << error;
  SilentSound silent;
  ScriptPlayer player(std::move(script), silent);
  player.RunToEnd();
  EXPECT_TRUE(player.engine().Save() == rig.core.UserEngine().Save());
}

TEST(PlayCore, AStateIsNotMadeOfAPlaybackAndALoadedOneWaitsForTheUser) {
  CoreRig rig;
  rig.StartGameA();
  std::string state;
  ASSERT_TRUE(rig.core.StateText("2026-12-30 12:00", state));
  rig.core.StartPlayback("b", Recorded("b_hit_standing_still.txt"));
  std::string none;
  EXPECT_FALSE(rig.core.StateText("2026-12-30 12:00", none));
  std::string error;
  EXPECT_FALSE(rig.core.LoadState(state.substr(0, state.size() / 2), "load state 1", error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  EXPECT_TRUE(rig.core.PlayingBack()) << "a state that does not load stops nothing";
  ASSERT_TRUE(rig.core.LoadState(state, "load state 1", error)) << error;
  EXPECT_FALSE(rig.core.PlayingBack());
  EXPECT_TRUE(rig.core.Paused());
  EXPECT_EQ(rig.core.Sign(), "Loaded: P plays on");
  rig.core.Act(PlayAction::Pause);
  EXPECT_FALSE(rig.core.Paused());
  EXPECT_EQ(rig.core.Sign(), "");
}

TEST(PlayCore, OnlyAGameUnderWayIsKeptAtExitAndOnlyWhenAsked) {
  CoreRig rig;
  EXPECT_FALSE(rig.core.KeepAtExit());
  rig.StartGameA();
  EXPECT_EQ(rig.core.KeptText("d"), "");  // not asked
  rig.core.SetKeepAtExit(true);
  EXPECT_EQ(rig.store.Text(PlayCore::kKeepName), "1");
  const std::string kept = rig.core.KeptText("d");
  EXPECT_EQ(kept.rfind("# Vinelark state", 0), 0u);
  rig.Send(Input::Kind::Power);  // off: no game to keep
  EXPECT_EQ(rig.core.KeptText("d"), "");
  std::string error;
  ASSERT_TRUE(rig.core.LoadState(kept, "continue the last game", error)) << error;
  EXPECT_TRUE(rig.core.UserEngine().Console().powerOn);
}

TEST(PlayCore, TheSavedGameIsNamedAndHeadedByItsGameAndShownScore) {
  CoreRig rig;
  rig.StartGameA();
  EXPECT_EQ(rig.core.SavedGameName("2026-12-30-1200"), "vinelark-2026-12-30-1200-A-0.txt");
  const std::string text = rig.core.SavedGameText("Vinelark 1.0, a game kept by the window", "2026-12-30T12:00:00");
  EXPECT_EQ(text.rfind("# Vinelark 1.0, a game kept by the window\n# saved 2026-12-30T12:00:00\n# game A\n"
                       "# score so far 0, level ",
                       0),
            0u)
      << text.substr(0, 200);
}

TEST(PlayCore, ARewindShowsItsSignAndGoesOnFromTheMomentShown) {
  CoreRig rig;
  rig.StartGameA();
  rig.Step(8000);
  const int64_t from = rig.core.UserEngine().Clock().Now();
  ASSERT_TRUE(rig.core.Act(PlayAction::RewindStart));
  EXPECT_FALSE(rig.core.Paused());
  EXPECT_EQ(rig.wake, rig.now + PlayCore::kRewindStepMs);
  rig.Step(300);
  const int64_t shown = (from - 3000) / 1000;
  EXPECT_EQ(rig.core.Sign(), "\u25C0\u25C0 0:" + std::string(shown < 10 ? "0" : "") + std::to_string(shown));
  rig.core.Act(PlayAction::RewindStop);
  EXPECT_EQ(rig.core.UserEngine().Clock().Now(), from - 3000);
  EXPECT_EQ(rig.core.Sign(), "");
  rig.Step(1000);
  EXPECT_EQ(rig.core.UserEngine().Clock().Now(), from - 2000);
}

// The loaded sign names the pause key the shell gives, and follows it.
TEST(PlayCore, TheLoadedSignNamesThePauseKeyChosen) {
  struct Case {
    std::string key;
    std::string sign;
  };
  const Case cases[] = {
      {"P", "Loaded: P plays on"},
      {"F9", "Loaded: F9 plays on"},
      {"Space", "Loaded: Space plays on"},
      {"", "Loaded: Pause in the menu plays on"},
  };
  CoreRig rig;
  rig.StartGameA();
  std::string state, error;
  ASSERT_TRUE(rig.core.StateText("2026-12-30 12:00", state));
  ASSERT_TRUE(rig.core.LoadState(state, "load state 1", error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    rig.core.SetPauseKeyName(c.key);  // the keys changed while it waits
    EXPECT_EQ(rig.core.Sign(), c.sign);
  }
}

// The rewind and playback clocks count the game's time from its power-on,
// however long the unit stood off first (the start-up dialog's time).
TEST(PlayCore, TheSignsClocksCountFromThePowerOn) {
  struct Case {
    int64_t offMs;  // before the power-on
    int64_t playedMs;
  };
  const Case cases[] = {{0, 8000}, {33'000, 8000}, {33'400, 65'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offMs);
    CoreRig rig;
    rig.Step(c.offMs);
    rig.StartGameA();
    rig.Step(c.playedMs - 2160);
    EXPECT_EQ(rig.core.SincePowerOn(), c.playedMs);
    ASSERT_TRUE(rig.core.Act(PlayAction::RewindStart));
    rig.Step(300);  // three seconds back
    EXPECT_EQ(rig.core.SincePowerOn(), c.playedMs - 3000);
    rig.Step(c.playedMs / PlayCore::kRewindSpeed);  // down to the floor
    EXPECT_EQ(rig.core.Sign(), "\u25C0\u25C0 0:00");
    rig.core.Act(PlayAction::RewindStop);

    ReplayScript script;
    std::string error;
    const std::string text = std::to_string(c.offMs) + " power\n" + std::to_string(c.offMs + 65'000) + " end\n";
    ASSERT_TRUE(ParseReplay(text, script, error)) << error;
    rig.core.StartPlayback("p", std::move(script));
    // The figures after the mark (a stretch switched off shows as passed at once).
    const auto figures = [&rig] { return rig.core.Sign().substr(rig.core.Sign().find(' ') + 1); };
    EXPECT_EQ(figures(), "0:00 / 1:05");
    rig.core.Act(PlayAction::ToEnd);
    EXPECT_EQ(figures(), "1:05 / 1:05");
    rig.core.Act(PlayAction::Back);
    EXPECT_EQ(figures(), "0:55 / 1:05");
  }
}

// The play script every edition runs: here through the core alone.
TEST(PlayScript, RunsThroughTheCoreAndItsSavedGameReplaysToItsPicture) {
  std::vector<PlayStep> steps;
  std::string error;
  ASSERT_TRUE(ReadPlayScript(PlayScriptPath(), steps, error)) << error;
  CoreLeg leg(20261230, "Vinelark, a game kept by the test");
  const PlayOutcome out = RunPlayScript(steps, leg);
  EXPECT_TRUE(leg.AllTook()) << leg.Errors();
  for (const char* mark : {"rewound from", "load state 1", "# playback of", "take over at", "continue the last game"}) {
    EXPECT_NE(out.trace.find(mark), std::string::npos) << mark;
  }
  EXPECT_FALSE(out.state.empty());
  EXPECT_FALSE(out.kept.empty());
  // The game saved is the one played: the playback's past, then the user's.
  EXPECT_NE(out.savedGame.find("\nsetting HISCOREa 99999999999\n"), std::string::npos);
  std::ostringstream replayed, complaints;
  ReplayScript script;
  ASSERT_TRUE(ParseReplay(out.savedGame, script, error)) << error;
  EXPECT_EQ(RunReplay(std::move(script), replayed, complaints), 0) << complaints.str();
}

}  // namespace
}  // namespace vinelark::testing
