#include "controls.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "Splash.h"
#include "Unit1.h"
#include "engine.h"
#include "keys_dialog.h"
#include "program.h"

namespace vinelark {

Controls::Controls(Program& program, ShowDialog show) : program_(program), show_(std::move(show)) {
  if (!show_) show_ = [](KeysDialog& dialog) { dialog.exec(); };
  keys_.Read(program_.Settings());
  program_.Form().SetKeyMap(&keys_);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) LostKeyboard();
  });
}

void Controls::AddTo(QMenu* options) {
  options->addSeparator();
  TForm1& form = program_.Form();
  PM_Keys = AddMenuItem(*options, form, QStringLiteral("Keys..."), {}, "PM_Keys");
  connect(PM_Keys, &QAction::triggered, this, [this] { ShowKeysDialog(); });
  PM_PauseInactive = AddMenuItem(*options, form, QStringLiteral("Pause when inactive"), {}, "PM_PauseInactive");
  PM_PauseInactive->setCheckable(true);
  PM_PauseInactive->setChecked(program_.Settings().ReadInteger("PauseInactive", 0) == 1);
  connect(PM_PauseInactive, &QAction::triggered, this,
          [this](bool on) { program_.Settings().WriteInteger("PauseInactive", on ? 1 : 0); });
}

void Controls::ShowKeysDialog() {
  // Paused while the keys change, as the user sees; resumed after unless
  // it was paused before.
  const bool wasPaused = program_.Paused();
  program_.SetPaused(true);
  KeysDialog dialog(keys_, &program_.Form());
  show_(dialog);
  if (!wasPaused) program_.SetPaused(false);
}

void Controls::LostKeyboard() {
  // Only a unit that is on has a game to keep.
  if (PM_PauseInactive == nullptr || !PM_PauseInactive->isChecked() || program_.Paused()) return;
  if (program_.Shown().engine().State().GameState != GameState::Off) program_.SetPaused(true);
}

}  // namespace vinelark
