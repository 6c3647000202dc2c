// The program's parts and the one place they are wired, made in the order
// the program starts: the settings store (the hi-scores are read from it
// when the engine is built), the random source, the sound player and the
// engine; then the main window and its view and sound options, the about
// box, hidden, the start-up dialog, the keeper of games and the controls
// (the user's keys, which the window and every item's shortcut follow). The run is recorded
// from the start: the engine reads its settings and draws through
// recording wrappers, and every input it takes is noted.
//
// It owns which game the window shows (the user's or a recorded one played
// back) and the one pause state, which the window's looks, the menu's check
// mark and the sound follow.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <ostream>

#include "engine.h"

#include "Splash.h"
#include "controls.h"
#include "keeper.h"
#include "live_game.h"
#include "time_travel.h"
#include "video_saver.h"
#include "view_options.h"

namespace vinelark {

class Gamepad;
class QtSettingsStore;
class RecordedRun;
class SettingsStore;
class TimeOfDayRandom;
class SoundOptions;
class SoundPlayer;
class TAboutForm;
class TForm1;

class Program : public QObject {
  Q_OBJECT

 public:
  // The desktop's services and dialogs. The program leaves them empty and
  // gets the real ones; tests give doubles.
  struct Desktop {
    SettingsStore* settings = nullptr;  // the user's settings file
    RandomSource* random = nullptr;     // the time of day
    SoundPlayer* sound = nullptr;       // SDL's mixer
    LiveGame::TimeSource now;           // the wall clock, for every game shown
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
  ~Program() override;

  // Runs the event loop; when it ends, the trace's last millisecond is
  // written and the sound closed. Should the sound library take more than
  // 100 ms to let go of the device, the process ends there and then, unless
  // it holds the clipboard (a copied picture), which Qt hands on at the end.
  int Exec();

  TForm1& Form() { return *form_; }
  TSplashForm& Splash() { return *splash_; }
  GameKeeper& Keeper() { return *keeper_; }
  ViewOptions& View() { return *view_; }
  TimeTravel& Travel() { return *timeTravel_; }
  VideoSaver& Video() { return *videoSaver_; }
  SoundOptions& SoundMenu() { return *soundOptions_; }
  Controls& Control() { return *controls_; }
  TAboutForm& About() { return *about_; }
  SoundPlayer& Sound() { return sound_; }
  SettingsStore& Settings() { return settings_; }
  RecordedRun& Run() { return *run_; }
  // The user's own game.
  LiveGame& UserGame() { return *user_; }
  Engine& UserEngine() { return *engine_; }
  const LiveGame::TimeSource& Now() const { return desktop_.now; }

  // The game the window shows and sends the user's input to.
  LiveGame& Shown() { return *shown_; }
  // Shows that game from now on; the pause state becomes its own.
  void Show(LiveGame& game);

  // The one pause: the shown game's time stands still, its held keys let
  // go first (a release while paused goes unheard).
  bool Paused() const { return paused_; }
  void SetPaused(bool paused);

 signals:
  void pausedChanged(bool paused);
  // Another game is shown (a playback, or the user's again).
  void shownChanged();

 private:
  void Played();
  void Follow(bool paused);

  Desktop desktop_;
  QString playFile_;
  std::unique_ptr<QtSettingsStore> ownSettings_;
  SettingsStore& settings_;
  std::unique_ptr<TimeOfDayRandom> ownRandom_;
  RandomSource& random_;
  std::unique_ptr<SoundPlayer> ownSound_;
  SoundPlayer& sound_;
  std::unique_ptr<RecordedRun> run_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<LiveGame> user_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<ViewOptions> view_;
  std::unique_ptr<SoundOptions> soundOptions_;
  std::unique_ptr<Controls> controls_;
  std::unique_ptr<TAboutForm> about_;
  std::unique_ptr<Gamepad> gamepad_;
  std::unique_ptr<TSplashForm> splash_;
  std::unique_ptr<GameKeeper> keeper_;
  std::unique_ptr<TimeTravel> timeTravel_;
  std::unique_ptr<VideoSaver> videoSaver_;
  LiveGame* shown_ = nullptr;
  bool paused_ = false;
};

}  // namespace vinelark
