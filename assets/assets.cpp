#include "assets.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace vinelark {

QImage LoadPicture(const QString& name) {
  // Face and button pictures are photographs (JPEG); segments are bitmaps.
  for (const QString& path : {QStringLiteral(":/face/%1.jpg"), QStringLiteral(":/segments/%1.bmp")}) {
    const QString file = path.arg(name);
    if (QFile::exists(file)) return QImage(file);
  }
  return {};
}

QIcon LoadIcon() {
  QIcon icon;
  for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) icon.addFile(file.filePath());
  return icon;
}

QRegion LoadOutline() {
  QFile file(QStringLiteral(":/outline.txt"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QRegion region;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() != 4) continue;
    const int y0 = f[0].toInt(), y1 = f[1].toInt(), left = f[2].toInt(), right = f[3].toInt();
    region += QRect(left, y0, right - left, y1 - y0);
  }
  return region;
}

}  // namespace vinelark
