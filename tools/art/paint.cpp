/*
 * Paints soft, shaded shapes with QPainter and QImage. SoftShadow and InnerBevel take the same
 * path: ScaleOf reads how finely the painter draws, Layer makes a transparent picture at that
 * scale, the shape is filled on it in units, Blur softens it, and the layer is drawn back at the
 * top-left of its box. Blur runs BoxPass over one colour channel at a time. Grain instead changes
 * an image's own pixels in place, by amounts taken from Noise.
 */
#include "paint.h"

#include <QDir>
#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vinelark::art {

// Unsigned arithmetic wraps, so negative coordinates hash as well as positive ones. The low 16
// bits give the result: 0 becomes -1 and 65535 becomes 1.
double Noise(int x, int y, int salt) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffff) / 32767.5 - 1.0;
}

namespace {

// Slides a window of 2 * r + 1 pixels along each line, so the cost per pixel does not grow with r.
// Past the ends the edge pixel repeats: with r = 1 the first sum is pixel 0 twice plus pixel 1.
// Results go to a second buffer because the window must later subtract the old values.
void BoxPass(std::vector<int>& buf, int w, int h, int r, bool horizontal) {
  std::vector<int> out(buf.size());
  const int n = horizontal ? w : h, lines = horizontal ? h : w;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> int& { return horizontal ? buf[size_t(l * w + i)] : buf[size_t(i * w + l)]; };
    auto put = [&](int i) -> int& { return horizontal ? out[size_t(l * w + i)] : out[size_t(i * w + l)]; };
    long sum = 0;
    for (int i = -r; i <= r; ++i) sum += at(std::clamp(i, 0, n - 1));
    for (int i = 0; i < n; ++i) {
      put(i) = int(sum / (2 * r + 1));
      sum += at(std::min(i + r + 1, n - 1)) - at(std::max(i - r, 0));
    }
  }
  buf.swap(out);
}

}  // namespace

void Blur(QImage& img, int radius) {
  if (radius <= 0) return;
  const double scale = img.devicePixelRatio();
  // Premultiplied channels can be averaged one by one without transparent pixels bleeding their
  // colour into the edges.
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = img.width(), h = img.height();
  // Three box passes; on a larger picture the boxes grow so the blur keeps
  // its spread in the picture's own units (the variance scales with the
  // square of the size).
  const int base = std::max(1, radius / 2);
  // A box of radius r has a variance proportional to r * (r + 1), and variances add up over
  // passes. Radius 2 at scale 2 gives base 1 and 8 per pass; the running totals 8, 16 and 24 are
  // best met by radii 2, 3 and 2, each pass making up for the rounding before it.
  const double perPass = scale * scale * base * (base + 1);
  int radii[3];
  double want = 0, have = 0;
  for (int& r : radii) {
    want += perPass;
    r = base;
    for (int c = 1; c <= 4 * base * int(scale); ++c) {
      if (std::abs(have + c * (c + 1) - want) < std::abs(have + r * (r + 1) - want)) r = c;
    }
    have += r * (r + 1);
  }
  for (int c = 0; c < 4; ++c) {
    std::vector<int> buf(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
      for (int x = 0; x < w; ++x) buf[size_t(y * w + x)] = int((line[x] >> (8 * c)) & 0xff);
    }
    for (const int r : radii) {
      BoxPass(buf, w, h, r, true);
      BoxPass(buf, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) {
        line[x] = (line[x] & ~(0xffu << (8 * c))) | (uint32_t(buf[size_t(y * w + x)]) << (8 * c));
      }
    }
  }
}

int ScaleOf(const QPainter& p) {
  const QTransform t = p.deviceTransform();
  // The length of the transformed x unit, so rotating the painter does not change the scale.
  return std::max(1, int(std::lround(std::hypot(t.m11(), t.m12()))));
}

QImage Layer(const QSize& size, int scale) {
  QImage layer(size * scale, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(scale);
  layer.fill(Qt::transparent);
  return layer;
}

QRect Scaled(const QRect& r, int scale) { return QRect(r.topLeft() * scale, r.size() * scale); }

void SoftShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int radius, int alpha, QColor colour) {
  // The margin leaves room for the blur to fade out: at 1x a radius of 4 means three boxes of
  // radius 2, which reach 6 pixels of the 12 added.
  const QRect box = shape.boundingRect().translated(offset).toAlignedRect().adjusted(-3 * radius, -3 * radius,
                                                                                     3 * radius, 3 * radius);
  QImage layer = Layer(box.size(), ScaleOf(p));
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    q.translate(-box.topLeft() + offset);
    colour.setAlpha(alpha);
    q.fillPath(shape, colour);
  }
  Blur(layer, radius);
  p.drawImage(box.topLeft(), layer);
}

void InnerBevel(QPainter& p, const QPainterPath& shape, int width, QColor light, QColor dark) {
  const QRect box = shape.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
  auto edge = [&](QPointF shift, QColor c) {
    // Shape minus a shifted copy of itself is a rim on one side; blurred and
    // clipped to the shape it becomes a rounded bevel.
    QImage layer = Layer(box.size(), ScaleOf(p));
    {
      QPainter q(&layer);
      q.setRenderHint(QPainter::Antialiasing);
      q.translate(-box.topLeft());
      // A shift of (width, width) leaves the rim at the top and left, the opposite shift the rim
      // at the bottom and right.
      q.fillPath(shape.subtracted(shape.translated(shift)), c);
    }
    Blur(layer, std::max(1, width / 2));
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    q.translate(-box.topLeft());
    q.fillPath(shape, Qt::black);
    q.end();
    p.drawImage(box.topLeft(), layer);
  };
  edge(QPointF(width, width), light);
  edge(QPointF(-width, -width), dark);
}

void Grain(QImage& img, const QRect& area, double strength, int salt) {
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      // One offset serves all three colour channels, so grain shifts brightness; strength 6 moves
      // a level by at most 6 either way.
      const int d = int(std::lround(Noise(x, y, salt) * strength));
      const QRgb c = line[x];
      line[x] = qRgba(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                      std::clamp(qBlue(c) + d, 0, 255), qAlpha(c));
    }
  }
}

QBrush VGrad(double y0, double y1, std::initializer_list<std::pair<double, QColor>> stops) {
  QLinearGradient g(0, y0, 0, y1);
  for (const auto& [at, c] : stops) g.setColorAt(at, c);
  return g;
}

QBrush HGrad(double x0, double x1, std::initializer_list<std::pair<double, QColor>> stops) {
  QLinearGradient g(x0, 0, x1, 0);
  for (const auto& [at, c] : stops) g.setColorAt(at, c);
  return g;
}

void LoadFonts() {
  const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation"));
  for (const QString& f : dir.entryList({QStringLiteral("*.ttf")})) QFontDatabase::addApplicationFont(dir.filePath(f));
}

QFont ArtFont(const QString& family, double pixelSize, int weight, bool italic) {
  QFont f(family);
  // Qt takes whole pixel sizes only, so 12.6 becomes 13.
  f.setPixelSize(int(std::lround(pixelSize)));
  f.setWeight(QFont::Weight(weight));
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

}  // namespace vinelark::art
