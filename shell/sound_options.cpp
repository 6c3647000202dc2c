/*
 * Keeps the player's volume and mute in step with the "Sound" submenu. The constructor applies the
 * stored volume before any menu exists; AddTo then builds the items from what the player reports,
 * so it must come after.
 */
#include "sound_options.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <iterator>

#include "key_map.h"
#include "popup_menu.h"
#include "settings_choices.h"
#include "sound_player.h"

namespace vinelark {

SoundOptions::SoundOptions(SoundPlayer& sound, SettingsStore& settings) : sound_(sound), settings_(settings) {
  const int stored = settings_.ReadInteger("Volume", 100);
  // A stored number that is not one of the offered levels is ignored, and the player keeps its own
  // volume.
  if (IsVolumeLevel(stored)) sound_.SetVolume(stored);
}

void SoundOptions::AddTo(QMenu* options, QWidget& window) {
  Menu = options->addMenu(QStringLiteral("Sound"));
  Mute = AddMenuItem(*Menu, window, QStringLiteral("Mute"), KeyMap::Defaults(KeyAction::Mute));
  Mute->setCheckable(true);
  // Set before the connection below, so that showing the state does not send it back to the
  // player.
  Mute->setChecked(sound_.Muted());
  connect(Mute, &QAction::toggled, this, [this](bool on) { sound_.SetMuted(on); });
  Menu->addSeparator();
  auto* levels = new QActionGroup(Menu);
  for (int i = 0; i < int(std::size(kVolumeLevels)); ++i) {
    const int percent = kVolumeLevels[i];
    LevelItems[i] = AddMenuItem(*Menu, window, QStringLiteral("%1 %").arg(percent));
    LevelItems[i]->setCheckable(true);
    LevelItems[i]->setChecked(sound_.Volume() == percent);
    levels->addAction(LevelItems[i]);
    connect(LevelItems[i], &QAction::triggered, this, [this, percent] { ChooseLevel(percent); });
  }
  SetAvailable(false);
}

// Does nothing until AddTo has made the menu.
void SoundOptions::SetAvailable(bool available) {
  if (Menu == nullptr) return;
  Menu->setEnabled(available);
  // The submenu's state does not reach its items' shortcuts.
  for (QAction* item : Menu->actions()) item->setEnabled(available);
}

void SoundOptions::ChooseLevel(int percent) {
  // Choosing the level already in use writes nothing to the settings.
  if (percent == sound_.Volume()) return;
  sound_.SetVolume(percent);
  settings_.WriteInteger("Volume", percent);
}

}  // namespace vinelark
