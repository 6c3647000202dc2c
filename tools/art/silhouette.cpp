#include "silhouette.h"

#include <cmath>
#include <map>
#include <utility>

#include "layout.h"

namespace vinelark::art {
namespace {

struct Key {
  int y;
  int x;
};

// Corners of the cabinet as seen from the front: the housing with its
// rounded top, the control deck spreading out, the lip, the cut-off base.
constexpr Key kLeft[] = {{0, 98},   {1, 88},   {3, 82},   {5, 79},   {10, 74}, {26, 68}, {274, 68},
                         {397, 56}, {489, 12}, {504, 6},  {506, 4},  {516, 2}, {521, 2}, {562, 23},
                         {566, 27}, {567, 41}, {569, 46}, {576, 48}, {578, 52}};
constexpr Key kRight[] = {{0, 432},   {3, 441},   {6, 446},   {11, 451},  {22, 455},  {173, 455},
                          {350, 471}, {401, 474}, {505, 513}, {508, 517}, {521, 517}, {523, 513},
                          {562, 494}, {565, 491}, {566, 480}, {569, 471}, {576, 469}, {578, 465}};

template <size_t N>
double EdgeAt(const Key (&keys)[N], double y) {
  for (size_t i = 1; i < N; ++i) {
    if (y <= keys[i].y) {
      const Key a = keys[i - 1], b = keys[i];
      return a.x + (y - a.y) / double(b.y - a.y) * (b.x - a.x);
    }
  }
  return keys[N - 1].x;
}

}  // namespace

const std::vector<Span>& SilhouetteSpans(int scale) {
  // Each scale samples the edges at its own row centres, so a larger
  // picture gets a finer edge rather than the 1x steps made bigger.
  static std::map<int, std::vector<Span>> cache;
  auto [it, fresh] = cache.try_emplace(scale);
  if (fresh) {
    for (int y = 0; y < kFaceHeight * scale; ++y) {
      const double at = (y + 0.5) / scale - 0.5;
      it->second.push_back({int(std::lround(scale * EdgeAt(kLeft, at))), int(std::lround(scale * EdgeAt(kRight, at)))});
    }
  }
  return it->second;
}

QRegion SilhouetteRegion(int scale) {
  QRegion r;
  const auto& spans = SilhouetteSpans(scale);
  for (int y = 0; y < int(spans.size()); ++y) r += QRect(spans[y].left, y, spans[y].right - spans[y].left, 1);
  return r;
}

QPainterPath SilhouettePath() {
  // Sampled on pixel-row centres, so the path crosses each row where the
  // span does.
  QPolygonF poly;
  for (int y = 0; y < kFaceHeight; ++y) poly << QPointF(EdgeAt(kRight, y), y + 0.5);
  for (int y = kFaceHeight - 1; y >= 0; --y) poly << QPointF(EdgeAt(kLeft, y), y + 0.5);
  QPainterPath p;
  p.addPolygon(poly);
  p.closeSubpath();
  return p;
}

QString OutlineText(int scale) {
  QString text;
  const auto& spans = SilhouetteSpans(scale);
  int start = 0;
  for (int y = 1; y <= int(spans.size()); ++y) {
    if (y == int(spans.size()) || spans[y].left != spans[start].left || spans[y].right != spans[start].right) {
      text += QStringLiteral("%1 %2 %3 %4\n").arg(start).arg(y).arg(spans[start].left).arg(spans[start].right);
      start = y;
    }
  }
  return text;
}

}  // namespace vinelark::art
