#include "silhouette.h"

#include <cmath>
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
constexpr Key kLeft[] = {{0, 98},   {1, 88},   {3, 82},   {5, 79},   {10, 74},  {26, 68},  {274, 68},
                         {397, 56}, {489, 12}, {504, 6},  {506, 4},  {516, 2},  {521, 2},  {562, 23},
                         {566, 27}, {567, 41}, {569, 46}, {576, 48}, {578, 52}};
constexpr Key kRight[] = {{0, 432},   {3, 441},   {6, 446},   {11, 451},  {22, 455},  {173, 455},
                          {350, 471}, {401, 474}, {505, 513}, {508, 517}, {521, 517}, {523, 513},
                          {562, 494}, {565, 491}, {566, 480}, {569, 471}, {576, 469}, {578, 465}};

template <size_t N>
int EdgeAt(const Key (&keys)[N], int y) {
  for (size_t i = 1; i < N; ++i) {
    if (y <= keys[i].y) {
      const Key a = keys[i - 1], b = keys[i];
      const double t = double(y - a.y) / double(b.y - a.y);
      return int(std::lround(a.x + t * (b.x - a.x)));
    }
  }
  return keys[N - 1].x;
}

template <size_t N>
double EdgeAtF(const Key (&keys)[N], double y) {
  for (size_t i = 1; i < N; ++i) {
    if (y <= keys[i].y) {
      const Key a = keys[i - 1], b = keys[i];
      return a.x + (y - a.y) / double(b.y - a.y) * (b.x - a.x);
    }
  }
  return keys[N - 1].x;
}

}  // namespace

const std::vector<Span>& SilhouetteSpans() {
  static const std::vector<Span> spans = [] {
    std::vector<Span> s;
    for (int y = 0; y < kFaceHeight; ++y) {
      s.push_back({EdgeAt(kLeft, y), EdgeAt(kRight, y)});
    }
    return s;
  }();
  return spans;
}

QRegion SilhouetteRegion() {
  QRegion r;
  const auto& spans = SilhouetteSpans();
  for (int y = 0; y < int(spans.size()); ++y) r += QRect(spans[y].left, y, spans[y].right - spans[y].left, 1);
  return r;
}

QPainterPath SilhouettePath() {
  // Sampled on pixel-row centres, so the path crosses each row where the
  // span does.
  QPolygonF poly;
  for (int y = 0; y < kFaceHeight; ++y) poly << QPointF(EdgeAtF(kRight, y), y + 0.5);
  for (int y = kFaceHeight - 1; y >= 0; --y) poly << QPointF(EdgeAtF(kLeft, y), y + 0.5);
  QPainterPath p;
  p.addPolygon(poly);
  p.closeSubpath();
  return p;
}

QString OutlineText() {
  QString text;
  const auto& spans = SilhouetteSpans();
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
