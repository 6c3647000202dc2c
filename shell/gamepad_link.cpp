/*
 * Turns the gamepad's signals into Input values for the form's UserInput, and hands the form the
 * pads' names.
 */
#include "gamepad_link.h"

#include "Unit1.h"
#include "gamepad.h"

namespace vinelark {

void LinkGamepad(Gamepad& gamepad, TForm1& form) {
  using Kind = Input::Kind;
  // StartDown, StartUp, Game and Power go out with the default Key::Left, as their signals bring
  // no key.
  auto send = [&form](Kind kind, Key key = Key::Left) { form.UserInput({kind, key}); };
  QObject::connect(&gamepad, &Gamepad::keyDown, &form, [send](Key k) { send(Kind::KeyDown, k); });
  QObject::connect(&gamepad, &Gamepad::keyUp, &form, [send](Key k) { send(Kind::KeyUp, k); });
  QObject::connect(&gamepad, &Gamepad::startDown, &form, [send] { send(Kind::StartDown); });
  QObject::connect(&gamepad, &Gamepad::startUp, &form, [send] { send(Kind::StartUp); });
  QObject::connect(&gamepad, &Gamepad::gameSelect, &form, [send] { send(Kind::Game); });
  QObject::connect(&gamepad, &Gamepad::power, &form, [send] { send(Kind::Power); });
  QObject::connect(&gamepad, &Gamepad::padsChanged, &form,
                   [&form](const QStringList& names) { form.SetPadNames(names); });
  // The connection above brings later changes only, so the names known by now are handed over once
  // here.
  form.SetPadNames(gamepad.PadNames());
}

}  // namespace vinelark
