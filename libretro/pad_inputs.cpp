/*
 * Compares the controls held now with those of the last call and appends the difference as engine
 * inputs. The stick is folded into the direction bits first, so stick and buttons held the same
 * way count as one press. The caller drains repeats by looping over RepeatDue and Repeat.
 */
#include "pad_inputs.h"

namespace vinelark {

void PadInputs::Update(Controls buttons, int stickX, int stickY, int64_t now, std::vector<Input>& out) {
  state_.stickX = StickStep(state_.stickX, stickX);
  state_.stickY = StickStep(state_.stickY, stickY);
  Controls held = buttons & ((Controls{1} << kControlCount) - 1);
  if (state_.stickX < 0) held |= Bit(Left);
  if (state_.stickX > 0) held |= Bit(Right);
  if (state_.stickY < 0) held |= Bit(Up);
  if (state_.stickY > 0) held |= Bit(Down);
  const Controls before = state_.held;
  state_.held = held;
  for (int c = 0; c < kControlCount; ++c) {
    if ((before & Bit(Control(c))) == 0 || (held & Bit(Control(c))) != 0) continue;
    if (c <= Jump) {
      // Letting go of the repeating key ends the repeat; another key still held does not take it
      // over.
      if (state_.repeatKey == c) state_.repeatKey = -1;
      out.push_back({Input::Kind::KeyUp, kKeys[c]});
    } else if (c == Start) {
      out.push_back({Input::Kind::StartUp});
    }
  }
  for (int c = 0; c < kControlCount; ++c) {
    if ((before & Bit(Control(c))) != 0 || (held & Bit(Control(c))) == 0) continue;
    switch (c) {
      case Start: out.push_back({Input::Kind::StartDown}); break;
      case Select: out.push_back({Input::Kind::Game}); break;
      case Power: out.push_back({Input::Kind::Power}); break;
      default:
        // As on a keyboard, only the key pressed last repeats.
        state_.repeatKey = c;
        state_.repeatDue = now + kRepeatDelayMs;
        out.push_back({Input::Kind::KeyDown, kKeys[c]});
        break;
    }
  }
}

Input PadInputs::Repeat() {
  // Counted from the last due time, not from the call, so repeats keep an even spacing.
  state_.repeatDue += kRepeatIntervalMs;
  return {Input::Kind::KeyDown, kKeys[state_.repeatKey < 0 ? 0 : state_.repeatKey]};
}

void PadInputs::Restore(const State& state) {
  state_ = state;
  // repeatKey indexes kKeys, so a restored value outside -1 to Jump becomes -1.
  if (state_.repeatKey < -1 || state_.repeatKey > Jump) state_.repeatKey = -1;
  for (int32_t* step : {&state_.stickX, &state_.stickY}) *step = *step < 0 ? -1 : (*step > 0 ? 1 : 0);
}

}  // namespace vinelark
