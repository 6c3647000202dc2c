#include "assets.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vinelark {
namespace {

bool IsZoom(double zoom) { return std::find(std::begin(kZooms), std::end(kZooms), zoom) != std::end(kZooms); }

// Where the face's pictures for a whole zoom are kept.
QString FaceFile(const QString& name, int zoom) {
  return zoom == 1 ? QStringLiteral(":/face/%1.jpg").arg(name)
                   : QStringLiteral(":/face@%1x/%2.jpg").arg(zoom).arg(name);
}

QString SegmentFile(const QString& name) { return QStringLiteral(":/segments/%1.bmp").arg(name); }

// Read as the format its name says: left to guess, Qt would load every
// image plugin it has (GIF, ICO...) to ask each whether it knows the file.
QImage Read(const QString& file) {
  const char* format = file.endsWith(QLatin1String(".bmp"))   ? "BMP"
                       : file.endsWith(QLatin1String(".png")) ? "PNG"
                                                              : "JPEG";
  QImageReader reader(file, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

struct Span {
  int left, right;  // pixels left..right-1 of one row
};

// One span per row, from "y0 y1 left right" bands.
std::vector<Span> ReadSpans(const QString& path) {
  std::vector<Span> spans;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return spans;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() != 4) continue;
    const int y0 = f[0].toInt(), y1 = f[1].toInt();
    if (y0 < 0 || y1 < y0 || y1 > 100000) continue;
    if (spans.size() < size_t(y1)) spans.resize(size_t(y1), Span{0, 0});
    for (int y = y0; y < y1; ++y) spans[size_t(y)] = {f[2].toInt(), f[3].toInt()};
  }
  return spans;
}

// The 3x silhouette at 1.5x: a pixel is inside when at least half of the
// two by two it covers is, as the halved face picture shows it.
std::vector<Span> HalveSpans(const std::vector<Span>& big) {
  std::vector<Span> out;
  for (size_t y = 0; 2 * y < big.size(); ++y) {
    const Span a = big[2 * y], b = 2 * y + 1 < big.size() ? big[2 * y + 1] : a;
    const int sumLeft = a.left + b.left, sumRight = a.right + b.right;
    // Pixel x holds 4x + 4 - sumLeft covered pixels at the left edge and
    // sumRight - 4x at the right one; inside from two on.
    const int left = int(std::ceil((sumLeft - 2) / 4.0));
    const int right = int(std::floor((sumRight - 2) / 4.0)) + 1;
    out.push_back({left, std::max(left, right)});
  }
  return out;
}

QRegion RegionOf(const std::vector<Span>& spans) {
  QRegion region;
  size_t start = 0;
  for (size_t y = 1; y <= spans.size(); ++y) {
    if (y < spans.size() && spans[y].left == spans[start].left && spans[y].right == spans[start].right) continue;
    const Span s = spans[start];
    if (s.right > s.left) region += QRect(s.left, int(start), s.right - s.left, int(y - start));
    start = y;
  }
  return region;
}

}  // namespace

QImage LoadPicture(const QString& name) {
  // Face and button pictures are photographs (JPEG); segments are bitmaps.
  for (const QString& file : {FaceFile(name, 1), SegmentFile(name)}) {
    if (QFile::exists(file)) return Read(file);
  }
  return {};
}

QIcon LoadIcon(bool everySize) {
  QIcon icon;
  for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) {
    if (!everySize && file.fileName() != QLatin1String("vinelark-64.png")) continue;
    // Added as pictures: a file added to an icon is read by a guessing
    // reader (see Read).
    icon.addPixmap(QPixmap::fromImage(Read(file.filePath())));
  }
  return icon;
}

QImage LoadPictureAt(const QString& name, double zoom, QPoint shownAt) {
  if (!IsZoom(zoom)) return {};
  if (QFile::exists(SegmentFile(name))) return KeyedOut(Read(SegmentFile(name)), zoom);
  if (zoom != 1.5) {
    const QString file = FaceFile(name, int(zoom));
    return QFile::exists(file) ? Read(file) : QImage();
  }
  const QString file = FaceFile(name, 3);
  if (!QFile::exists(file)) return {};
  return HalfSize(Read(file), QPoint(shownAt.x() & 1, shownAt.y() & 1));
}

QImage LoadPictureFor(const QString& name, double devicePixelRatio) {
  const int scale = devicePixelRatio <= 1.0 ? 1 : devicePixelRatio <= 2.0 ? 2 : 3;
  QImage picture = LoadPictureAt(name, scale);
  picture.setDevicePixelRatio(scale);
  return picture;
}

QRegion LoadOutline(double zoom) {
  if (!IsZoom(zoom)) return {};
  if (zoom == 1.5) return RegionOf(HalveSpans(ReadSpans(QStringLiteral(":/outline@3x.txt"))));
  if (zoom == 1.0) return RegionOf(ReadSpans(QStringLiteral(":/outline.txt")));
  return RegionOf(ReadSpans(QStringLiteral(":/outline@%1x.txt").arg(int(zoom))));
}

}  // namespace vinelark
