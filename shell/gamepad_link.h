// The gamepads as the user's hands on the unit: what they press goes the
// way keys and clicks go, and the joystick area's hint names them.
#pragma once

namespace vinelark {

class Gamepad;
class TForm1;

void LinkGamepad(Gamepad& gamepad, TForm1& form);

}  // namespace vinelark
