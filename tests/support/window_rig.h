// The program's parts as the entry point wires them, for window tests: an
// in-memory store, a scripted random source, silence, the play core on a
// stepped wall clock, and the main window showing its game.
#pragma once

#include <QEvent>
#include <QPaintEvent>

#include <cstdint>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "engine.h"
#include "play_core.h"
#include "test_doubles.h"
#include "wall_clock.h"

namespace vinelark {

// The rectangles a widget is asked to paint, while it lives.
class PaintedRects : public QObject {
 public:
  explicit PaintedRects(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
  ~PaintedRects() override { widget_.removeEventFilter(this); }
  std::vector<QRect> rects;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
    return false;
  }

 private:
  QWidget& widget_;
};

// The wall clock moves on and the window's timer wakes, as the event loop
// would when it fires: often enough that no wait looks like a stall.
inline void StepWallClock(int64_t& now, WallClock& live, int64_t ms) {
  for (int64_t left = ms; left > 0;) {
    const int64_t step = left < 100 ? left : 100;
    now += step;
    left -= step;
    live.Sync();
  }
}

struct WindowRig {
  WindowRig() = default;
  // With values in the store before the engine reads them.
  explicit WindowRig(const std::vector<ReplaySetting>& stored) : settings(stored) {}

  ScriptSettings settings;
  ScriptRandom random{{}, 1};  // draws past the script yield 1
  SilentSound sound;
  int64_t now = 0;  // the wall clock, in steps the test takes
  WallClock live{[this] { return now; }};
  PlayCore core{settings, random, sound, nullptr, 0};
  bool driven = (live.Drive(core), true);
  Engine& engine = core.UserEngine();
  GameClock& clock = engine.Clock();
  EngineTestSeam seam{engine};
  std::unique_ptr<TForm1> form =
      std::make_unique<TForm1>(engine, [this](const Input& input) { return live.Send(input); });

  const EngineFields& state() const { return engine.State(); }
  void Step(int64_t ms) { StepWallClock(now, live, ms); }
  // One late wake-up after `ms` of a busy or stopped event loop.
  void Jump(int64_t ms) {
    now += ms;
    live.Sync();
  }
};

}  // namespace vinelark
