// The play core on the wall clock: the timer rules hold through the
// window's single wake-up, inputs come after the ticks due before them, a
// stall is not caught up, nothing wakes while no timer runs, and a recorded
// game played back lands its inputs on their milliseconds.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <string>
#include <vector>

#include "clock_cases.h"
#include "window_rig.h"

namespace vinelark {
namespace {

class WindowClockRules : public ::testing::TestWithParam<ClockCase> {};

TEST_P(WindowClockRules, DeliverTicksAsTheRulesSay) {
  WindowRig rig;
  Ticks seen;
  // Only the order and moments of ticks are looked at here, not the game.
  rig.clock.SetTickHandler([&](TimerId id) { seen.emplace_back(rig.clock.Now(), id); });
  ClockDriver driver{rig.clock, [&](int64_t t) { rig.Jump(t - rig.now); }};
  GetParam().script(driver);
  EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Timers, WindowClockRules, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WallClock, NothingIsArmedWhileNoTimerRuns) {
  WindowRig rig;
  EXPECT_FALSE(rig.live.Armed());
  rig.live.Send({Input::Kind::Power});
  EXPECT_FALSE(rig.live.Armed());  // on and idle: no timer
  rig.live.Send({Input::Kind::StartDown});
  EXPECT_TRUE(rig.live.Armed());  // the indicator blinks
  rig.live.Send({Input::Kind::Power});
  EXPECT_FALSE(rig.live.Armed());
}

TEST(WallClock, AnInputComesAfterTheTicksDueBeforeItAtItsMillisecond) {
  WindowRig rig;
  std::vector<int64_t> inputsAt;
  rig.live.AddInputObserver([&](const Input&, int64_t ms) { inputsAt.push_back(ms); });
  rig.live.Send({Input::Kind::Power});
  rig.live.Send({Input::Kind::StartDown});  // blinks the indicator every 480 ms
  ASSERT_TRUE(rig.engine.Screen().Lit(LifeSeg(1)));
  rig.now = 480;  // the wake-up has not come yet: the input brings the tick
  rig.live.Send({Input::Kind::Game});
  EXPECT_FALSE(rig.engine.Screen().Lit(LifeSeg(1)));
  EXPECT_EQ(inputsAt, (std::vector<int64_t>{0, 0, 480}));
  EXPECT_EQ(rig.clock.Now(), 480);
}

TEST(WallClock, ALateWakeUpRunsTheMissedTicksAndKeepsTheSchedule) {
  WindowRig rig;
  rig.clock.SetInterval(TimerId::TimerGame, 300);
  rig.clock.SetEnabled(TimerId::TimerGame, true);
  rig.Jump(950);  // a drag held the event loop
  EXPECT_EQ(rig.clock.Now(), 950);
  EXPECT_EQ(rig.clock.DueAt(TimerId::TimerGame), 1200);
}

TEST(WallClock, AStallIsNotCaughtUp) {
  WindowRig rig;
  rig.clock.SetInterval(TimerId::TimerGame, 300);
  rig.clock.SetEnabled(TimerId::TimerGame, true);
  int ticks = 0;
  rig.clock.SetTickHandler([&](TimerId) { ++ticks; });
  rig.Jump(60'000);     // a suspended machine
  EXPECT_EQ(ticks, 1);  // the tick that was due, and no more
  EXPECT_EQ(rig.clock.Now(), 300);
  rig.Step(300);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(rig.clock.Now(), 600);
}

TEST(WallClock, TheArmedWakeUpFiresOnTheRealClock) {
  ScriptSettings settings;
  ScriptRandom random{{}, 1};
  SilentSound sound;
  WallClock live;
  PlayCore core(settings, random, sound, nullptr, live.Now());
  live.Drive(core);
  const Engine& engine = core.UserEngine();
  const GameClock& clock = engine.Clock();
  live.Send({Input::Kind::Power});
  live.Send({Input::Kind::StartDown});
  QElapsedTimer waited;
  waited.start();
  // A bound only against a hang: the wake-up is due in 480 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.Screen().Lit(LifeSeg(1)); }, 10000));
  EXPECT_GE(waited.elapsed(), 470);
  EXPECT_GE(clock.Now(), 480);  // the game's time is the wall clock's
}

}  // namespace
}  // namespace vinelark

namespace vinelark {
namespace {

// Power on, start held and let go: game A runs its start scene.
void StartGameA(WindowRig& rig) {
  rig.live.Send({Input::Kind::Power});
  rig.live.Send({Input::Kind::StartDown});
  rig.live.Send({Input::Kind::StartUp});
}

TEST(WallClockPause, PausedTimeDoesNotExistForTheGame) {
  WindowRig rig, straight;
  StartGameA(rig);
  StartGameA(straight);
  rig.Step(700);
  rig.live.Core().SetPaused(true);
  EXPECT_FALSE(rig.live.Armed());
  const int64_t at = rig.clock.Now();
  rig.Step(5000);
  EXPECT_EQ(rig.clock.Now(), at);
  EXPECT_FALSE(rig.live.Send({Input::Kind::Power})) << "inputs are ignored while paused";
  EXPECT_NE(rig.state().GameState, GameState::Off);
  rig.live.Core().SetPaused(false);
  rig.Step(2300);
  straight.Step(3000);
  EXPECT_EQ(rig.clock.Now(), straight.clock.Now());
  EXPECT_EQ(rig.engine.Screen(), straight.engine.Screen());
}

// A recorded game played back in the window, on a stepped wall clock.
struct PlayedRig : PlayView {
  explicit PlayedRig(ReplayScript script) : player(Started(std::move(script))) {}
  ScriptPlayer& Started(ReplayScript script) {
    rig.core.AddView(*this);
    rig.live.Core().StartPlayback("played", std::move(script));
    return *rig.core.Playback();
  }
  void Step(int64_t ms) { rig.Step(ms); }
  void PlaybackHalted(ScriptPlayer::Halt, int64_t) override { ++ends; }
  WindowRig rig;
  WallClock& live = rig.live;
  int ends = 0;
  ScriptPlayer& player;
};

ReplayScript Script(std::vector<TimedInput> inputs, std::vector<int64_t> randoms = {}) {
  ReplayScript script;
  script.inputs = std::move(inputs);
  script.randoms = std::move(randoms);
  return script;
}

TEST(WallClockPlay, RecordedInputsLandOnTheirMillisecondEvenOnALateWakeUp) {
  PlayedRig played(Script({{0, {Input::Kind::Power}},
                           {40, {Input::Kind::StartDown}},
                           {1290, {Input::Kind::StartUp}},
                           {1290, {Input::Kind::Game}},
                           {2000, {Input::Kind::End}}}));
  WindowRig sent;
  std::vector<std::pair<Input, int64_t>> seen;
  played.player.SetInputObserver([&](const TimedInput& in) { seen.emplace_back(in.input, in.gameMs); });
  played.live.Sync();
  EXPECT_FALSE(played.live.Send({Input::Kind::Power})) << "the user's inputs are ignored";
  played.Step(900);  // one wake-up, far behind the start press and the blinks
  played.Step(900);
  // The same inputs sent at their moments, stepping 1 ms at a time.
  for (int64_t t = 0; t <= 2000; ++t) {
    if (t > 0) sent.Step(1);
    if (t == 0) sent.live.Send({Input::Kind::Power});
    if (t == 40) sent.live.Send({Input::Kind::StartDown});
    if (t == 1290) {
      sent.live.Send({Input::Kind::StartUp});
      sent.live.Send({Input::Kind::Game});
    }
  }
  // The power-on at 0 played as the playback started.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].second, 40);
  EXPECT_EQ(seen[2].second, 1290);
  EXPECT_FALSE(played.live.Ended());
  played.Step(300);
  EXPECT_TRUE(played.live.Ended());
  EXPECT_EQ(played.player.Halted(), ScriptPlayer::Halt::End);
  EXPECT_EQ(played.player.Now(), 2000) << "time stops at the end";
  EXPECT_EQ(played.live.engine().Screen(), sent.engine.Screen());
  EXPECT_EQ(played.live.engine().State().GameMode, sent.engine.State().GameMode);
  played.Step(5000);
  EXPECT_EQ(played.player.Now(), 2000);
}

TEST(WallClockPlay, DrawsRunningOutStopTimeAtTheStepThatTookTheLastOne) {
  // One draw: the climb's first movement tick takes it, the second finds none.
  PlayedRig rig(Script({{0, {Input::Kind::Power}},
                        {10, {Input::Kind::StartDown}},
                        {20, {Input::Kind::StartUp}},
                        {100000, {Input::Kind::End}}},
                       {1}));
  rig.live.Sync();
  for (int i = 0; i < 10; ++i) rig.Step(900);
  EXPECT_TRUE(rig.live.Ended());
  EXPECT_EQ(rig.ends, 1);
  EXPECT_EQ(rig.player.Halted(), ScriptPlayer::Halt::DrawsRanOut);
  // The climb starts 4370 ms after the release; its ticks come 600 ms apart.
  EXPECT_EQ(rig.player.Now(), 20 + 4370 + 600) << "no tick after the one that ran out";
  rig.Step(5000);
  EXPECT_EQ(rig.player.Now(), 20 + 4370 + 600);
}

}  // namespace
}  // namespace vinelark
