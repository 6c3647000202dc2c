// The pictures and the outline of the unit, built into the program.
#pragma once

#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QString>

namespace vinelark {

// The stored picture of a component: a face or button picture ("Im_Base",
// "Puls_On", ...) or a segment ("Im_Man0805", "Im_Rubber1201", "Im_Num3").
// Elements that only borrow another's picture (the other rubber cells,
// Im_Bonus4, Im_Life2/3, the digit positions) have none: a null image.
QImage LoadPicture(const QString& name);

// The program's icon, with a picture for every size it is drawn at.
QIcon LoadIcon();

// The unit's silhouette in window pixels, one rectangle per band of rows.
QRegion LoadOutline();

// A segment ready to draw: every pixel equal to the bottom-left one becomes
// transparent, everything else stays as stored. Null stays null.
QImage KeyedOut(const QImage& picture);

}  // namespace vinelark
