// The pad's held controls as the engine's inputs: the desktop pad's order,
// key repeat on the game's time, the stick's dead zone.
#include <gtest/gtest.h>

#include <vector>

#include "pad_inputs.h"

namespace vinelark {
namespace {

using C = PadInputs;

std::vector<Input> Update(PadInputs& pad, PadInputs::Controls held, int64_t now, int x = 0, int y = 0) {
  std::vector<Input> out;
  pad.Update(held, x, y, now, out);
  return out;
}

TEST(PadInputs, ReleasesComeFirstThenPressesInControlOrder) {
  PadInputs pad;
  EXPECT_EQ(Update(pad, C::Bit(C::Left) | C::Bit(C::Start), 0),
            (std::vector<Input>{{Input::Kind::KeyDown, Key::Left}, {Input::Kind::StartDown}}));
  EXPECT_EQ(Update(pad, C::Bit(C::Jump) | C::Bit(C::Select) | C::Bit(C::Power), 10),
            (std::vector<Input>{{Input::Kind::KeyUp, Key::Left},
                                {Input::Kind::StartUp},
                                {Input::Kind::KeyDown, Key::Ctrl},
                                {Input::Kind::Game},
                                {Input::Kind::Power}}));
  // Held on: nothing new; select and power act only when pressed.
  EXPECT_TRUE(Update(pad, C::Bit(C::Jump) | C::Bit(C::Select) | C::Bit(C::Power), 20).empty());
}

TEST(PadInputs, OnlyTheKeyPressedLastRepeatsOnTheGamesTime) {
  PadInputs pad;
  Update(pad, C::Bit(C::Left), 100);
  EXPECT_EQ(pad.RepeatDue(), 100 + PadInputs::kRepeatDelayMs);
  EXPECT_EQ(pad.Repeat(), (Input{Input::Kind::KeyDown, Key::Left}));
  EXPECT_EQ(pad.RepeatDue(), 100 + PadInputs::kRepeatDelayMs + PadInputs::kRepeatIntervalMs);
  EXPECT_EQ(PadInputs::kRepeatIntervalMs, 40);
  // Up pressed too: it repeats, Left no longer; letting go of Left keeps Up's.
  Update(pad, C::Bit(C::Left) | C::Bit(C::Up), 900);
  EXPECT_EQ(pad.RepeatDue(), 900 + PadInputs::kRepeatDelayMs);
  EXPECT_EQ(pad.Repeat().key, Key::Up);
  Update(pad, C::Bit(C::Up), 1000);
  EXPECT_GE(pad.RepeatDue(), 0);
  Update(pad, 0, 1100);
  EXPECT_EQ(pad.RepeatDue(), -1);
  // Start does not repeat.
  Update(pad, C::Bit(C::Start), 1200);
  EXPECT_EQ(pad.RepeatDue(), -1);
}

TEST(PadInputs, TheStickMovesPastHalfWayAndLetsGoBelowAThird) {
  PadInputs pad;
  EXPECT_TRUE(Update(pad, 0, 0, -15000).empty());
  EXPECT_EQ(Update(pad, 0, 10, -16000), (std::vector<Input>{{Input::Kind::KeyDown, Key::Left}}));
  EXPECT_TRUE(Update(pad, 0, 20, -12000).empty());
  EXPECT_EQ(Update(pad, 0, 30, -10000), (std::vector<Input>{{Input::Kind::KeyUp, Key::Left}}));
  // Y grows downwards; the d-pad and the stick on one direction are one control.
  EXPECT_EQ(Update(pad, C::Bit(C::Down), 40, 0, 32767), (std::vector<Input>{{Input::Kind::KeyDown, Key::Down}}));
  EXPECT_TRUE(Update(pad, 0, 50, 0, 32767).empty());
  EXPECT_EQ(Update(pad, 0, 60, 0, -32768),
            (std::vector<Input>{{Input::Kind::KeyUp, Key::Down}, {Input::Kind::KeyDown, Key::Up}}));
}

}  // namespace
}  // namespace vinelark
