#include "controls.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "Splash.h"
#include "Unit1.h"
#include "engine.h"
#include "keys_dialog.h"

namespace vinelark {

Controls::Controls(TForm1& form, SettingsStore& settings, Hooks hooks)
    : form_(form), settings_(settings), hooks_(std::move(hooks)) {
  if (!hooks_.show) hooks_.show = [](KeysDialog& dialog) { dialog.exec(); };
  keys_.Read(settings_);
  form_.SetKeyMap(&keys_);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) LostKeyboard();
  });
}

void Controls::AddTo(QMenu* options) {
  options->addSeparator();
  PM_Keys = AddMenuItem(*options, form_, QStringLiteral("Keys..."), {}, "PM_Keys");
  connect(PM_Keys, &QAction::triggered, this, [this] { ShowKeysDialog(); });
  PM_PauseInactive = AddMenuItem(*options, form_, QStringLiteral("Pause when inactive"), {}, "PM_PauseInactive");
  PM_PauseInactive->setCheckable(true);
  PM_PauseInactive->setChecked(settings_.ReadInteger("PauseInactive", 0) == 1);
  connect(PM_PauseInactive, &QAction::triggered, this,
          [this](bool on) { settings_.WriteInteger("PauseInactive", on ? 1 : 0); });
}

void Controls::ShowKeysDialog() {
  const bool wasPaused = hooks_.paused();
  hooks_.setPaused(true);
  KeysDialog dialog(keys_, &form_);
  hooks_.show(dialog);
  if (!wasPaused) hooks_.setPaused(false);
}

void Controls::LostKeyboard() {
  // Only a unit that is on has a game to keep.
  if (PM_PauseInactive == nullptr || !PM_PauseInactive->isChecked() || hooks_.paused()) return;
  if (form_.Game().engine().State().GameState != GameState::Off) hooks_.setPaused(true);
}

}  // namespace vinelark
