// A pad's held controls as the engine's inputs, as the desktop turns an SDL
// pad's: a direction or jump pressed is a key down and repeats while held
// (only the one pressed last), let go it is a key up; start held and let go
// is the start key's press and release; select and power act when pressed.
// Time is the game's: a repeat falls due at a game millisecond.
#pragma once

#include <cstdint>
#include <vector>

#include "engine.h"
#include "pad_stick.h"

namespace vinelark {

class PadInputs {
 public:
  // In the engine's key order first.
  enum Control : int { Left, Right, Up, Down, Jump, Start, Select, Power, kControlCount };
  using Controls = uint32_t;
  static constexpr Controls Bit(Control c) { return Controls{1} << c; }

  static constexpr int kRepeatDelayMs = kX11RepeatDelayMs;
  static constexpr int kRepeatIntervalMs = 1000 / kX11RepeatRateHz;

  // Plain data: what is held, the stick's steps and the repeat.
  struct State {
    Controls held = 0;
    int32_t stickX = 0, stickY = 0;  // -1, 0, 1
    int32_t repeatKey = -1;          // a Key, or -1 when nothing repeats
    int64_t repeatDue = 0;
  };

  // The buttons held and the stick's axes (-32768..32767, y growing
  // downwards) at game millisecond now: the inputs their change gives are
  // appended, the releases first, then the presses, each in control order.
  void Update(Controls buttons, int stickX, int stickY, int64_t now, std::vector<Input>& out);
  // When the held key repeats next; -1 when none does.
  int64_t RepeatDue() const { return state_.repeatKey < 0 ? -1 : state_.repeatDue; }
  // The repeat due now: a key down, the next one an interval later.
  Input Repeat();

  const State& Save() const { return state_; }
  void Restore(const State& state);

 private:
  State state_;
};

}  // namespace vinelark
