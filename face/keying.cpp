/*
 * Makes each pixel matching the bottom left corner's colour fully transparent, comparing without
 * alpha; the source is left unchanged and a null picture stays null.
 */
#include "picture_scaling.h"

namespace vinelark {

QImage KeyedOut(const QImage& picture) {
  if (picture.isNull()) return {};
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xff000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if ((line[x] | 0xff000000u) == key) line[x] = 0;
    }
  }
  return out;
}

}  // namespace vinelark
