// The pictures and the outline of the unit, built into the program.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include "picture_scaling.h"
// kZooms, the sizes the unit is shown at: face pictures are stored at 1, 2
// and 3; 1.5 is made from the 3x ones.
#include "settings_choices.h"

namespace vinelark {

// The stored picture of a component: a face or button picture ("Im_Base",
// "Puls_On", ...) or a segment ("Im_Man0805", "Im_Rubber1201", "Im_Num3").
// Elements that only borrow another's picture (the other rubber cells,
// Im_Bonus4, Im_Life2/3, the digit positions) have none: a null image.
QImage LoadPicture(const QString& name);

// The program's icon, with a picture for every size it is drawn at, or
// only the 64-pixel one (the window's first icon, before the dialog).
QIcon LoadIcon(bool everySize = true);

// What `name` looks like in the window at `zoom`, decoded only now: a face,
// button or dialog picture at that size, or a segment keyed out and
// enlarged from its pixel map. At 1.5 a face picture covers exactly the
// pixels of ZoomedRect(its place), the place starting at `shownAt` (1x
// window pixels); a segment covers ZoomedRect of its size at the origin.
// Null for a name without a picture or a zoom not in kZooms.
QImage LoadPictureAt(const QString& name, double zoom, QPoint shownAt = {});

// A dialog's picture for a screen of `devicePixelRatio`: the stored 1x, 2x
// or 3x one, the least that is at least as fine as the screen, marked with
// its ratio so it covers the same place at any density.
QImage LoadPictureFor(const QString& name, double devicePixelRatio);

// The unit's silhouette in window pixels at `zoom`, one rectangle per band
// of rows; it follows the edge painted on the face at that size.
QRegion LoadOutline(double zoom = 1.0);

}  // namespace vinelark
