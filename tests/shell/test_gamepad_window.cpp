// Gamepads on the real window (offscreen platform): SDL's virtual pads
// press, the window's game takes it as it takes keys and clicks, on the
// window's clock (stepped by the test), and the joystick area's hint names
// the pads.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "gamepad.h"
#include "gamepad_link.h"
#include "run_loop.h"
#include "virtual_pad.h"
#include "window_rig.h"

namespace vinelark {
namespace {

class PadOnWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SeeOnlyVirtualPads();
    Gamepad::Timing timing;
    timing.devicesFolder.clear();  // virtual pads come by SDL's own look only
    timing.idlePollMs = 20;
    timing.activePollMs = 5;
    timing.repeatDelayMs = 150;
    timing.repeatIntervalMs = 60000;  // one repeat, then quiet
    gamepad = std::make_unique<Gamepad>(timing, QString());
    ASSERT_TRUE(gamepad->Available()) << SDL_GetError();
    LinkGamepad(*gamepad, *rig.form);
    rig.live.AddInputObserver([this](const Input& in, int64_t ms) { inputs.push_back({in, ms}); });
  }
  void TearDown() override { gamepad.reset(); }

  bool Pads(int n) {
    return RunUntil([&] { return gamepad->PadNames().size() == n; });
  }
  // Until the pad's change is polled and sent.
  void Settle() { ASSERT_TRUE(Polled(*gamepad)); }
  void Tap(VirtualPad& pad, int button) {
    pad.Button(button, true);
    Settle();
    pad.Button(button, false);
    Settle();
  }
  // Power on and start a game from the pad, then run the start scene.
  void StartClimb(VirtualPad& pad) {
    Tap(pad, SDL_CONTROLLER_BUTTON_Y);
    Tap(pad, SDL_CONTROLLER_BUTTON_START);
    rig.Step(4370);
    ASSERT_TRUE(rig.state().InputReady);
  }
  QString MoveHint() const { return rig.form->FindElement(QStringLiteral("Puls_Move"))->hint; }
  bool Shown(const char* name) const { return rig.form->FindElement(QString::fromLatin1(name))->shown; }

  struct Heard {
    Input input;
    int64_t ms;
  };
  WindowRig rig;
  std::unique_ptr<Gamepad> gamepad;
  std::vector<Heard> inputs;
};

TEST_F(PadOnWindow, EveryMappedControlWorksTheUnit) {
  EXPECT_EQ(MoveHint(), "Use arrow keys to move");
  VirtualPad pad("Virtual Pad");
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  ASSERT_TRUE(Pads(1));
  EXPECT_EQ(MoveHint(), "Use arrow keys or the gamepad to move (Virtual Pad)");

  Tap(pad, SDL_CONTROLLER_BUTTON_Y);  // the power switch
  EXPECT_EQ(rig.state().GameState, GameState::Idle);
  EXPECT_TRUE(rig.engine.Console().powerOn);
  Tap(pad, SDL_CONTROLLER_BUTTON_BACK);  // game select
  EXPECT_EQ(rig.state().GameMode, 2);
  EXPECT_EQ(rig.engine.Console().gameLook, 2);

  pad.Button(SDL_CONTROLLER_BUTTON_START, true);  // start, with its look
  Settle();
  EXPECT_FALSE(Shown("Puls_Start"));
  EXPECT_EQ(rig.engine.Screen().Readout(), "00000");
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  Settle();
  EXPECT_TRUE(Shown("Puls_Start"));
  EXPECT_EQ(rig.state().GameState, GameState::GameB);
  rig.Step(4370);

  struct Move {
    int button;
    int col, row;  // where the man stands after it
  };
  // From the bottom right: left, then up the ladder stub at column 8 and
  // down again, the lock-outs run out on the window's clock.
  for (const Move& m : {Move{SDL_CONTROLLER_BUTTON_DPAD_LEFT, 9, 1}, Move{SDL_CONTROLLER_BUTTON_DPAD_UP, 8, 1},
                        Move{SDL_CONTROLLER_BUTTON_DPAD_DOWN, 7, 1}, Move{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 9, 1}}) {
    Tap(pad, m.button);
    EXPECT_EQ(rig.state().ManCol, m.col);
    EXPECT_EQ(rig.state().ManRow, m.row);
    rig.Step(440);
  }
  int64_t releasedAt = -1;
  for (int jump : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B}) {
    pad.Button(jump, true);  // CTRL, with the jump button's look
    Settle();
    EXPECT_FALSE(Shown("Puls_Jump"));
    pad.Button(jump, false);
    Settle();
    EXPECT_TRUE(Shown("Puls_Jump"));
    releasedAt = rig.clock.Now();
    rig.Step(700);
  }
  // Every press went through the game's inputs, stamped by its clock.
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(inputs.front().input.kind, Input::Kind::Power);
  EXPECT_EQ(inputs.back().input, (Input{Input::Kind::KeyUp, Key::Ctrl}));
  EXPECT_EQ(inputs.back().ms, releasedAt);
}

TEST_F(PadOnWindow, APadPluggedInDuringAClimbTakesOver) {
  rig.form->UserInput({Input::Kind::Power});
  rig.form->UserInput({Input::Kind::StartDown});
  rig.form->UserInput({Input::Kind::StartUp});
  rig.Step(4370);
  rig.form->UserInput({Input::Kind::KeyDown, Key::Left});  // the keyboard first
  rig.form->UserInput({Input::Kind::KeyUp, Key::Left});
  rig.Step(340);
  ASSERT_EQ(rig.state().ManCol, 9);
  VirtualPad pad("Late Pad");
  ASSERT_TRUE(Pads(1));
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(rig.state().ManCol, 7);
}

TEST_F(PadOnWindow, APadPulledWhileADirectionIsHeldStopsTheMove) {
  VirtualPad pad("Virtual Pad");
  ASSERT_TRUE(Pads(1));
  StartClimb(pad);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Settle();
  EXPECT_EQ(rig.state().ManCol, 9);
  rig.Step(340);  // the lock-out ends; the held direction repeats
  ASSERT_TRUE(RunUntil([&] { return rig.state().ManCol == 7; }));
  pad.Unplug();
  ASSERT_TRUE(Pads(0));
  EXPECT_EQ(inputs.back().input, (Input{Input::Kind::KeyUp, Key::Left}));
  EXPECT_EQ(MoveHint(), "Use arrow keys to move");
  rig.Step(340);
  RunFor(300);  // long past the repeat delay: nothing more comes
  EXPECT_EQ(rig.state().ManCol, 7);
}

TEST_F(PadOnWindow, TwoPadsPlayTogether) {
  VirtualPad first("First Pad", true, 1);
  VirtualPad second("Second Pad", true, 2);
  ASSERT_TRUE(Pads(2));
  EXPECT_EQ(MoveHint(), "Use arrow keys or the gamepad to move (First Pad, Second Pad)");
  Tap(first, SDL_CONTROLLER_BUTTON_Y);
  Tap(second, SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(rig.state().GameState, GameState::GameA);
  rig.Step(4370);
  Tap(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(rig.state().ManCol, 9);
  rig.Step(340);
  Tap(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(rig.state().ManCol, 7);
}

}  // namespace
}  // namespace vinelark
