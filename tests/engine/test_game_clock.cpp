// The hand-driven clock keeps the timer rules the game relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_doubles.h"

namespace vinelark {
namespace {

using Ticks = std::vector<std::pair<int64_t, TimerId>>;

struct ClockCase {
  const char* name;
  std::function<void(GameClock&)> script;  // runs with a recording handler
  Ticks expected;
};

class ClockRules : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRules, DeliversTicksAsTheRulesSay) {
  GameClock clock;
  Ticks seen;
  clock.SetTickHandler([&](TimerId id) { seen.emplace_back(clock.Now(), id); });
  GetParam().script(clock);
  EXPECT_EQ(seen, GetParam().expected);
}

constexpr TimerId kMove = TimerId::TimerMove;
constexpr TimerId kGame = TimerId::TimerGame;
constexpr TimerId kCake = TimerId::TimerCake;

INSTANTIATE_TEST_SUITE_P(
    Timers, ClockRules,
    ::testing::Values(
        ClockCase{"Repeats",
                  [](GameClock& c) {
                    c.SetInterval(kGame, 300);
                    c.SetEnabled(kGame, true);
                    c.AdvanceTo(900);
                  },
                  {{300, kGame}, {600, kGame}, {900, kGame}}},
        ClockCase{"DifferentIntervalRestartsFromNow",
                  [](GameClock& c) {
                    c.SetEnabled(kMove, true);  // 340 from creation
                    c.AdvanceTo(200);
                    c.SetInterval(kMove, 440);
                    c.AdvanceTo(1100);
                  },
                  {{640, kMove}, {1080, kMove}}},
        ClockCase{"SameIntervalChangesNothing",
                  [](GameClock& c) {
                    c.SetEnabled(kMove, true);
                    c.AdvanceTo(200);
                    c.SetInterval(kMove, 340);
                    c.AdvanceTo(400);
                  },
                  {{340, kMove}}},
        ClockCase{"EnablingAnEnabledTimerChangesNothing",
                  [](GameClock& c) {
                    c.SetEnabled(kMove, true);
                    c.AdvanceTo(300);
                    c.SetEnabled(kMove, true);
                    c.AdvanceTo(340);
                  },
                  {{340, kMove}}},
        ClockCase{"IntervalSetWhileDisabledCountsFromTheEnable",
                  [](GameClock& c) {
                    c.SetInterval(kCake, 440);
                    c.AdvanceTo(100);
                    c.SetEnabled(kCake, true);
                    c.AdvanceTo(540);
                  },
                  {{540, kCake}}},
        ClockCase{"DisableStopsAtOnce",
                  [](GameClock& c) {
                    c.SetEnabled(kMove, true);
                    c.AdvanceTo(339);
                    c.SetEnabled(kMove, false);
                    c.AdvanceTo(2000);
                  },
                  {}},
        ClockCase{"SameMomentInTableOrder",
                  [](GameClock& c) {
                    c.SetInterval(kGame, 340);
                    c.SetEnabled(TimerId::TimerGameBblink, true);  // 480
                    c.SetEnabled(kMove, true);                     // 340
                    c.SetEnabled(kGame, true);                     // 340
                    c.AdvanceTo(480);
                  },
                  {{340, kGame}, {340, kMove}, {480, TimerId::TimerGameBblink}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameClock, AHandlerThatStopsAnotherTimerWinsOverItsTickDueAtTheSameMoment) {
  GameClock clock;
  std::vector<TimerId> seen;
  clock.SetTickHandler([&](TimerId id) {
    seen.push_back(id);
    if (id == TimerId::TimerGame) clock.SetEnabled(TimerId::TimerMove, false);
  });
  clock.SetInterval(TimerId::TimerGame, 340);
  clock.SetEnabled(TimerId::TimerGame, true);
  clock.SetEnabled(TimerId::TimerMove, true);
  clock.AdvanceTo(340);
  EXPECT_EQ(seen, std::vector<TimerId>{TimerId::TimerGame});
}

TEST(GameClock, AHandlerChangingItsOwnIntervalPacesTheNextTick) {
  GameClock clock;
  std::vector<int64_t> seen;
  clock.SetTickHandler([&](TimerId) {
    seen.push_back(clock.Now());
    clock.SetInterval(TimerId::TimerStart, seen.size() == 1 ? 200 : 370);
  });
  clock.SetInterval(TimerId::TimerStart, 2800);
  clock.SetEnabled(TimerId::TimerStart, true);
  clock.AdvanceTo(4000);
  EXPECT_EQ(seen, (std::vector<int64_t>{2800, 3000, 3370, 3740}));
}

}  // namespace
}  // namespace vinelark
