#include "user_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vinelark {

QString UserFilesFolder() {
  // Qt names a documents folder that may not exist (~/Documents); a file
  // dialog given a missing folder opens in the current one instead.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

WallTime WallTimeOf(const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute()};
}

QString FileNameTime(const QDateTime& when) { return QString::fromStdString(FileNameStamp(WallTimeOf(when))); }

QString WithSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive)) return path;
  return path + suffix;
}

}  // namespace vinelark
