// The photograph of the unit, painted.
#pragma once

#include <QImage>
#include <QString>
#include <map>

namespace vinelark::art {

struct FaceState {
  bool powerOn = false;
  bool gameB = false;
  bool startDown = true;  // the face itself shows start and jump pressed in
  bool jumpDown = true;
};

// Segment pictures by name; their shapes are printed very faintly on the
// screen, as the dark segments of a real LCD show.
using Sprites = std::map<QString, QImage>;

// The face at `scale` (1, 2 or 3) times its size, from the same drawing.
QImage PaintFace(const FaceState& state, const Sprites& sprites, int scale = 1);

}  // namespace vinelark::art
