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

QString FileNameTime(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd-HHmm")); }

QString WithSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive)) return path;
  return path + suffix;
}

}  // namespace vinelark
