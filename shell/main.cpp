// The program's entry point: the main window first (it opens the settings
// store and reads the hi-scores), then the about box, hidden, then the
// start-up dialog.
#include <QApplication>

#include <cstdlib>

#include "About.h"
#include "assets.h"
#include "command_line.h"
#include "Splash.h"
#include "Unit1.h"
#include "sound_player.h"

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
  vinelark::ReadCommandLine(argc, argv);
  PreferX11UnderWayland();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vinelark"));
  // The title goes on the main window itself: as the application's display
  // name X11 would append it to every other window's caption too.
  QApplication::setQuitOnLastWindowClosed(false);

  vinelark::SoundPlayer sound;
  vinelark::TForm1 form;
  form.setWindowTitle(QString::fromLatin1(vinelark::kApplicationTitle));
  form.setWindowIcon(vinelark::LoadIcon());
  // Closing the main window, by the menu or any other way, ends the program.
  form.SetCloseHandler([&sound] {
    sound.CloseSound();
    QCoreApplication::quit();
  });
  form.show();  // visible from the start, but off every screen until PLAY

  vinelark::TAboutForm about;
  vinelark::TSplashForm splash(form, about, sound);
  splash.show();
  const int status = app.exec();
  sound.CloseSound();
  return status;
}
