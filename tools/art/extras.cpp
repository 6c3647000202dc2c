#include "extras.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>

#include "layout.h"
#include "paint.h"
#include "picture_scaling.h"
#include "silhouette.h"

namespace vinelark::art {
namespace {

// How many times its size a face picture is drawn at.
int ScaleOfFace(const QImage& face) { return std::max(1, face.width() / kFaceWidth); }

// The face with everything outside the silhouette see-through; drawn, it
// covers the face's own units whatever its scale.
QImage CutOut(const QImage& face) {
  const int scale = ScaleOfFace(face);
  QImage out(face.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setClipRegion(SilhouetteRegion(scale));
  p.drawImage(0, 0, face);
  p.end();
  out.setDevicePixelRatio(scale);
  return out;
}

}  // namespace

QImage Compose(const QImage& face, const QSet<QString>& shown, const std::function<QImage(const QString&)>& picture) {
  const int scale = ScaleOfFace(face);
  QImage out = face.convertToFormat(QImage::Format_RGB32);
  QPainter p(&out);
  for (const ElementPlace& e : AllElements()) {
    const QString name = QString::fromLatin1(e.name);
    if (name == QLatin1String("Im_Base") || !shown.contains(name)) continue;
    const QImage pic = picture(name);
    if (pic.isNull()) continue;
    const bool button = name.startsWith(QLatin1String("Puls_"));
    p.drawImage(e.x * scale, e.y * scale, button ? pic : KeyedOut(pic, scale));
  }
  return out;
}

PlayMoment MomentOfPlay() {
  PlayMoment m;
  m.shown << "Im_Man0502"
          << "Im_Rubber0804"
          << "Im_Rubber1003"
          << "Im_Rubber0201"
          << "Im_Rubber0205"
          << "Im_Monkey6"
          << "Im_Woman1"
          << "Im_Woman2"
          << "Im_BonusN5"
          << "Im_Life1"
          << "Im_Life2"
          << "Im_Bonus1"
          << "Im_Bonus2"
          << "Im_Bonus3";
  const int score[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    const QString pos = QStringLiteral("Im_NumPos%1").arg(i + 2);
    m.shown << pos;
    m.digits[pos] = score[i];
  }
  return m;
}

QImage PaintPiccina(const QImage& face) {
  const int scale = ScaleOfFace(face);
  const QTransform toPixels = QTransform::fromScale(scale, scale);
  QImage out(QSize(191, 159) * scale, QImage::Format_RGB32);
  QPainter p(&out);
  p.setTransform(toPixels);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A dim studio backdrop that melts into the dialog's black, a spotlight
  // behind the unit and the edge of the table top.
  p.fillRect(out.rect(), VGrad(0, 159,
                               {{0.0, QColor(8, 8, 10)},
                                {0.72, QColor(22, 22, 26)},
                                {0.73, QColor(44, 44, 50)},
                                {1.0, QColor(10, 10, 12)}}));
  QRadialGradient spot(QPointF(112, 70), 100);
  spot.setColorAt(0.0, QColor(120, 122, 132, 150));
  spot.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(out.rect(), spot);
  // Turned a little to the right: the right edge recedes, the left side shows.
  const QPolygonF src({QPointF(0, 0), QPointF(516, 0), QPointF(516, 579), QPointF(0, 579)});
  const QPolygonF dst({QPointF(66, 5), QPointF(166, 14), QPointF(166, 144), QPointF(66, 153)});
  QTransform t;
  QTransform::quadToQuad(src, dst, t);
  const QImage cut = CutOut(face);
  QPainterPath floor;
  floor.addEllipse(QPointF(104, 150), 62, 6);
  SoftShadow(p, floor, QPointF(0, 0), 5, 160);
  // The side wall: the silhouette pushed back to the left, step by step,
  // darker the further back.
  for (int i = 16; i >= 1; --i) {
    QImage side = cut.copy();
    {
      QPainter q(&side);
      q.setCompositionMode(QPainter::CompositionMode_SourceIn);
      const int v = 34 - i;
      q.fillRect(side.rect(), QColor(v, v, v + 3));
    }
    p.setTransform(t * QTransform::fromTranslate(-i * 0.75, -i * 0.22) * toPixels);
    p.drawImage(0, 0, side);
  }
  p.setTransform(t * toPixels);
  p.drawImage(0, 0, cut);
  p.end();
  Grain(out, out.rect(), 1.5, 9);
  return out;
}

QImage PaintFoto(const QImage& litFace) {
  const int scale = ScaleOfFace(litFace);
  QImage out(QSize(252, 84) * scale, QImage::Format_RGB32);
  QPainter p(&out);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(out.rect(),
             VGrad(0, 84, {{0.0, QColor(14, 30, 58)}, {0.6, QColor(16, 46, 62)}, {1.0, QColor(12, 42, 30)}}));
  // The lit screen of the unit, framed, at the left.
  const ElementPlace* s = FindElement("Im_ScreenTop");
  const QRect screen(s->x, s->y, s->w, s->h);
  const QRectF frame(8, 6, 84, 72);
  QPainterPath bezel;
  bezel.addRoundedRect(frame.adjusted(-3, -3, 3, 3), 5, 5);
  SoftShadow(p, bezel, QPointF(1, 2), 3, 200);
  p.fillPath(bezel, VGrad(frame.top(), frame.bottom(), {{0.0, QColor(200, 200, 206)}, {1.0, QColor(90, 92, 98)}}));
  p.drawImage(frame, litFace, QRectF(Scaled(screen, scale)));
  // Title and maker, in the panel's colours.
  QFont f = ArtFont(QStringLiteral("Liberation Sans"), 34, QFont::Black, true);
  QPainterPath title;
  title.addText(0, 0, f, QStringLiteral("Vinelark"));
  title.translate(QPointF(172, 34) - title.boundingRect().center());
  SoftShadow(p, title, QPointF(2, 2), 2, 220);
  p.strokePath(title, QPen(QColor(120, 20, 16), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QRectF tb = title.boundingRect();
  p.fillPath(title, VGrad(tb.top(), tb.bottom(),
                          {{0.0, QColor(255, 248, 170)}, {0.5, QColor(255, 214, 40)}, {1.0, QColor(236, 130, 20)}}));
  const QColor colours[] = {QColor(206, 40, 30), QColor(236, 128, 24), QColor(240, 200, 40)};
  for (int i = 0; i < 3; ++i) p.fillRect(QRectF(102, 58 + i * 3.5, 142, 2.2), colours[i]);
  p.setFont(ArtFont(QStringLiteral("Liberation Sans"), 10, QFont::Bold));
  p.setPen(QColor(220, 222, 228));
  p.drawText(QRectF(100, 67, 146, 14), Qt::AlignCenter, QStringLiteral("ORTIX  ·  TABLETOP"));
  p.end();
  Grain(out, out.rect(), 1.5, 13);
  return out;
}

QImage PaintIcon(const QImage& face, int size) {
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double scale = double(size) / kFaceHeight;
  const double w = kFaceWidth * scale;
  p.drawImage(QRectF((size - w) / 2, 0, w, size), CutOut(face));
  return out;
}

QImage PaintSmallIcon(int size) {
  QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  // The face's units onto the square: its full height, centred across.
  const double scale = double(size) / kFaceHeight;
  const double left = (size - kFaceWidth * scale) / 2;
  const auto place = [&](double x, double y) { return QPointF(left + x * scale, y * scale); };
  const auto box = [&](const QRectF& r) { return QRectF(place(r.left(), r.top()), r.size() * scale); };

  // The body: dark, lighter at the top, with a light rim so it stands out
  // on a dark panel too.
  const QPainterPath body = QTransform(scale, 0, 0, scale, left, 0).map(SilhouettePath());
  p.fillPath(body, VGrad(0, size, {{0.0, QColor(70, 72, 78)}, {0.5, QColor(40, 41, 45)}, {1.0, QColor(24, 24, 27)}}));
  p.strokePath(body, QPen(QColor(150, 152, 160), 1.0));

  // The screen: a light bezel round the lit LCD, a few girders across it.
  const ElementPlace* s = FindElement("Im_ScreenTop");
  const QRectF screen = box(QRectF(s->x, s->y, s->w, s->h));
  const QRectF bezel = screen.adjusted(-1.5, -1.5, 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 202, 210));
  p.drawRoundedRect(bezel, 1.5, 1.5);
  p.fillRect(screen, VGrad(screen.top(), screen.bottom(), {{0.0, QColor(40, 92, 112)}, {1.0, QColor(22, 58, 74)}}));
  const int girders = size >= 64 ? 4 : 3;
  for (int i = 1; i <= girders; ++i) {
    const double y = screen.top() + screen.height() * i / (girders + 1);
    const double tilt = (i % 2 == 0 ? 1 : -1) * screen.height() * 0.04;
    p.setPen(QPen(QColor(214, 160, 84), size >= 64 ? 1.4 : 1.1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(screen.left() + screen.width() * 0.12, y - tilt), QPointF(screen.right(), y + tilt));
  }

  // The jump button, bigger than to scale so it still shows: red with a
  // highlight, on a dark ring.
  const ElementPlace* j = FindElement("Puls_Jump");
  const QPointF centre = place(j->x + j->w / 2.0, j->y + j->h / 2.0);
  const double r = size / 12.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(12, 12, 14));
  p.drawEllipse(centre, r + 1.0, r * 0.75 + 1.0);
  QRadialGradient red(centre - QPointF(r * 0.3, r * 0.3), r * 1.3);
  red.setColorAt(0.0, QColor(255, 120, 100));
  red.setColorAt(0.5, QColor(224, 30, 24));
  red.setColorAt(1.0, QColor(140, 10, 8));
  p.setBrush(red);
  p.drawEllipse(centre, r, r * 0.75);
  p.end();
  return out.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace vinelark::art
