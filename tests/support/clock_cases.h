// The timer rules as a table of scripts and the ticks they must give, run
// against the clock alone and against the window's wall-clock driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"

namespace vinelark {

using Ticks = std::vector<std::pair<int64_t, TimerId>>;

// A clock and the way its owner moves its time: by hand in a replay, by a
// stepped wall clock in the window.
struct ClockDriver {
  // Scripts set intervals and enable timers here directly, but move time only through AdvanceTo,
  // so one script runs under either way of driving the clock.
  GameClock& clock;
  std::function<void(int64_t)> advanceTo;
  void AdvanceTo(int64_t t) { advanceTo(t); }
};

// A script starts at time 0, and `expected` lists its ticks in firing order as (millisecond,
// timer) pairs; an empty list means that no timer may fire.
struct ClockCase {
  const char* name;
  std::function<void(ClockDriver&)> script;  // runs with a recording handler
  Ticks expected;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of its raw bytes.
inline void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

inline constexpr TimerId kMove = TimerId::TimerMove;
inline constexpr TimerId kGame = TimerId::TimerGame;
inline constexpr TimerId kCake = TimerId::TimerCake;

inline const std::vector<ClockCase> kClockCases = {
    ClockCase{"Repeats",
              [](ClockDriver& c) {
                c.clock.SetInterval(kGame, 300);
                c.clock.SetEnabled(kGame, true);
                // The end of an advance is inclusive: the tick due at exactly 900 belongs to the
                // expected list.
                c.AdvanceTo(900);
              },
              {{300, kGame}, {600, kGame}, {900, kGame}}},
    ClockCase{"DifferentIntervalRestartsFromNow",
              [](ClockDriver& c) {
                c.clock.SetEnabled(kMove, true);  // 340 from creation
                c.AdvanceTo(200);
                // The tick due at 340 is dropped and the count starts again at 200: 200 + 440 =
                // 640, then 1080; the next, 1520, lies past the end.
                c.clock.SetInterval(kMove, 440);
                c.AdvanceTo(1100);
              },
              {{640, kMove}, {1080, kMove}}},
    ClockCase{"SameIntervalChangesNothing",
              [](ClockDriver& c) {
                c.clock.SetEnabled(kMove, true);
                c.AdvanceTo(200);
                // A restart here would put the tick at 200 + 340 = 540, past the end at 400, and
                // the list would be empty.
                c.clock.SetInterval(kMove, 340);
                c.AdvanceTo(400);
              },
              {{340, kMove}}},
    ClockCase{"EnablingAnEnabledTimerChangesNothing",
              [](ClockDriver& c) {
                c.clock.SetEnabled(kMove, true);
                c.AdvanceTo(300);
                // A restart here would move the tick from 340 to 640, so nothing would fire by
                // 340.
                c.clock.SetEnabled(kMove, true);
                c.AdvanceTo(340);
              },
              {{340, kMove}}},
    ClockCase{"IntervalSetWhileDisabledCountsFromTheEnable",
              [](ClockDriver& c) {
                c.clock.SetInterval(kCake, 440);
                c.AdvanceTo(100);
                // 100 + 440 = 540; counting from the SetInterval at 0 would give 440 instead.
                c.clock.SetEnabled(kCake, true);
                c.AdvanceTo(540);
              },
              {{540, kCake}}},
    ClockCase{"DisableStopsAtOnce",
              [](ClockDriver& c) {
                c.clock.SetEnabled(kMove, true);
                c.AdvanceTo(339);
                // One millisecond before the tick is due; the long advance after it shows that no
                // pending tick survives.
                c.clock.SetEnabled(kMove, false);
                c.AdvanceTo(2000);
              },
              {}},
    ClockCase{"SameMomentInTableOrder",
              [](ClockDriver& c) {
                c.clock.SetInterval(kGame, 340);
                c.clock.SetEnabled(TimerId::TimerGameBblink, true);  // 480
                // Enabled before kGame although kGame must tick first at 340, so the order of
                // enabling cannot be what settles a tie.
                c.clock.SetEnabled(kMove, true);                     // 340
                c.clock.SetEnabled(kGame, true);                     // 340
                c.AdvanceTo(480);
              },
              {{340, kGame}, {340, kMove}, {480, TimerId::TimerGameBblink}}},
};

}  // namespace vinelark
