// A pad made with SDL's virtual joystick driver, so the gamepad tests and
// probes need no device. Holds its own reference on SDL's joystick
// subsystem, so it may be plugged in before or after the gamepad service.
#pragma once

#include <SDL.h>

#include <string>

#include "gamepad.h"
#include "run_loop.h"

namespace vinelark {

// Virtual pads carry this vendor and one of two products (SDL names a pad
// after its model, so two models tell two pads apart); the tests let SDL
// see only these, so a real pad on the machine does not join in.
constexpr Uint16 kVirtualVendor = 0x7a11;
inline void SeeOnlyVirtualPads() {
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0x7a11/0x0001,0x7a11/0x0002");
}

class VirtualPad {
 public:
  // A standard game controller: its buttons and axes are SDL's
  // SDL_GameControllerButton and SDL_GameControllerAxis numbers. With
  // asController false, a plain joystick of four buttons that SDL knows no
  // mapping for.
  explicit VirtualPad(const std::string& name, bool asController = true, Uint16 product = 1) : name_(name) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = asController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_ARCADE_STICK;
    desc.naxes = asController ? SDL_CONTROLLER_AXIS_MAX : 0;
    desc.nbuttons = asController ? SDL_CONTROLLER_BUTTON_MAX : 4;
    desc.vendor_id = kVirtualVendor;
    desc.product_id = product;
    desc.name = name_.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  ~VirtualPad() {
    Unplug();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Axis(int axis, int value) { SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value)); }
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  // SDL's GUID text, for a mapping line.
  std::string Guid() const {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
    return text;
  }

 private:
  std::string name_;
  SDL_Joystick* joystick_ = nullptr;
};

// A virtual pad's change is seen at the service's next poll: waits for two
// polls, so that one began after the change, however late the timer fires.
// The bound only guards a hang.
inline bool Polled(const Gamepad& gamepad) {
  const int from = gamepad.PollWakeups();
  return RunUntil([&] { return gamepad.PollWakeups() >= from + 2; }, 60000);
}

}  // namespace vinelark
