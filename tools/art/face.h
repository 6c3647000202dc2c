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

QImage PaintFace(const FaceState& state, const Sprites& sprites);

}  // namespace vinelark::art
