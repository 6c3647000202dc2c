// The game's clock on the wall clock: the timer rules hold through the
// window's single wake-up, inputs come after the ticks due before them, a
// stall is not caught up, and nothing wakes while no timer runs.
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

TEST(LiveGame, NothingIsArmedWhileNoTimerRuns) {
  WindowRig rig;
  EXPECT_FALSE(rig.live.Armed());
  rig.live.Send({Input::Kind::Power});
  EXPECT_FALSE(rig.live.Armed());  // on and idle: no timer
  rig.live.Send({Input::Kind::StartDown});
  EXPECT_TRUE(rig.live.Armed());  // the indicator blinks
  rig.live.Send({Input::Kind::Power});
  EXPECT_FALSE(rig.live.Armed());
}

TEST(LiveGame, AnInputComesAfterTheTicksDueBeforeItAtItsMillisecond) {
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

TEST(LiveGame, ALateWakeUpRunsTheMissedTicksAndKeepsTheSchedule) {
  WindowRig rig;
  rig.clock.SetInterval(TimerId::TimerGame, 300);
  rig.clock.SetEnabled(TimerId::TimerGame, true);
  rig.Jump(950);  // a drag held the event loop
  EXPECT_EQ(rig.clock.Now(), 950);
  EXPECT_EQ(rig.clock.DueAt(TimerId::TimerGame), 1200);
}

TEST(LiveGame, AStallIsNotCaughtUp) {
  WindowRig rig;
  rig.clock.SetInterval(TimerId::TimerGame, 300);
  rig.clock.SetEnabled(TimerId::TimerGame, true);
  int ticks = 0;
  rig.clock.SetTickHandler([&](TimerId) { ++ticks; });
  rig.Jump(60'000);  // a suspended machine
  EXPECT_EQ(ticks, 1);  // the tick that was due, and no more
  EXPECT_EQ(rig.clock.Now(), 300);
  rig.Step(300);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(rig.clock.Now(), 600);
}

TEST(LiveGame, TheArmedWakeUpFiresOnTheRealClock) {
  MemorySettings settings;
  ScriptedRandom random;
  SilentSound sound;
  GameClock clock;
  Engine engine(clock, settings, random, sound);
  LiveGame live(engine, clock);
  live.Send({Input::Kind::Power});
  live.Send({Input::Kind::StartDown});
  QElapsedTimer waited;
  waited.start();
  QTRY_VERIFY_WITH_TIMEOUT(!engine.Screen().Lit(LifeSeg(1)), 2000);
  EXPECT_GE(waited.elapsed(), 470);
  EXPECT_GE(clock.Now(), 480);  // the game's time is the wall clock's
}

}  // namespace
}  // namespace vinelark
