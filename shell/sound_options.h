// The popup menu's "Options" > "Sound": mute and how loud, applied at once
// to the voices sounding and the next ones. The volume is stored; muting
// lasts for the run. Without a sound output the submenu is off.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace vinelark {

class SoundPlayer;
class SettingsStore;

class SoundOptions : public QObject {
 public:
  // Sets the player to the stored volume; at the default it changes nothing.
  SoundOptions(SoundPlayer& sound, SettingsStore& settings);

  // Puts the submenu in `options`, its shortcut on `window`; off until
  // SetAvailable(true).
  void AddTo(QMenu* options, QWidget& window);
  // On when a sound output plays, off with "(no sound)".
  void SetAvailable(bool available);

  QMenu* Menu = nullptr;
  QAction* Mute = nullptr;
  QAction* LevelItems[4] = {};

 private:
  void ChooseLevel(int percent);

  SoundPlayer& sound_;
  SettingsStore& settings_;
};

}  // namespace vinelark
