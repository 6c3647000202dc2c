// The one hold state of the play core as the desktop shows it: the
// window's pause look and sign, the menu's Pause item (checked while the
// shown game is paused) and the mixer, which pauses with it; and the game
// the window shows.
#pragma once

#include <QObject>

#include "play_core.h"

class QAction;
class QMenu;

namespace vinelark {

class SoundPlayer;
class TForm1;
class WallClock;

class HoldState : public QObject, public PlayView {
 public:
  // Its Pause item goes at the end of `options`.
  HoldState(TForm1& form, SoundPlayer& sound, WallClock& clock, QMenu& options);

  QAction* PM_Pause = nullptr;

  // PlayView
  void ShownChanged(Engine& shown, bool playback) override;
  void PausedChanged(bool paused) override;
  void SignChanged(const std::string& sign) override;
  void LetGo() override;

 private:
  TForm1& form_;
  SoundPlayer& sound_;
};

}  // namespace vinelark
