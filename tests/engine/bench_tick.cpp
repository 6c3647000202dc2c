// Movement ticks per second on a busy field with the recording display and
// the program's own random source.
#include <benchmark/benchmark.h>

#include "engine.h"
#include "test_doubles.h"
#include "time_of_day_random.h"

namespace vinelark {
namespace {

template <typename Random>
void MovementTicks(benchmark::State& state, Random& random) {
  RecordingDisplay display;
  ScriptSettings settings;
  SilentSound sound;
  Engine engine(settings, random, sound);
  engine.AttachDisplay(display);
  EngineTestSeam seam(engine);
  EngineFields& fields = seam.Fields();
  fields.GameState = GameState::GameB;  // game B, level 12: up to nine rubbers
  fields.Level = 12;
  fields.Lives = 3;
  seam.PreparaSchermo();
  // The man on a ladder foot is never hit, so the climb goes on forever.
  seam.MostraMan(false);
  fields.ManCol = 10;
  fields.ManRow = 2;
  seam.MostraMan(true);
  // Start from a busy field: a rubber on every row.
  for (int row = 1; row <= 5; ++row) {
    seam.SetRubber(row % 2 ? 6 : 8, row, true, row % 2 ? RubberKind::Roller : RubberKind::Faller);
  }
  int64_t rubbers = 0;
  for (auto _ : state) {
    fields.TickCount = 100;  // an even tick: every call moves the field
    seam.TimerGameTimer();
    for (int i = 0; i < kRubberCellCount; ++i) rubbers += display.IsLit(kFirstRubber + i) ? 1 : 0;
  }
  state.counters["mean_rubbers"] = static_cast<double>(rubbers) / static_cast<double>(state.iterations());
  state.counters["ticks_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Seeded draws keep the field as busy as play does.
void BM_MovementTick(benchmark::State& state) {
  SeededRandom random(12345);
  MovementTicks(state, random);
}
BENCHMARK(BM_MovementTick);

// The program's source, reseeded from the time of day at every tick. Many
// ticks fall in the same millisecond here and repeat their draws, so the
// field is less busy than in play; this measures the reseed's cost.
void BM_MovementTickTimeOfDay(benchmark::State& state) {
  TimeOfDayRandom random;
  MovementTicks(state, random);
}
BENCHMARK(BM_MovementTickTimeOfDay);

}  // namespace
}  // namespace vinelark

BENCHMARK_MAIN();
