// The main window alone on a real X server, placed at a known spot, for
// the tests and measurements that need a real window system.
#include <QApplication>

#include <cstdlib>

#include "Unit1.h"
#include "headless.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vinelark::MemorySettings settings;
  vinelark::TForm1 form(&settings);
  form.setWindowTitle(QStringLiteral("Vinelark probe"));
  form.show();
  form.move(argc > 2 ? std::atoi(argv[1]) : 100, argc > 2 ? std::atoi(argv[2]) : 100);
  return app.exec();
}
