// The program's entry point and the one place its parts are made and wired,
// in the order the program starts: the settings store (the hi-scores are
// read from it when the engine is built), the random source, the sound
// player, the game's clock and the engine; then the main window and its view
// options, the about box, hidden, the start-up dialog and the keeper of
// games. The run is recorded from the start: the engine reads its settings
// and draws through recording wrappers, and every input it takes is noted.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "About.h"
#include "Splash.h"
#include "Unit1.h"
#include "assets.h"
#include "command_line.h"
#include "controls.h"
#include "engine.h"
#include "gamepad.h"
#include "gamepad_link.h"
#include "keeper.h"
#include "live_game.h"
#include "recorder.h"
#include "settings_store.h"
#include "sound_options.h"
#include "sound_player.h"
#include "time_of_day_random.h"
#include "view_options.h"

namespace {

// The unit is placed and dragged by its window position, which Wayland does
// not let a client set: run on XWayland where there is one, unless the user
// chose a platform.
void PreferX11UnderWayland() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return;
  if (std::getenv("WAYLAND_DISPLAY") != nullptr && std::getenv("DISPLAY") != nullptr) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vinelark;
  const CommandLine options = ReadCommandLine(argc, argv);
  PreferX11UnderWayland();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vinelark"));
  // The title goes on the main window itself: as the application's display
  // name X11 would append it to every other window's caption too.
  QApplication::setQuitOnLastWindowClosed(false);

  QtSettingsStore settings;
  TimeOfDayRandom random;
  SoundPlayer sound;
  GameClock clock;
  std::ofstream traceFile;
  if (!options.traceFile.isEmpty()) {
    traceFile.open(options.traceFile.toStdString(), std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      std::fprintf(stderr, "vinelark: cannot write the trace to %s\n", qPrintable(options.traceFile));
      return 1;
    }
    traceFile.setf(std::ios::unitbuf);  // as it happens
  }
  RecordedRun run(settings, random, sound, clock, traceFile.is_open() ? &traceFile : nullptr);
  Engine engine(clock, run.Settings(), run.Random(), run.Sound());
  run.Follow(engine);
  LiveGame game(engine, clock);
  game.AddInputObserver([&run](const Input& input, int64_t ms) { run.Took(input, ms); });

  TForm1 form(game);
  form.setWindowTitle(QString::fromLatin1(kApplicationTitle));
  // One size while the dialog comes up; every size once the unit shows.
  form.setWindowIcon(QIcon(QStringLiteral(":/icons/vinelark-64.png")));
  // Closing the main window, by the menu or any other way, ends the program.
  form.SetCloseHandler([&sound] {
    sound.CloseSound();
    QCoreApplication::quit();
  });
  // The stored size, unlit segments and on-top choice, before it shows.
  ViewOptions view(form, settings);
  SoundOptions soundOptions(sound, settings);
  form.show();  // visible from the start, but off every screen until PLAY

  TAboutForm about;
  // Gamepads (SDL's joystick side only, never its audio) and the icon at
  // every size wait until the unit is on the screen, so the dialog comes up
  // as fast as ever; so does a game to play back.
  std::unique_ptr<Gamepad> gamepad;
  std::function<void()> playBack;
  TSplashForm::Hooks hooks;
  hooks.played = [&] {
    form.setWindowIcon(LoadIcon());
    soundOptions.SetAvailable(engine.State().SoundOn && !sound.Driver().empty());
    gamepad = std::make_unique<Gamepad>();
    LinkGamepad(*gamepad, form);
    if (playBack) playBack();
  };
  TSplashForm splash(form, about, sound, settings, game, hooks);
  GameKeeper keeper(form, game, run.Recording(), sound, *splash.PM_Options);
  if (!options.playFile.isEmpty()) playBack = [&keeper, &options] { keeper.PlayBack(options.playFile); };
  view.AddTo(splash.PM_Options);
  soundOptions.AddTo(splash.PM_Options, form);
  Controls::Hooks controlHooks;
  controlHooks.paused = [&form] { return form.Game().Paused(); };
  controlHooks.setPaused = [&keeper](bool paused) { keeper.SetPaused(paused); };
  Controls controls(form, settings, controlHooks);
  controls.AddTo(splash.PM_Options);
  // The extras' items take the keys the user chose.
  KeyMap& keys = controls.Keys();
  keys.Bind(KeyAction::NormalSize, view.SizeItems[0]);
  keys.Bind(KeyAction::Larger, view.Larger);
  keys.Bind(KeyAction::Smaller, view.Smaller);
  keys.Bind(KeyAction::FullScreen, view.FullScreen);
  keys.Bind(KeyAction::CopyPicture, view.CopyPicture);
  keys.Bind(KeyAction::SaveGame, keeper.PM_Save);
  keys.Bind(KeyAction::PlayBack, keeper.PM_PlayBack);
  keys.Bind(KeyAction::Pause, keeper.PM_Pause);
  keys.Bind(KeyAction::Mute, soundOptions.Mute);
  splash.show();
  const int status = app.exec();
  sound.CloseSound();
  run.Flush();
  return status;
}
