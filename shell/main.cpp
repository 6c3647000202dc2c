// The program's entry point and the one place its parts are made and wired,
// in the order the program starts: the settings store (the hi-scores are
// read from it when the engine is built), the random source, the sound
// player, the game's clock and the engine; then the main window and its view
// options, the about box, hidden, and the start-up dialog.
#include <QApplication>

#include <cstdlib>

#include "About.h"
#include "assets.h"
#include "command_line.h"
#include "Splash.h"
#include "Unit1.h"
#include "engine.h"
#include "live_game.h"
#include "settings_store.h"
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
  ReadCommandLine(argc, argv);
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
  Engine engine(clock, settings, random, sound);
  LiveGame game(engine, clock);

  TForm1 form(game);
  form.setWindowTitle(QString::fromLatin1(kApplicationTitle));
  form.setWindowIcon(LoadIcon());
  // Closing the main window, by the menu or any other way, ends the program.
  form.SetCloseHandler([&sound] {
    sound.CloseSound();
    QCoreApplication::quit();
  });
  // The stored size, unlit segments and on-top choice, before it shows.
  ViewOptions view(form, settings);
  form.show();  // visible from the start, but off every screen until PLAY

  TAboutForm about;
  TSplashForm splash(form, about, sound, settings, game);
  view.AddTo(splash.PM_Options);
  splash.show();
  const int status = app.exec();
  sound.CloseSound();
  return status;
}
