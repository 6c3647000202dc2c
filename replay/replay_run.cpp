#include "replay_run.h"

#include "script_sources.h"
#include "trace_writer.h"

namespace vinelark {

int RunReplay(const ReplayScript& script, std::ostream& out, std::ostream& err) {
  ScriptSettings store(script.settings);
  ScriptRandom random(script.randoms);
  SilentSound silent;
  GameClock clock;
  TraceTaps trace(clock, silent, store, &out);
  Engine engine(clock, trace.Settings(), random, trace.Sound());
  engine.SetSoundOn(script.sound);
  trace.Follow(engine);

  int64_t current = 0;  // the millisecond being played
  auto ranOut = [&] {
    trace.Drop();
    out.flush();
    err << "vinelark-replay: the random draws ran out at " << current << " ms\n";
    return 2;
  };
  for (const ReplayEvent& ev : script.events) {
    for (int64_t due = clock.NextDue(); due >= 0 && due <= ev.t; due = clock.NextDue()) {
      current = due;
      clock.FireNext(due);
      if (random.RanOut()) return ranOut();
    }
    clock.AdvanceTo(ev.t);
    current = ev.t;
    if (ev.action == ReplayAction::End) break;
    engine.Apply(InputOf(ev));
    if (random.RanOut()) return ranOut();
  }
  trace.Flush();
  return 0;
}

}  // namespace vinelark
