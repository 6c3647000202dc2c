// The user's own keys and the ways the unit keeps out of the user's way:
// "Options" > "Keys..." (the keys stored and read back), and "Pause when
// inactive", stored, off by default: the game pauses when another program
// takes the keyboard, until the user resumes it.
#pragma once

#include <QObject>

#include <functional>

#include "key_map.h"

class QAction;
class QMenu;

namespace vinelark {

class KeysDialog;
class SettingsStore;
class TForm1;
class WallClock;

class Controls : public QObject {
 public:
  // Runs the Keys dialog; exec() by default, tests answer it.
  using ShowDialog = std::function<void(KeysDialog&)>;

  // Reads the stored keys and gives them to the window; the pauses are the
  // play core's.
  Controls(TForm1& form, SettingsStore& settings, WallClock& clock, ShowDialog show = {});

  void AddTo(QMenu* options);
  KeyMap& Keys() { return keys_; }
  // Opens the Keys dialog with the game paused.
  void ShowKeysDialog();
  // The unit's program lost the keyboard to another one.
  void LostKeyboard();
  // The play core's signs name the keys chosen now.
  void NameKeys();

  QAction* PM_Keys = nullptr;
  QAction* PM_PauseInactive = nullptr;

 private:
  TForm1& form_;
  SettingsStore& settings_;
  WallClock& clock_;
  ShowDialog show_;
  KeyMap keys_;
};

}  // namespace vinelark
