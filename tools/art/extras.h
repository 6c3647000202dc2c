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
// element's current picture (null for one that draws nothing).
QImage Compose(const QImage& face, const QSet<QString>& shown,
               const std::function<QImage(const QString&)>& picture);

QImage PaintPiccina(const QImage& face);
QImage PaintFoto(const QImage& litFace);
// The unit standing in a square of `size` pixels, transparent around it.
QImage PaintIcon(const QImage& face, int size);

}  // namespace vinelark::art
