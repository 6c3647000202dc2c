// Saves a slot for ever, through the door, alternating two states of the
// given size: "A..." and "B...". Says "saving" on standard output before
// each save, for the test that kills it then.
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "file_door.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QString path = QString::fromLocal8Bit(argv[1]);
  const qsizetype size = std::atoll(argv[2]);
  const QByteArray states[2] = {QByteArray(size, 'A'), QByteArray(size, 'B')};
  for (int i = 0;; i ^= 1) {
    if (::write(STDOUT_FILENO, "saving\n", 7) != 7) return 1;
    QString reason;
    if (!vinelark::WriteWholeFile(path, states[i], reason)) {
      std::fprintf(stderr, "%s\n", qPrintable(reason));
      return 1;
    }
  }
}
