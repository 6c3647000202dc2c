// How a pad's stick and held controls become keys, for every front end that
// reads a pad (the desktop's SDL pads, the libretro core's RetroPad): no
// toolkit.
#pragma once

namespace vinelark {

// The stick counts as pushed past about half way and as let go only below
// about a third, so a thumb resting near the edge does not chatter. Values
// run from -32768 to 32767.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 11000;

// X11's keyboard defaults, the key repeat of a held direction or jump.
constexpr int kX11RepeatDelayMs = 660;
constexpr int kX11RepeatRateHz = 25;

// The stick's step on one axis (-1, 0, 1) after `value`, from `state`.
constexpr int StickStep(int state, int value) {
  if (state > 0 && value >= kStickRelease) return 1;
  if (state < 0 && value <= -kStickRelease) return -1;
  if (value >= kStickPress) return 1;
  if (value <= -kStickPress) return -1;
  return 0;
}

}  // namespace vinelark
