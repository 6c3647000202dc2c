// The program's entry point.
#include <QApplication>
#include <QScreen>

#include "Unit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationDisplayName(QStringLiteral("Vinelark (Ortix, Tabletop) Simulator"));
  vinelark::TForm1 form;
  form.show();
  const QRect screen = form.screen()->geometry();
  form.move((screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2);
  return app.exec();
}
