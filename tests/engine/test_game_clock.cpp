// The game's clock keeps the timer rules the game relies on.
#include <gtest/gtest.h>

#include <string>

#include "clock_cases.h"
#include "test_doubles.h"

namespace vinelark {
namespace {

// Runs GameClock on virtual time and checks which ticks reach the handler, when and in what order.
// The scripted cases move the clock through a ClockDriver while the handler logs the time and
// timer id. The handler is set before time moves, and the two later tests let it change timers
// from inside a tick.
class ClockRules : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRules, DeliversTicksAsTheRulesSay) {
  GameClock clock;
  Ticks seen;
  clock.SetTickHandler([&](TimerId id) { seen.emplace_back(clock.Now(), id); });
  ClockDriver driver{clock, [&](int64_t t) { clock.AdvanceTo(t); }};
  GetParam().script(driver);
  EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Timers, ClockRules, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameClock, AHandlerThatStopsAnotherTimerWinsOverItsTickDueAtTheSameMoment) {
  GameClock clock;
  std::vector<TimerId> seen;
  clock.SetTickHandler([&](TimerId id) {
    seen.push_back(id);
    if (id == TimerId::TimerGame) clock.SetEnabled(TimerId::TimerMove, false);
  });
  // TimerMove keeps its preset interval, so the case tests something only while that makes it due
  // by 340 too.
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
    // The tick at 2800 sets 200, giving 3000; from then on 370 gives 3370 and 3740, and 4110 lies
    // past 4000.
    clock.SetInterval(TimerId::TimerStart, seen.size() == 1 ? 200 : 370);
  });
  clock.SetInterval(TimerId::TimerStart, 2800);
  clock.SetEnabled(TimerId::TimerStart, true);
  clock.AdvanceTo(4000);
  EXPECT_EQ(seen, (std::vector<int64_t>{2800, 3000, 3370, 3740}));
}

}  // namespace
}  // namespace vinelark
