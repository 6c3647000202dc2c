// The unit's outline: the one definition both the face's white surround and
// assets/outline.txt come from.
#pragma once

#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <vector>

namespace vinelark::art {

struct Span {
  int left, right;  // pixels left..right-1 of one row
};

// One span per pixel row of the face drawn `scale` times its size, rows
// 0..579 * scale - 1, in that picture's pixels.
const std::vector<Span>& SilhouetteSpans(int scale = 1);

// Every covered pixel at `scale`, as a region.
QRegion SilhouetteRegion(int scale = 1);

// The same edge as a smooth closed path, for shading that follows it.
QPainterPath SilhouettePath();

// Bands of consecutive rows sharing one span: "y0 y1 left right" lines.
QString OutlineText(int scale = 1);

}  // namespace vinelark::art
