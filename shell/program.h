// The program's parts and the one place they are wired, made in the order
// the program starts: the settings store (the hi-scores are read from it
// when the user's game is built), the random source, the sound player, the
// wall clock and the play core (the user's game, recorded from the start,
// and whatever it shows); then the main window and its view and sound
// options, the about box, hidden, the popup menu, the start-up dialog, the
// keeper of games, the hold state as the window shows it, the controls
// (the user's keys, which the window and every item's shortcut follow) and
// time travel. Each part is handed only what it uses; only the program's
// entry point and tests see this file.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>

#include "Splash.h"
#include "keeper.h"
#include "time_travel.h"
#include "view_options.h"
#include "wall_clock.h"

namespace vinelark {

class Controls;
class Gamepad;
class HoldState;
class KeysDialog;
class PlayCore;
class PopupMenu;
class QtSettingsStore;
class RandomSource;
class RecordedRun;
class SettingsStore;
class TimeOfDayRandom;
class SoundOptions;
class SoundPlayer;
class TAboutForm;
class TForm1;

class Program {
 public:
  // The desktop's services and dialogs. The program leaves them empty and
  // gets the real ones; tests give doubles.
  struct Desktop {
    SettingsStore* settings = nullptr;  // the user's settings file
    RandomSource* random = nullptr;     // the time of day
    SoundPlayer* sound = nullptr;       // SDL's mixer
    WallClock::TimeSource now;          // the wall clock
    std::ostream* trace = nullptr;      // --trace: where the user's run is traced
    bool gamepads = true;               // SDL's joysticks, once the unit shows
    TSplashForm::Hooks splash;
    GameKeeper::Hooks keeper;
    ViewOptions::Hooks view;
    TimeTravel::Hooks timeTravel;
    bool continueLast = false;                    // --continue: the game kept at the last exit, once the unit shows
    std::function<void(KeysDialog&)> keysDialog;  // runs the Keys dialog
  };

  // playFile: a recorded game to play back once the unit shows (--play).
  Program(const QString& playFile, Desktop desktop);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the event loop; when it ends, the game in play is kept if asked,
  // the trace's last millisecond is written and the sound closed. Should
  // the sound library take more than 100 ms to let go of the device, the
  // process ends there and then, unless it holds the clipboard (a copied
  // picture), which Qt hands on at the end.
  int Exec();

  TForm1& Form() { return *form_; }
  TSplashForm& Splash() { return *splash_; }
  PopupMenu& Menu() { return *menu_; }
  GameKeeper& Keeper() { return *keeper_; }
  HoldState& Hold() { return *hold_; }
  ViewOptions& View() { return *view_; }
  TimeTravel& Travel() { return *timeTravel_; }
  SoundOptions& SoundMenu() { return *soundOptions_; }
  Controls& Control() { return *controls_; }
  TAboutForm& About() { return *about_; }
  SoundPlayer& Sound() { return sound_; }
  SettingsStore& Settings() { return settings_; }
  // The play core, as it stands (through Clock().Core() it is brought up
  // to now first).
  PlayCore& Core() { return *core_; }
  RecordedRun& Run();
  Engine& UserEngine();
  // The wall clock pacing the core: the game shown, its input, its pause.
  WallClock& Shown() { return *clock_; }
  WallClock& Clock() { return *clock_; }

  // The shown game's pause, which the window's look, the menu's check mark
  // and the mixer follow.
  bool Paused() const;
  void SetPaused(bool paused);

 private:
  void Played();

  Desktop desktop_;
  QString playFile_;
  std::unique_ptr<QtSettingsStore> ownSettings_;
  SettingsStore& settings_;
  std::unique_ptr<TimeOfDayRandom> ownRandom_;
  RandomSource& random_;
  std::unique_ptr<SoundPlayer> ownSound_;
  SoundPlayer& sound_;
  std::unique_ptr<WallClock> clock_;
  std::unique_ptr<PlayCore> core_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<ViewOptions> view_;
  std::unique_ptr<SoundOptions> soundOptions_;
  std::unique_ptr<TAboutForm> about_;
  std::unique_ptr<Gamepad> gamepad_;
  std::unique_ptr<PopupMenu> menu_;
  std::unique_ptr<TSplashForm> splash_;
  std::unique_ptr<GameKeeper> keeper_;
  std::unique_ptr<HoldState> hold_;
  std::unique_ptr<Controls> controls_;
  std::unique_ptr<TimeTravel> timeTravel_;
};

}  // namespace vinelark
