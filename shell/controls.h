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

class TForm1;
class SettingsStore;
class KeysDialog;

class Controls : public QObject {
 public:
  struct Hooks {
    std::function<bool()> paused;           // the shown game's pause
    std::function<void(bool)> setPaused;    // as "Pause" does it
    std::function<void(KeysDialog&)> show;  // runs the dialog; exec() by default
  };

  // Reads the stored keys and gives them to the window.
  Controls(TForm1& form, SettingsStore& settings, Hooks hooks);

  void AddTo(QMenu* options);
  KeyMap& Keys() { return keys_; }
  // Opens the Keys dialog with the game paused.
  void ShowKeysDialog();
  // The unit's program lost the keyboard to another one.
  void LostKeyboard();

  QAction* PM_Keys = nullptr;
  QAction* PM_PauseInactive = nullptr;

 private:
  TForm1& form_;
  SettingsStore& settings_;
  Hooks hooks_;
  KeyMap keys_;
};

}  // namespace vinelark
