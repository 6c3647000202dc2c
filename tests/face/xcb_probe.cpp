// The main window alone on a real X server, placed at a known spot, for
// the tests and measurements that need a real window system.
#include <QApplication>

#include <cstdlib>

#include "window_rig.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vinelark::ScriptSettings settings;
  vinelark::SeededRandom random(1);
  vinelark::SilentSound sound;
  vinelark::Engine engine(settings, random, sound);
  vinelark::LiveGame live(engine);
  vinelark::TForm1 form(live);
  form.setWindowTitle(QStringLiteral("Vinelark probe"));
  form.show();
  form.move(argc > 2 ? std::atoi(argv[1]) : 100, argc > 2 ? std::atoi(argv[2]) : 100);
  return app.exec();
}
