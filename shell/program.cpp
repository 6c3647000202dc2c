#include "program.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

#include <chrono>
#include <cstdlib>

#include "About.h"
#include "Unit1.h"
#include "after_paint.h"
#include "assets.h"
#include "controls.h"
#include "gamepad.h"
#include "gamepad_link.h"
#include "hold_state.h"
#include "play_core.h"
#include "popup_menu.h"
#include "recorded_run.h"
#include "settings_store.h"
#include "sound_options.h"
#include "sound_player.h"
#include "store_refusal.h"
#include "time_of_day_random.h"

namespace vinelark {

namespace {

// The service given, or one made here and kept in `made`.
template <typename Made, typename Service>
Service& GivenOr(Service* given, std::unique_ptr<Made>& made) {
  if (given != nullptr) return *given;
  made = std::make_unique<Made>();
  return *made;
}

}  // namespace

Program::Program(const QString& playFile, Desktop desktop)
    : desktop_(std::move(desktop)),
      playFile_(playFile),
      settings_(GivenOr(desktop_.settings, ownSettings_)),
      random_(GivenOr(desktop_.random, ownRandom_)),
      sound_(GivenOr(desktop_.sound, ownSound_)) {
  clock_ = std::make_unique<WallClock>(desktop_.now);
  // --trace follows whatever the window shows, a playback's lines between
  // the two lines that mark it.
  core_ = std::make_unique<PlayCore>(settings_, random_, sound_, desktop_.trace, clock_->Now());
  clock_->Drive(*core_);

  form_ = std::make_unique<TForm1>(core_->UserEngine(), [this](const Input& input) { return clock_->Send(input); });
  // A write the user's settings file refuses is told on stderr and once in
  // a message box.
  if (ownSettings_) {
    ownSettings_->SetRefusalHandler(
        [this](const QString& location, const QString& reason) { TellStoreRefusal(*form_, location, reason); });
  }
  form_->setWindowTitle(QString::fromLatin1(kApplicationTitle));
  // One size while the dialog comes up; every size once the unit shows.
  form_->setWindowIcon(QIcon(QStringLiteral(":/icons/vinelark-64.png")));
  // Closing the main window, by the menu or any other way, ends the program;
  // its sounds stop with it.
  form_->SetCloseHandler([this] {
    sound_.StopAll();
    QCoreApplication::quit();
  });
  // The stored size, unlit segments and on-top choice, before it shows.
  view_ = std::make_unique<ViewOptions>(*form_, settings_, desktop_.view);
  soundOptions_ = std::make_unique<SoundOptions>(sound_, settings_);
  // Visible from the start, but off every screen until PLAY. A window
  // manager may pull a window that lies off the screens back onto one;
  // iconic, the parked unit keeps its place in the task bar and stays unseen.
  form_->setWindowState(form_->windowState() | Qt::WindowMinimized);
  form_->show();

  about_ = std::make_unique<TAboutForm>();
  TSplashForm::Hooks splashHooks = desktop_.splash;
  // The choice PLAY stores waits for the unit's first paint (Played).
  if (ownSettings_ && !splashHooks.storeSoon) {
    splashHooks.storeSoon = [this](const char* name, int value) { ownSettings_->WriteIntegerSoon(name, value); };
  }
  splashHooks.played = [this, played = desktop_.splash.played] {
    RunAfterNextPaint(*form_, [this] { Played(); });
    if (played) played();
  };
  // The menu acts on the game shown, which ignores a reset while paused or
  // played back.
  menu_ = std::make_unique<PopupMenu>(*form_, *about_, PopupMenu::Hooks{splashHooks.beep, splashHooks.open, [this] {
                                                                          return clock_->Send({Input::Kind::Reset});
                                                                        }});
  splash_ = std::make_unique<TSplashForm>(*form_, sound_, settings_, core_->UserEngine(), splashHooks);
  QMenu& options = *menu_->PM_Options;
  keeper_ = std::make_unique<GameKeeper>(*form_, *clock_, options, desktop_.keeper);
  hold_ = std::make_unique<HoldState>(*form_, sound_, *clock_, options);
  controls_ = std::make_unique<Controls>(*form_, settings_, *clock_, desktop_.keysDialog);
  timeTravel_ =
      std::make_unique<TimeTravel>(*form_, *clock_, settings_, controls_->Keys(), options, desktop_.timeTravel);
  // What the core shows and does, the window, the menu and the files follow.
  core_->AddView(*hold_);
  core_->AddView(*keeper_);
  core_->AddView(*timeTravel_);
  view_->AddTo(&options);
  soundOptions_->AddTo(&options, *form_);
  controls_->AddTo(&options);
  // The extras' items take the keys the user chose.
  KeyMap& keys = controls_->Keys();
  keys.Bind(KeyAction::NormalSize, view_->SizeItems[0]);
  keys.Bind(KeyAction::Larger, view_->Larger);
  keys.Bind(KeyAction::Smaller, view_->Smaller);
  keys.Bind(KeyAction::FullScreen, view_->FullScreen);
  keys.Bind(KeyAction::CopyPicture, view_->CopyPicture);
  keys.Bind(KeyAction::SaveGame, keeper_->PM_Save);
  keys.Bind(KeyAction::PlayBack, keeper_->PM_PlayBack);
  keys.Bind(KeyAction::Pause, hold_->PM_Pause);
  keys.Bind(KeyAction::Mute, soundOptions_->Mute);
  keys.Bind(KeyAction::Rewind, timeTravel_->PM_Rewind);
  keys.Bind(KeyAction::SaveState, timeTravel_->PM_QuickSave);
  keys.Bind(KeyAction::LoadState, timeTravel_->PM_QuickLoad);

  splash_->show();
  // The pictures of a stored size are made while the user looks at the
  // dialog, not before it shows, nor after PLAY.
  RunAfterNextPaint(*splash_, [this] { form_->MakePictures(); });
}

Program::~Program() {
  // While the window is still there to tell a refusal.
  if (ownSettings_) ownSettings_->WriteSoon();
  // They go before the window, which may still hand the core a key let go.
  core_->RemoveView(*timeTravel_);
  core_->RemoveView(*keeper_);
  core_->RemoveView(*hold_);
}

void Program::Played() {
  // Gamepads (SDL's joystick side only, never its audio) and the icon at
  // every size wait until the unit has been painted on the screen, so
  // neither the dialog nor the unit waits for them; so does a game to play
  // back. The sound choice goes on disk first.
  if (ownSettings_) ownSettings_->WriteSoon();
  form_->setWindowIcon(LoadIcon());
  // "(no sound)", or no output that opened: the Sound menu stays off.
  soundOptions_->SetAvailable(core_->UserEngine().State().SoundOn && !sound_.Driver().empty());
  if (desktop_.gamepads) {
    gamepad_ = std::make_unique<Gamepad>();
    LinkGamepad(*gamepad_, *form_);
  }
  if (!playFile_.isEmpty()) keeper_->PlayBack(playFile_);
  if (desktop_.continueLast) timeTravel_->ContinueLast();
}

int Program::Exec() {
  const int status = QCoreApplication::exec();
  // Before anything that may end the process at once.
  if (ownSettings_) ownSettings_->WriteSoon();
  timeTravel_->AtExit();
  core_->Run().Flush();
  // A copied picture outlives the program only when Qt hands it to the
  // desktop's clipboard keeper as it shuts down: then the sound library gets
  // all the time it takes.
  if (QGuiApplication::clipboard()->ownsClipboard()) {
    sound_.CloseSound();
    return status;
  }
  // All else is written: the sound library may not keep the ended program
  // alive while it lets go of the device.
  if (!sound_.CloseSoundWithin(std::chrono::milliseconds(100))) std::_Exit(status);
  return status;
}

RecordedRun& Program::Run() { return core_->Run(); }

Engine& Program::UserEngine() { return core_->UserEngine(); }

bool Program::Paused() const { return core_->Paused(); }

void Program::SetPaused(bool paused) { clock_->Core().SetPaused(paused); }

}  // namespace vinelark
