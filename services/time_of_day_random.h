// The program's random source: uniform draws without modulo bias, reseeded
// from the time of day in milliseconds at every movement step.
#pragma once

#include <cstdint>

#include "engine.h"

namespace vinelark {

class TimeOfDayRandom : public RandomSource {
 public:
  TimeOfDayRandom();
  int Next(int n) override;
  void Reseed() override;

 private:
  uint64_t state_ = 0;
};

}  // namespace vinelark
