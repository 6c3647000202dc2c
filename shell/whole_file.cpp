#include "whole_file.h"

#include <sys/stat.h>

#include <QFile>
#include <QSaveFile>

#include <csignal>

namespace vinelark {

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason) {
  struct stat existing {};
  // Through links: a link to a device is a device.
  if (::stat(QFile::encodeName(path).constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    reason = S_ISDIR(existing.st_mode) ? QStringLiteral("it is a folder")
                                       : QStringLiteral("it is not a regular file, and only a file is replaced");
    return false;
  }
  std::signal(SIGXFSZ, SIG_IGN);  // a file past the user's size limit fails its write, no more
  QSaveFile file(path);
  // Unbuffered, each write's failure is seen at that write: a buffered one
  // can fail unseen and still be committed.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    reason = file.errorString();
    return false;
  }
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
    if (n <= 0) break;
    written += n;
  }
  if (written != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
    reason = file.errorString();
    return false;  // the temporary file goes with `file`
  }
  if (!file.commit()) {
    reason = file.errorString();
    return false;
  }
  return true;
}

}  // namespace vinelark
