// Pictures made from the face: the dialog's view, the banner, the icon, and
// the composed sheets.
#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <functional>
#include <map>

namespace vinelark::art {

// What the window would show: the face, then every shown element in
// stacking order, segments keyed out, buttons opaque. `picture` gives an
// element's current picture (null for one that draws nothing): buttons at
// the face's scale, segments as stored. Every picture here may be given at
// 1, 2 or 3 times its size; the result is at the face's.
QImage Compose(const QImage& face, const QSet<QString>& shown, const std::function<QImage(const QString&)>& picture);

QImage PaintPiccina(const QImage& face);
QImage PaintFoto(const QImage& litFace);
// The unit standing in a square of `size` pixels, transparent around it.
QImage PaintIcon(const QImage& face, int size);
// The same unit drawn plainly for the small sizes, where the picture scaled
// down is a blur: its silhouette, its screen and its red jump button, each
// on whole pixels.
QImage PaintSmallIcon(int size);

}  // namespace vinelark::art
