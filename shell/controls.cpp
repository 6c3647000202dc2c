/*
 * Loads the user's keys, hands the window their map, and pauses the play core while keys are
 * edited or when the application stops being active. The constructor does the loading and starts
 * watching the application state; AddTo later adds the menu entries that open the dialog and
 * switch the inactive pause.
 */
#include "controls.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "Unit1.h"
#include "engine.h"
#include "keys_dialog.h"
#include "popup_menu.h"
#include "settings_store.h"
#include "wall_clock.h"

namespace vinelark {

Controls::Controls(TForm1& form, SettingsStore& settings, WallClock& clock, ShowDialog show)
    : form_(form), settings_(settings), clock_(clock), show_(std::move(show)) {
  if (!show_) show_ = [](KeysDialog& dialog) { dialog.exec(); };
  keys_.Read(settings_);
  form_.SetKeyMap(&keys_);
  NameKeys();
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) LostKeyboard();
  });
}

void Controls::AddTo(QMenu* options) {
  options->addSeparator();
  TForm1& form = form_;
  PM_Keys = AddMenuItem(*options, form, QStringLiteral("Keys..."), {}, "PM_Keys");
  connect(PM_Keys, &QAction::triggered, this, [this] { ShowKeysDialog(); });
  PM_PauseInactive = AddMenuItem(*options, form, QStringLiteral("Pause when inactive"), {}, "PM_PauseInactive");
  PM_PauseInactive->setCheckable(true);
  // Only a stored 1 ticks the entry. Setting the tick from code doesn't emit triggered, so nothing
  // is written back here.
  PM_PauseInactive->setChecked(settings_.ReadInteger("PauseInactive", 0) == 1);
  connect(PM_PauseInactive, &QAction::triggered, this,
          [this](bool on) { settings_.WriteInteger("PauseInactive", on ? 1 : 0); });
}

void Controls::ShowKeysDialog() {
  // Paused while the keys change, as the user sees; resumed after unless
  // it was paused before.
  const bool wasPaused = clock_.Idle().Paused();
  // wasPaused is read before this call, since afterwards a pause of the user's own would look the
  // same as this one.
  clock_.Core().SetPaused(true);
  KeysDialog dialog(keys_, &form_);
  show_(dialog);
  NameKeys();
  if (!wasPaused) clock_.Core().SetPaused(false);
}

void Controls::NameKeys() {
  // The first key set for pausing, as the signs name it.
  QString pause;
  // A slot holding 0 is passed over: with 0 in slot 0 and a key in slot 1, slot 1 gives the name.
  for (int slot = 0; slot < kKeySlots && pause.isEmpty(); ++slot) {
    if (const int key = keys_.KeyOf(KeyAction::Pause, slot); key != 0) pause = KeyMap::KeyText(key);
  }
  clock_.Core().SetPauseKeyName(pause.toStdString());
  form_.NameKeys();
}

// Can run before AddTo, as the constructor makes the connection, hence the null test.
void Controls::LostKeyboard() {
  // Only a unit that is on has a game to keep.
  if (PM_PauseInactive == nullptr || !PM_PauseInactive->isChecked() || clock_.Idle().Paused()) return;
  if (clock_.engine().State().GameState != GameState::Off) clock_.Core().Hold(PlayCore::kInactive);
}

}  // namespace vinelark
