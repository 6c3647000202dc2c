// How the window's pictures are made ready to draw: a segment keyed out
// (its background made transparent) and every picture brought to the size
// the unit is shown at. The art tool uses the same rules before any
// picture exists.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace vinelark {

// The window pixels a place (in 1x pixels) covers at `zoom`: its edges
// scaled and rounded outward, so places that meet still meet.
QRect ZoomedRect(const QRect& place, double zoom);

// A segment ready to draw: every pixel equal to the bottom-left one becomes
// transparent, everything else stays as stored. Null stays null.
QImage KeyedOut(const QImage& picture);

// The same, then enlarged to `zoom`: pixel for pixel at whole zooms; at 1.5
// tripled and then halved, so the pixel art's edges soften by at most one
// pixel and the key colour, already gone, cannot bleed into them.
QImage KeyedOut(const QImage& picture, double zoom);

// A 3x picture at 1.5x: each pixel the mean of the two by two it covers.
// `odd` (x, y each 0 or 1) shifts the grid by one pixel for a place at odd
// 1x coordinates; the picture's edge pixels stand in for what lies beyond.
QImage HalfSize(const QImage& picture, QPoint odd = {});

}  // namespace vinelark
