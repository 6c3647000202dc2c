/*
 * Passes the play core's pause, sign, shown game and key release on to the window and the sound
 * player, and keeps a checkable Pause item in step with the core.
 */
#include "hold_state.h"

#include <QAction>
#include <QMenu>

#include "Unit1.h"
#include "key_map.h"
#include "popup_menu.h"
#include "sound_player.h"
#include "wall_clock.h"

namespace vinelark {

HoldState::HoldState(TForm1& form, SoundPlayer& sound, WallClock& clock, QMenu& options) : form_(form), sound_(sound) {
  options.addSeparator();
  PM_Pause = AddMenuItem(options, form, QStringLiteral("Pause"), KeyMap::Defaults(KeyAction::Pause), "PM_Pause");
  PM_Pause->setCheckable(true);
  // triggered comes from the user's activation, not from setChecked, so PausedChanged can set the
  // mark without calling SetPaused again.
  connect(PM_Pause, &QAction::triggered, this, [&clock](bool checked) { clock.Core().SetPaused(checked); });
}

void HoldState::ShownChanged(Engine& shown, bool) { form_.ShowGame(shown); }

void HoldState::PausedChanged(bool paused) {
  form_.SetPausedLook(paused);
  PM_Pause->setChecked(paused);
  if (paused) {
    sound_.Pause();
  } else {
    sound_.Resume();
  }
}

void HoldState::SignChanged(const std::string& sign) { form_.SetSign(QString::fromStdString(sign)); }

void HoldState::LetGo() { form_.ReleaseKeys(); }

}  // namespace vinelark
