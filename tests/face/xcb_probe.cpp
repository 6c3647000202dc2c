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
  vinelark::WallClock live;
  vinelark::PlayCore core(settings, random, sound, nullptr, live.Now());
  live.Drive(core);
  vinelark::TForm1 form(core.UserEngine(), [&live](const vinelark::Input& input) { return live.Send(input); });
  form.setWindowTitle(QStringLiteral("Vinelark probe"));
  form.show();
  form.move(argc > 2 ? std::atoi(argv[1]) : 100, argc > 2 ? std::atoi(argv[2]) : 100);
  return app.exec();
}
