/*
 * Draws by feeding Uniform with SplitMix steps over one state, which Reseed sets to the
 * milliseconds since midnight UTC.
 */
#include "time_of_day_random.h"

#include <chrono>

#include "random_bits.h"

namespace vinelark {

TimeOfDayRandom::TimeOfDayRandom() { Reseed(); }

void TimeOfDayRandom::Reseed() {
  using namespace std::chrono;
  const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  state_ = static_cast<uint64_t>(ms % 86'400'000);
}

int TimeOfDayRandom::Next(int n) {
  return Uniform(n, [this] { return SplitMix(state_); });
}

}  // namespace vinelark
