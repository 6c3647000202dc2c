/*
 * Brings layout places and stored pictures to the size they are shown at. Enlarging keys the
 * picture at its stored size first, then repeats its pixels by a whole factor. Zoom 1.5 borrows
 * the factor 3 and passes the result through HalfSize.
 */
#include <cmath>

#include "picture_scaling.h"

namespace vinelark {

QRect ZoomedRect(const QRect& place, double zoom) {
  // The far edges come from left + width, since QRect::right() is one less. At 1.5, left 1 and
  // width 3 give 1 to 6; a neighbour starting at 4 begins at 6.
  const int left = int(std::floor(place.left() * zoom)), top = int(std::floor(place.top() * zoom));
  const int right = int(std::ceil((place.left() + place.width()) * zoom));
  const int bottom = int(std::ceil((place.top() + place.height()) * zoom));
  return QRect(left, top, right - left, bottom - top);
}

QImage HalfSize(const QImage& picture, QPoint odd) {
  if (picture.isNull()) return {};
  // Premultiplied, so a see-through pixel adds nothing but its share of
  // transparency; opaque pictures stay opaque.
  const bool opaque = !picture.hasAlphaChannel();
  const QImage in = picture.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  const int w = in.width(), h = in.height();
  const int ox = odd.x() ? 1 : 0, oy = odd.y() ? 1 : 0;
  // A block only partly covered still gets a pixel: w = 4 with ox = 1 gives (4 + 1 + 1) / 2 = 3
  // columns.
  QImage out((w + ox + 1) / 2, (h + oy + 1) / 2, in.format());
  auto clampX = [w](int x) { return x < 0 ? 0 : (x >= w ? w - 1 : x); };
  auto clampY = [h](int y) { return y < 0 ? 0 : (y >= h ? h - 1 : y); };
  for (int y = 0; y < out.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(in.constScanLine(clampY(2 * y - oy)));
    const auto* b = reinterpret_cast<const QRgb*>(in.constScanLine(clampY(2 * y - oy + 1)));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int x0 = clampX(2 * x - ox), x1 = clampX(2 * x - ox + 1);
      const QRgb p[4] = {a[x0], a[x1], b[x0], b[x1]};
      unsigned sum[4] = {0, 0, 0, 0};
      for (const QRgb c : p) {
        for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xffu;
      }
      QRgb mean = 0;
      // Adding 2 rounds to nearest: a sum of 5 gives 1, of 6 gives 2. The largest, 1020, gives
      // 255, so no channel spills into the next.
      for (int k = 0; k < 4; ++k) mean |= ((sum[k] + 2) / 4) << (8 * k);
      line[x] = mean;
    }
  }
  return out;
}

QImage KeyedOut(const QImage& picture, double zoom) {
  const QImage keyed = KeyedOut(picture);
  if (keyed.isNull() || zoom == 1.0) return keyed;
  // Pixel for pixel at whole zooms; 1.5 goes through 3, so every edge stays
  // within one softened pixel of the pixel art.
  const int whole = zoom == 1.5 ? 3 : int(zoom);
  // Zooms below 1 and fractions other than 1.5 give a null image: 2.5 becomes 2, which no longer
  // equals the zoom.
  if (whole < 1 || (whole != zoom && zoom != 1.5)) return {};
  QImage big(keyed.size() * whole, QImage::Format_ARGB32_Premultiplied);
  const QImage src = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < big.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(y / whole));
    auto* to = reinterpret_cast<QRgb*>(big.scanLine(y));
    for (int x = 0; x < big.width(); ++x) to[x] = from[x / whole];
  }
  return zoom == 1.5 ? HalfSize(big) : big;
}

}  // namespace vinelark
