/*
 * Paints the front of a tabletop LCD game as one picture, in face units that a whole-number scale
 * turns into pixels. PaintFace drives the rest in a fixed order: the cabinet, the screen with its
 * jungle backdrop, the plates and controls, then dust, grain and the white surround. Each step
 * paints over the ones before, so the order decides what hides what. The screen and the switches
 * take their places from the layout table through Place, while most decoration uses literal face
 * coordinates. The state passed in moves the switches and buttons, and the sprites leave faint
 * ghosts on the LCD.
 */
#include "face.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "layout.h"
#include "paint.h"
#include "picture_scaling.h"
#include "silhouette.h"

namespace vinelark::art {
namespace {

// A name missing from the layout gives an empty rectangle at 0, 0, so its part is drawn at the top
// left corner instead of failing. On the QRect returned, bottom() is y + height - 1, which is why
// callers add 1 to reach the edge below a cell.
QRect Place(const QString& name) {
  const ElementPlace* e = FindElement(name.toStdString());
  return e ? QRect(e->x, e->y, e->w, e->h) : QRect();
}

// Where the housing meets the control deck, and the deck's front lip.
constexpr int kSeamY = 380;
constexpr int kLipY = 503;
// PaintBody fills four bands that meet at these three lines and at the bottom of the face. Each
// line ends one gradient and starts the next, so moving it reshapes both neighbours.
constexpr int kPlinthY = 522;

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");

// ---------------------------------------------------------------- cabinet

void PaintBody(QImage& img, int scale) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The region already counts in scaled pixels. Set after p.scale it would be enlarged a second
  // time.
  p.setClipRegion(SilhouetteRegion(scale));
  p.scale(scale, scale);

  // Housing front: glossy black plastic, a little lighter at the top where
  // the room light falls on it.
  p.fillRect(QRect(0, 0, kFaceWidth, kSeamY), VGrad(0, kSeamY,
                                                    {{0.0, QColor(58, 58, 64)},
                                                     {0.05, QColor(34, 34, 38)},
                                                     {0.5, QColor(24, 24, 27)},
                                                     {1.0, QColor(19, 19, 21)}}));
  // Deck: the top surface tilts toward the light, brighter near the front.
  p.fillRect(QRect(0, kSeamY, kFaceWidth, kLipY - kSeamY),
             VGrad(kSeamY, kLipY, {{0.0, QColor(14, 14, 15)}, {0.12, QColor(28, 28, 31)}, {1.0, QColor(44, 44, 49)}}));
  // Lip: a rounded edge catching a bright line, then the front face.
  p.fillRect(QRect(0, kLipY, kFaceWidth, kPlinthY - kLipY), VGrad(kLipY, kPlinthY,
                                                                  {{0.0, QColor(92, 92, 100)},
                                                                   {0.18, QColor(52, 52, 58)},
                                                                   {0.6, QColor(24, 24, 26)},
                                                                   {1.0, QColor(12, 12, 13)}}));
  p.fillRect(
      QRect(0, kPlinthY, kFaceWidth, kFaceHeight - kPlinthY),
      VGrad(kPlinthY, kFaceHeight, {{0.0, QColor(10, 10, 11)}, {0.3, QColor(21, 21, 23)}, {1.0, QColor(14, 14, 15)}}));

  // The housing's lower edge shades the deck just behind it.
  p.fillRect(QRect(0, kSeamY, kFaceWidth, 14),
             VGrad(kSeamY, kSeamY + 14, {{0.0, QColor(0, 0, 0, 170)}, {1.0, QColor(0, 0, 0, 0)}}));
  // The housing's bottom edge: a thin highlight where its front turns under.
  p.fillRect(QRect(0, kSeamY - 3, kFaceWidth, 3),
             VGrad(kSeamY - 3, kSeamY, {{0.0, QColor(70, 70, 78, 160)}, {1.0, QColor(0, 0, 0, 200)}}));

  // A broad soft reflection of a window across the upper housing.
  QPainterPath sheen;
  // A slanted strip, 130 wide at the top and 50 at the seam. Its gradient runs from x 40 to 190
  // and peaks midway, at 115, with an alpha of 12 in 255, or about 5 percent.
  sheen.moveTo(60, 0);
  sheen.lineTo(190, 0);
  sheen.lineTo(90, 380);
  sheen.lineTo(40, 380);
  sheen.closeSubpath();
  p.fillPath(
      sheen,
      HGrad(40, 190,
            {{0.0, QColor(255, 255, 255, 0)}, {0.5, QColor(255, 255, 255, 12)}, {1.0, QColor(255, 255, 255, 0)}}));
  QPainterPath sheen2;
  // A second, narrower strip leaning the other way and fainter still, with its peak alpha of 8 at
  // x 435.
  sheen2.moveTo(400, 0);
  sheen2.lineTo(430, 0);
  sheen2.lineTo(470, 380);
  sheen2.lineTo(430, 380);
  sheen2.closeSubpath();
  p.fillPath(
      sheen2,
      HGrad(400, 470,
            {{0.0, QColor(255, 255, 255, 0)}, {0.5, QColor(255, 255, 255, 8)}, {1.0, QColor(255, 255, 255, 0)}}));
  // The studio light falls off away from the upper left.
  QRadialGradient falloff(QPointF(150, 110), 330);
  // Beyond its radius a radial gradient goes on with its last colour, here fully see-through, so
  // filling the whole housing leaves the far parts as they were. The fill stops 3 units above the
  // seam to spare the highlight drawn there.
  falloff.setColorAt(0.0, QColor(255, 255, 255, 14));
  falloff.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillRect(QRect(0, 0, kFaceWidth, kSeamY - 3), falloff);
  // The ceiling light mirrored in the sloping deck.
  p.fillRect(QRect(0, 440, kFaceWidth, kLipY - 440), [&] {
    // The lambda is called on the spot, because fillRect needs a finished brush and the stops can
    // only be added step by step. The band is brightest at 0.6 of the way from 440 to the lip at
    // 503, near y 478.
    QLinearGradient band(0, 440, 0, kLipY);
    band.setColorAt(0.0, QColor(255, 255, 255, 0));
    band.setColorAt(0.6, QColor(255, 255, 255, 14));
    band.setColorAt(1.0, QColor(255, 255, 255, 0));
    return QBrush(band);
  }());
  // The rows are written straight into the image memory next, so the painter has to be finished
  // first.
  p.end();

  // Rounded sides: a rim of light a few pixels inside each edge and a dark
  // line on the edge itself, worked row by row along the silhouette.
  // Distances are in face units, so the rim keeps its width at any scale.
  const auto& spans = SilhouetteSpans(scale);
  // There is one span for each pixel row of the scaled picture. `right` is exclusive and is held
  // to the picture's width so that no write runs past the row; a row whose span is empty is left
  // alone.
  for (int row = 0; row < kFaceHeight * scale; ++row) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
    const int l = spans[size_t(row)].left, r = std::min(spans[size_t(row)].right, kFaceWidth * scale);
    // The middle of the pixel row in face units, shifted so that scale 1 gives the row number
    // itself. At scale 2, rows 20 and 21 become 9.75 and 10.25, either side of row 10.
    const double y = (row + 0.5) / scale - 0.5;
    // A soft band of light centred 4 units from the top, adding up to 40. By y 14 the curve has
    // fallen to almost nothing, so the cut-off there leaves no step.
    const double topGlow = y < 14 ? std::exp(-std::pow((y - 4.0) / 3.0, 2)) * 40 : 0.0;
    for (int x = l; x < r; ++x) {
      // Distances from the pixel's centre to the two edges. The rim peaks 4 units in, at 26 on the
      // left and 15 on the right, so the light seems to come from the left; a wide falloff adds up
      // to 6 more at the left edge.
      const double dl = (x - l + 0.5) / scale, dr = (r - x - 0.5) / scale;
      double add = std::exp(-std::pow((dl - 4.0) / 2.2, 2)) * 26 + std::exp(-std::pow((dr - 4.0) / 2.2, 2)) * 15 +
                   std::exp(-dl / 14.0) * 6 + topGlow;
      // Darkens the outermost 1.2 units. At 0.5 units from the left edge, low on the cabinet, the
      // rim gives about 2 and the falloff about 6, so with -14 the pixel ends some 6 levels
      // darker.
      if (dl < 1.2 || dr < 1.2) add -= 14;
      const QRgb c = line[x];
      auto ch = [&](int v) { return std::clamp(int(std::lround(v + add)), 0, 255); };
      // Brightened pixels get 2 more in blue, a slightly cool light, while darkened ones keep
      // their hue. The clamp in `ch` stops a channel from wrapping round at 0 or 255.
      line[x] = qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c) + (add > 0 ? 2 : 0)));
    }
  }
}

void Speaker(QPainter& p) {
  // Grille holes on the right of the screen.
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 7; ++col) {
      const double x = 392 + col * 8 + (row % 2) * 4, y = 104 + row * 8;
      // Odd rows are shifted by 4, half the spacing, and drop their last hole so that they nest
      // between the even ones: even rows run from x 392 to 440, odd rows from 396 to 436.
      if (col == 6 && row % 2) continue;
      QPainterPath hole;
      hole.addEllipse(QPointF(x, y), 2.1, 2.1);
      // The light disc goes down first and 0.8 lower, so that the dark hole on top leaves just a
      // thin crescent of it showing.
      p.fillPath(hole.translated(0, 0.8), QColor(80, 80, 88, 120));  // lit lower rim
      p.fillPath(hole, QColor(4, 4, 5));
    }
  }
}

void Stripes(QPainter& p) {
  // The printed decal stripes down the left of the screen.
  const QColor colours[] = {QColor(206, 40, 30), QColor(236, 128, 24), QColor(240, 200, 40)};
  for (int i = 0; i < 3; ++i) {
    QPainterPath s;
    // The stripes start at x 94, 102 and 110, each 5 wide with a gap of 3. The second fill lays a
    // light left side and a dark right side over the flat colour, so that they look raised.
    const double x = 94 + i * 8;
    s.addRoundedRect(QRectF(x, 60, 5, 176), 2, 2);
    p.fillPath(s, colours[i]);
    p.fillPath(s,
               HGrad(x, x + 5,
                     {{0.0, QColor(255, 255, 255, 60)}, {0.4, QColor(255, 255, 255, 0)}, {1.0, QColor(0, 0, 0, 60)}}));
  }
  p.setFont(ArtFont(kSans, 8, QFont::Bold));
  p.setPen(QColor(200, 200, 205));
  p.save();
  // Moving before turning makes 90, 232 the pivot. After the quarter turn the text reads upward
  // from that point, just left of the first stripe.
  p.translate(90, 232);
  p.rotate(-90);
  p.drawText(QPointF(0, 0), QStringLiteral("COLOUR LCD"));
  p.restore();
}

// ---------------------------------------------------------------- screen

// A girder's top edge: the straight line the rubber cells of the row sit on.
struct Line {
  double a, b;  // y = a + b x
  double At(double x) const { return a + b * x; }
};

// Fits a straight line by least squares through the points under the centres of the row's rubber
// cells, so small steps in the layout even out into one slope. Row 5 starts at column 6 and has 4
// points; the other rows have 7. A cell missing from the layout would enter as the point 0, 0 and
// pull the line away.
Line GirderTop(int row) {
  std::vector<std::pair<double, double>> pts;
  for (int c = (row == 5 ? 6 : 0); c <= 12; c += 2) {
    // The name is built from two digits of column and two of row: column 4 in row 2 is
    // Im_Rubber0402.
    const QRect r = Place(QStringLiteral("Im_Rubber%1%2").arg(c, 2, 10, QChar('0')).arg(row, 2, 10, QChar('0')));
    // y + height is the edge just under the cell, where the girder's top should be; bottom() would
    // be one unit higher.
    pts.push_back({r.x() + r.width() / 2.0, double(r.y() + r.height())});
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (auto [x, y] : pts) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double n = double(pts.size());
  // The usual slope formula. The points (0, 10), (2, 12) and (4, 14) give (3 * 80 - 6 * 36) / (3 *
  // 20 - 6 * 6) = 1, and the intercept below becomes (36 - 6) / 3 = 10. The points need at least
  // two different x values, or the divisor is 0.
  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return {(sy - b * sx) / n, b};
}

// The middle of the man's cell at this column and row. Ladders and stubs are placed by it, so that
// they stand where the man is shown climbing.
double ColumnX(int col, int row) {
  const QRect r = Place(QStringLiteral("Im_Man%1%2").arg(col, 2, 10, QChar('0')).arg(row, 2, 10, QChar('0')));
  return r.x() + r.width() / 2.0;
}

// The ladders and the branch end also use this to reach the underside of a girder, so a change
// here keeps them joined.
constexpr double kGirderThick = 5;

// The beam follows the slope of `top` but its ends are cut upright, since both edges are taken at
// the same x0 and x1. The detail lines call At as well, which keeps them parallel to the edge.
void Girder(QPainter& p, const Line& top, double x0, double x1) {
  QPainterPath beam;
  beam.moveTo(x0, top.At(x0));
  beam.lineTo(x1, top.At(x1));
  beam.lineTo(x1, top.At(x1) + kGirderThick);
  beam.lineTo(x0, top.At(x0) + kGirderThick);
  beam.closeSubpath();
  SoftShadow(p, beam, QPointF(0, 2.5), 3, 150);
  p.fillPath(beam, QColor(112, 78, 48));
  // Lit top, dark underside, and the joints of the planks.
  p.setPen(QPen(QColor(176, 132, 84), 1.2));
  p.drawLine(QPointF(x0, top.At(x0) + 0.6), QPointF(x1, top.At(x1) + 0.6));
  p.setPen(QPen(QColor(52, 34, 20), 1.0));
  p.drawLine(QPointF(x0, top.At(x0) + kGirderThick - 0.5), QPointF(x1, top.At(x1) + kGirderThick - 0.5));
  p.setPen(QPen(QColor(84, 56, 34), 0.8));
  p.drawLine(QPointF(x0, top.At(x0) + 2.8), QPointF(x1, top.At(x1) + 2.8));
  p.setPen(QPen(QColor(40, 26, 14), 1.0));
  // Joints start 19 units in and pegs 6 units in, both repeating every 26, so a peg lies 13 units
  // from the joint beside it. The joints stop 4 units before the end so that none falls on the
  // beam's edge.
  for (double x = x0 + 19; x < x1 - 4; x += 26) p.drawLine(QPointF(x, top.At(x) + 1), QPointF(x, top.At(x) + 4.5));
  // Rivet-like pegs at the joints.
  for (double x = x0 + 6; x < x1; x += 26) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 160, 110));
    p.drawEllipse(QPointF(x, top.At(x) + 2.4), 0.9, 0.9);
  }
}

// y grows downward, so `top` must be the smaller number. Rungs start 3 units above the bottom and
// repeat every 4 while they stay more than 1 below the top; a stub 11 units tall gets two of them.
void Ladder(QPainter& p, double cx, double bottom, double top) {
  const double half = 5;
  QPainterPath rails;
  rails.addRect(QRectF(cx - half - 1, top, 2, bottom - top));
  rails.addRect(QRectF(cx + half - 1, top, 2, bottom - top));
  QPainterPath rungs;
  for (double y = bottom - 3; y > top + 1; y -= 4) rungs.addRect(QRectF(cx - half, y, 2 * half, 1.3));
  // One outline for rails and rungs together casts a single shadow; separate shadows would darken
  // where the parts cross.
  QPainterPath all = rails.united(rungs);
  SoftShadow(p, all, QPointF(1.5, 1.5), 2, 140);
  p.fillPath(rungs, QColor(118, 92, 58));
  p.fillPath(rails, HGrad(cx - half - 1, cx + half + 1, {{0.0, QColor(150, 118, 76)}, {1.0, QColor(120, 92, 58)}}));
}

// The leaf is drawn along the x axis from its stem at the origin, then turned about `at` by
// degrees, clockwise on screen. A curve reaches half as far as its control point, so a leaf 10
// long is 3.2 wide.
void Leaf(QPainter& p, QPointF at, double len, double angle, QColor c) {
  p.save();
  p.translate(at);
  p.rotate(angle);
  QPainterPath leaf;
  leaf.moveTo(0, 0);
  leaf.quadTo(len * 0.5, -len * 0.32, len, 0);
  leaf.quadTo(len * 0.5, len * 0.32, 0, 0);
  p.fillPath(leaf, c);
  p.setPen(QPen(c.lighter(135), 0.5));
  p.drawLine(QPointF(1, 0), QPointF(len * 0.9, 0));
  p.restore();
}

// Scatters leaves over a flattened disc, taking Noise as a value from -1 to 1. The same salt and
// count are meant to describe one clump, and a different salt gives each clump its own
// arrangement.
void Foliage(QPainter& p, QPointF centre, double radius, int count, int salt, QColor base) {
  for (int i = 0; i < count; ++i) {
    const double a = Noise(i, 1, salt) * 180, d = (Noise(i, 2, salt) * 0.5 + 0.5) * radius;
    // 57.3 turns degrees into radians. The vertical part is squeezed to 0.7, so the clump is wider
    // than it is tall.
    const QPointF at = centre + QPointF(std::cos(a / 57.3) * d, std::sin(a / 57.3) * d * 0.7);
    // Runs from 0.8 to 1.15 times the base colour. The base should stay below about 0.87 in each
    // channel, so that the brightest leaves do not go past 1.
    const double shade = 0.8 + 0.35 * (Noise(i, 3, salt) * 0.5 + 0.5);
    Leaf(p, at, 7 + 5 * (Noise(i, 4, salt) * 0.5 + 0.5), Noise(i, 5, salt) * 180,
         QColor::fromRgbF(float(base.redF() * shade), float(base.greenF() * shade), float(base.blueF() * shade)));
  }
}

// Works in three stages: the frame goes straight onto the picture, the LCD is built on a layer of
// its own, and the layer is then placed and shaded at its edges. The separate layer lets the LCD
// have its own grain without touching the bezel.
void PaintScreen(QImage& img, const Sprites& sprites, int scale) {
  const QRect screen = Place(QStringLiteral("Im_ScreenTop"));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);

  // Bezel: a moulded frame, a chrome line, and the screen sunk into it.
  QPainterPath bezel;
  bezel.addRoundedRect(QRectF(screen.adjusted(-16, -15, 16, 16)), 12, 12);
  SoftShadow(p, bezel, QPointF(0, 3), 6, 200);
  p.fillPath(bezel, VGrad(screen.top() - 15, screen.bottom() + 16,
                          {{0.0, QColor(70, 70, 76)}, {0.5, QColor(44, 44, 48)}, {1.0, QColor(30, 30, 33)}}));
  InnerBevel(p, bezel, 3, QColor(150, 150, 160, 160), QColor(0, 0, 0, 160));
  QPainterPath chrome;
  chrome.addRoundedRect(QRectF(screen.adjusted(-7, -7, 7, 7)), 6, 6);
  p.fillPath(chrome, VGrad(screen.top() - 7, screen.bottom() + 7,
                           {{0.0, QColor(200, 200, 206)},
                            {0.45, QColor(120, 122, 128)},
                            {0.55, QColor(90, 92, 98)},
                            {1.0, QColor(170, 172, 178)}}));
  QPainterPath well;
  well.addRoundedRect(QRectF(screen.adjusted(-5, -5, 5, 5)), 4, 4);
  p.fillPath(well, QColor(8, 8, 10));
  // Qt allows one painter at a time on an image, so this one ends before p2 opens on the same
  // picture.
  p.end();

  // The LCD's printed backdrop: a night jungle.
  QImage lcd = Layer(screen.size(), scale);
  {
    QPainter q(&lcd);
    q.setRenderHint(QPainter::Antialiasing);
    // Shifts the layer so that everything below can use face coordinates, the same ones the layout
    // gives. The braces end this painter before Grain changes the layer's pixels.
    q.translate(-screen.topLeft());
    q.fillRect(screen, VGrad(screen.top(), screen.bottom(),
                             {{0.0, QColor(14, 30, 58)},
                              {0.45, QColor(16, 46, 62)},
                              {0.8, QColor(14, 50, 48)},
                              {1.0, QColor(12, 42, 30)}}));
    // Stars and a pale moon glow, kept dim so the segments stand out.
    for (int i = 0; i < 40; ++i) {
      // Noise is moved from -1..1 to 0..1 and spread over the full width, but over just the top 70
      // units of the height, so the stars stay in the sky.
      const double x = screen.left() + (Noise(i, 7, 3) * 0.5 + 0.5) * screen.width();
      const double y = screen.top() + (Noise(i, 8, 3) * 0.5 + 0.5) * 70;
      q.setPen(Qt::NoPen);
      q.setBrush(QColor(150, 170, 200, 60 + int(50 * (Noise(i, 9, 3) * 0.5 + 0.5))));
      q.drawEllipse(QPointF(x, y), 0.6, 0.6);
    }
    QRadialGradient moon(QPointF(300, 40), 70);
    moon.setColorAt(0.0, QColor(120, 150, 180, 60));
    moon.setColorAt(1.0, QColor(120, 150, 180, 0));
    q.fillRect(screen, moon);
    // Distant jungle: layered dark silhouettes of fronds.
    for (int layer = 0; layer < 2; ++layer) {
      // The nearer layer is darker and painted second. Each plant is a fan of five leaves from
      // -150 to -30 degrees, all pointing upward.
      const QColor c = layer == 0 ? QColor(18, 54, 52) : QColor(14, 44, 36);
      for (int i = 0; i < 18; ++i) {
        const double x = screen.left() + i * 13 + Noise(i, layer, 11) * 5;
        const double y = screen.bottom() - 10 - layer * 4 - (Noise(i, layer, 12) * 0.5 + 0.5) * 26;
        // Adding 30 puts the stems around the bottom edge of the screen, where the ground strip
        // painted next covers the lowest part.
        for (int k = 0; k < 5; ++k)
          Leaf(q, QPointF(x, y + 30), 18 + 6 * Noise(i, k, 13), -150 + k * 30 + Noise(i, k, 14) * 10, c);
      }
    }
    // bottom() is the last row inside the screen, so a strip 7 high that starts 6 above it ends
    // exactly on that row.
    q.fillRect(QRect(screen.left(), screen.bottom() - 6, screen.width(), 7), QColor(12, 34, 22));
    // Palms at the right edge.
    Foliage(q, QPointF(screen.right() - 6, screen.top() + 150), 16, 14, 21, QColor(22, 66, 46));

    // The tree: trunk up the left, canopy at the top left.
    QPainterPath trunk;
    // One below bottom() is the true lower edge, so the trunk leaves no gap above the frame.
    trunk.moveTo(146, screen.bottom() + 1);
    trunk.cubicTo(150, 200, 146, 150, 150, 96);
    trunk.lineTo(164, 92);
    trunk.cubicTo(162, 150, 168, 200, 176, screen.bottom() + 1);
    trunk.closeSubpath();
    q.fillPath(trunk,
               HGrad(146, 176, {{0.0, QColor(44, 30, 22)}, {0.35, QColor(86, 60, 38)}, {1.0, QColor(38, 26, 18)}}));
    q.setPen(QPen(QColor(30, 20, 12), 0.9));
    for (int i = 0; i < 26; ++i) {
      const double y = 100 + i * 5.2 + Noise(i, 1, 31) * 2;
      const double x = 152 + Noise(i, 2, 31) * 4;
      q.drawLine(QPointF(x, y), QPointF(x + 5, y + 1.5 + Noise(i, 3, 31)));
    }
    // The branch the captive stands on, reaching to the top girder.
    const Line top5 = GirderTop(5);
    // The first row under the captive's cell, so her feet meet the branch.
    const double branchY = Place(QStringLiteral("Im_Woman1")).bottom() + 1.0;
    QPainterPath branch;
    branch.moveTo(158, branchY - 4);
    // The branch ends at x 240 while the top girder starts at 238. The girder is painted later and
    // covers the joint, and the same slope at 240 makes the two heights agree.
    branch.cubicTo(180, branchY - 1, 200, branchY - 0.5, 240, top5.At(240) - 0.2);
    branch.lineTo(240, top5.At(240) + kGirderThick);
    branch.cubicTo(200, branchY + 5, 180, branchY + 6, 160, branchY + 4);
    branch.closeSubpath();
    SoftShadow(q, branch, QPointF(0, 2), 3, 140);
    q.fillPath(branch, VGrad(branchY - 3, branchY + 6, {{0.0, QColor(120, 86, 52)}, {1.0, QColor(54, 36, 22)}}));
    // Canopy: a dark mass of leaves behind, lighter ones in front.
    Foliage(q, QPointF(166, 64), 36, 70, 43, QColor(16, 54, 38));
    // Each clump is painted over the one before, so this lighter, smaller one has to follow the
    // dark mass and leaves a dark fringe around itself.
    Foliage(q, QPointF(170, 70), 28, 46, 41, QColor(26, 78, 50));
    Foliage(q, QPointF(150, 96), 12, 14, 42, QColor(20, 64, 44));
    // The bough the monkey stands on at the top, above the captive.
    const double boughY = Place(QStringLiteral("Im_Monkey5")).bottom() + 1.0;
    // The bough tapers from 5 units thick at the trunk to 2 at its tip, rising slightly, with its
    // height taken from the monkey's own cell.
    QPainterPath bough;
    bough.moveTo(146, boughY - 1);
    bough.cubicTo(160, boughY - 2, 176, boughY - 3.5, 188, boughY - 4.5);
    bough.lineTo(188, boughY - 2.5);
    bough.cubicTo(176, boughY + 1, 160, boughY + 3, 146, boughY + 4);
    bough.closeSubpath();
    SoftShadow(q, bough, QPointF(0, 2), 2, 150);
    q.fillPath(bough, VGrad(boughY - 4, boughY + 4, {{0.0, QColor(124, 90, 56)}, {1.0, QColor(56, 38, 24)}}));
    // The vine the monkey climbs, hanging from the canopy beside the trunk.
    auto vineX = [](double y) { return 174 + 5.5 * std::sin((y - 80) / 9.0) + (y - 80) * 0.03; };
    // vineX gives the vine's x for a height: a sway of 5.5 units to each side that repeats about
    // every 57 units, with a slight drift to the right. Steps of one unit are short enough for the
    // line to look curved.
    QPainterPath vine;
    vine.moveTo(vineX(80), 80);
    for (double y = 81; y <= 238; y += 1) vine.lineTo(vineX(y), y);
    q.setBrush(Qt::NoBrush);
    // Three strokes build the vine: a wide dark one shifted down and right as its shadow, the
    // green body, and a thin light line shifted up and left.
    q.setPen(QPen(QColor(6, 20, 14, 160), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    q.drawPath(vine.translated(1.2, 1.2));  // its shadow on the bark and the night
    q.setPen(QPen(QColor(30, 76, 36), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    q.drawPath(vine);
    q.setPen(QPen(QColor(72, 124, 60), 0.7));
    q.drawPath(vine.translated(-0.7, -0.3));
    for (int i = 0; i < 14; ++i) {
      const double y = 88 + i * 10.5 + Noise(i, 1, 33) * 2;
      // Starting from vineX again keeps each leaf attached to the vine. Odd ones turn to about 210
      // degrees and even ones to about -30, so they point up and outward on alternate sides.
      Leaf(q, QPointF(vineX(y), y), 5.5 + Noise(i, 2, 33), (i % 2 ? 210 : -30) + Noise(i, 3, 33) * 15,
           QColor(34, 90, 42));
    }

    // Girders, one under each row's man cells, and their ladders.
    Line tops[6];
    // Indexed by the row number itself, so tops[0] stays unset and must not be read. A ladder
    // looks at row + 1, which makes 4 the highest row it may start from.
    for (int r = 1; r <= 5; ++r) tops[r] = GirderTop(r);
    // Full ladders run from one girder up to the next; stubs stand on theirs.
    auto ladder = [&](int col, int row) {
      // The man's column shifts a little between rows, so the ladder stands midway between his
      // places at its foot and at its top. It reaches from just inside the lower girder to the
      // underside of the upper one.
      const double x = (ColumnX(col, row) + ColumnX(col, row + 1)) / 2;
      Ladder(q, x, tops[row].At(x) + 0.5, tops[row + 1].At(x) + kGirderThick);
    };
    auto stub = [&](int col, int row) {
      const double x = ColumnX(col, row), bottom = tops[row].At(x) + 0.5;
      Ladder(q, x, bottom, bottom - 11);
    };
    // Full ladders change sides from row to row: column 2 from rows 1 and 3, column 10 from rows 2
    // and 4. This makes the way up a zigzag.
    ladder(2, 1);
    ladder(2, 3);
    ladder(10, 2);
    ladder(10, 4);
    for (int r : {1, 3, 5}) stub(8, r);
    for (int r : {2, 4}) stub(4, r);
    // Painted after the ladders, so that the girders cover the half unit by which ladders and
    // stubs reach into them.
    for (int r = 1; r <= 4; ++r) Girder(q, tops[r], 201, 347);
    // The top girder starts further right, at 238, because the captive's branch takes over from
    // there.
    Girder(q, tops[5], 238, 347);

    // Faint shapes of the dark segments, as on a real LCD; enlarged pixel
    // for pixel, as the window enlarges the lit ones.
    for (const ElementPlace& e : AllElements()) {
      const auto it = sprites.find(QString::fromLatin1(e.name));
      // Elements without a sprite leave no ghost and are passed over.
      if (it == sprites.end()) continue;
      QImage ghost = KeyedOut(it->second);
      QPainter g(&ghost);
      // SourceIn keeps the picture's own transparency and replaces its colour. Opaque parts become
      // black at an alpha of 34, about 13 percent, and keyed-out parts stay clear.
      g.setCompositionMode(QPainter::CompositionMode_SourceIn);
      g.fillRect(ghost.rect(), QColor(0, 0, 0, 34));
      // The ghost is drawn by another painter on the next line, so this one has to be finished
      // with it.
      g.end();
      q.drawImage(e.x, e.y, ghost);
    }

    // Glass: a soft reflection from the top left, darker corners.
    QLinearGradient glare(screen.topLeft(), screen.topLeft() + QPointF(140, 120));
    // From alpha 34 the glare fades to 8 at 0.45 and drops to 0 at 0.46. That near jump makes the
    // sharp diagonal edge of a reflection in glass; beyond it nothing is added.
    glare.setColorAt(0.0, QColor(255, 255, 255, 34));
    glare.setColorAt(0.45, QColor(255, 255, 255, 8));
    glare.setColorAt(0.46, QColor(255, 255, 255, 0));
    q.fillRect(screen, glare);
    QRadialGradient vignette(QRectF(screen).center(), screen.width() * 0.75);
    // The radius is 0.75 of the screen's width, and the shade starts at 0.6 of that, so everything
    // within 0.45 of a width from the centre stays clear.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 90));
    q.fillRect(screen, vignette);
  }
  // Applied after the glass and over the whole layer, before it is placed, so the bezel on the
  // main picture is not touched.
  Grain(lcd, lcd.rect(), 2.0, 5);
  QPainter p2(&img);
  p2.scale(scale, scale);
  p2.drawImage(screen.topLeft(), lcd);
  // Inner shadow where the bezel overhangs the screen.
  p2.setRenderHint(QPainter::Antialiasing);
  QPainterPath edge;
  edge.addRect(QRectF(screen.adjusted(-5, -5, 5, 5)));
  QPainterPath inner;
  inner.addRect(QRectF(screen));
  // The shape is a ring 5 units wide lying outside the screen. With the clip on the screen the
  // ring itself is cut away and just its blurred shadow falls on the glass. The clip is set after
  // scaling and so is in face units.
  p2.setClipRect(screen);
  SoftShadow(p2, edge.subtracted(inner), QPointF(1, 2), 3, 200);
}

// ---------------------------------------------------------------- plates

void LogoPlate(QPainter& p) {
  const QRectF plate(208, 255, 84, 21);
  QPainterPath shape;
  shape.addRoundedRect(plate, 10.5, 10.5);
  SoftShadow(p, shape, QPointF(0, 2), 3, 200);
  p.fillPath(shape, VGrad(plate.top(), plate.bottom(),
                          {{0.0, QColor(236, 236, 240)},
                           {0.45, QColor(170, 172, 178)},
                           {0.52, QColor(120, 122, 128)},
                           {1.0, QColor(198, 200, 206)}}));
  InnerBevel(p, shape, 2, QColor(255, 255, 255, 200), QColor(40, 40, 44, 160));
  p.setFont(ArtFont(kSerif, 17, QFont::Bold, true));
  QPainterPath text;
  text.addText(0, 0, p.font(), QStringLiteral("Ortix"));
  const QRectF tb = text.boundingRect();
  // addText places letters by their baseline, so the path is centred by its measured box instead.
  // This keeps the word in the middle of the plate whatever the font's margins are.
  text.translate(plate.center() - tb.center());
  p.fillPath(text.translated(0, 0.8), QColor(255, 255, 255, 170));  // embossed: lit lower edge
  p.fillPath(text, QColor(26, 28, 56));
}

// A palm tree in silhouette: a bent trunk and drooping fronds.
void Palm(QPainter& p, QPointF foot, QPointF crown, QColor ink) {
  QPainterPath trunk;
  // The control point lies 8 units to the side away from the crown's lean, which bows the trunk.
  // The trunk narrows from 7 units at the foot to 2.4 at the crown.
  const QPointF bend((foot.x() + crown.x()) / 2 + (crown.x() > foot.x() ? -8 : 8), (foot.y() + crown.y()) / 2);
  trunk.moveTo(foot + QPointF(-3.5, 0));
  trunk.quadTo(bend + QPointF(-2.5, 0), crown + QPointF(-1.2, 0));
  trunk.lineTo(crown + QPointF(1.2, 0));
  trunk.quadTo(bend + QPointF(2.5, 0), foot + QPointF(3.5, 0));
  trunk.closeSubpath();
  p.fillPath(trunk, ink);
  for (int i = 0; i < 7; ++i) {
    // Seven fronds from -170 to 10 degrees, in steps of 30; 57.2958 turns degrees into radians.
    const double a = (-170 + i * 30) / 57.2958;
    // The 12 added to the tip and the 4 taken from the middle make each frond rise first and then
    // droop. For the fourth one, at -80 degrees, the middle is about 14 above the crown and the
    // tip 2 below it.
    const QPointF tip = crown + QPointF(std::cos(a) * 26, std::sin(a) * 10 + 12);
    const QPointF mid = crown + QPointF(std::cos(a) * 14, std::sin(a) * 10 - 4);
    QPainterPath frond;
    frond.moveTo(crown);
    frond.quadTo(mid + QPointF(0, -3), tip);
    frond.quadTo(mid + QPointF(0, 3), crown);
    p.fillPath(frond, ink);
  }
}

// A monkey hanging by one arm from `hand`, tail curled.
void MonkeySilhouette(QPainter& p, QPointF hand, QColor ink) {
  p.save();
  // All the coordinates below are measured from the gripping hand, so moving `hand` moves the
  // whole figure.
  p.translate(hand);
  QPainterPath body;
  body.addEllipse(QPointF(2, 15), 5.5, 7.5);
  body.addEllipse(QPointF(-2, 5.5), 4.6, 4.2);  // head
  body.addEllipse(QPointF(-6.5, 4.5), 1.8, 1.8);
  body.addEllipse(QPointF(2.4, 3.5), 1.8, 1.8);
  p.fillPath(body, ink);
  p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(4, 10), QPointF(1, 0));                                        // arm up to the vine
  p.drawPolyline(QPolygonF({QPointF(-2, 12), QPointF(-9, 15), QPointF(-11, 11)}));  // other arm
  p.drawPolyline(QPolygonF({QPointF(0, 20), QPointF(-3, 27), QPointF(-1, 30)}));
  p.drawPolyline(QPolygonF({QPointF(5, 20), QPointF(8, 27), QPointF(11, 28)}));
  QPainterPath tail;
  tail.moveTo(6, 19);
  tail.cubicTo(16, 22, 16, 10, 11, 11);
  p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(tail);
  p.restore();
}

void TitlePanel(QPainter& p) {
  const QRectF panel(100, 284, 326, 80);
  QPainterPath shape;
  shape.addRoundedRect(panel, 7, 7);
  SoftShadow(p, shape, QPointF(0, 2), 3, 160);
  p.save();
  // The clip lets the artwork run past the panel: palm feet lie 2 units below it and leaf stems 5.
  // It replaces the caller's clip until the matching restore.
  p.setClipPath(shape);
  // Printed artwork: dusk over the jungle.
  p.fillRect(panel, VGrad(panel.top(), panel.bottom(),
                          {{0.0, QColor(54, 30, 92)},
                           {0.45, QColor(176, 64, 58)},
                           {0.75, QColor(240, 146, 48)},
                           {1.0, QColor(252, 212, 96)}}));
  QRadialGradient sun(QPointF(350, 352), 40);
  sun.setColorAt(0.0, QColor(255, 244, 190, 240));
  sun.setColorAt(0.35, QColor(255, 220, 120, 200));
  sun.setColorAt(1.0, QColor(255, 200, 100, 0));
  p.fillRect(panel, sun);
  // Palms against the sky, a vine from the top with a monkey swinging on
  // it, and a beam with a ladder where the climber starts.
  const QColor ink(34, 16, 28);
  Palm(p, QPointF(panel.left() + 22, panel.bottom() + 2), QPointF(panel.left() + 40, panel.top() + 22), ink);
  // Mirrors the first palm, leaning inward too, so the pair frames the title.
  Palm(p, QPointF(panel.right() - 16, panel.bottom() + 2), QPointF(panel.right() - 36, panel.top() + 16), ink);
  QPainterPath vine;
  vine.moveTo(panel.right() - 60, panel.top());
  vine.cubicTo(panel.right() - 66, panel.top() + 16, panel.right() - 52, panel.top() + 22, panel.right() - 58,
               panel.top() + 34);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(vine);
  // The hand is put exactly where the vine's curve ends; change both together or the monkey comes
  // loose.
  MonkeySilhouette(p, QPointF(panel.right() - 58, panel.top() + 34), ink);
  p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(panel.left() + 48, panel.bottom() - 12), QPointF(panel.left() + 96, panel.bottom() - 16));
  p.setPen(QPen(ink, 1.3));
  const double lx = panel.left() + 60;
  p.drawLine(QPointF(lx, panel.bottom() - 14), QPointF(lx, panel.bottom() - 40));
  p.drawLine(QPointF(lx + 7, panel.bottom() - 15), QPointF(lx + 7, panel.bottom() - 40));
  // Rungs every 4 units join the two rails, which stand 7 apart.
  for (double y = panel.bottom() - 18; y > panel.bottom() - 40; y -= 4) p.drawLine(QPointF(lx, y), QPointF(lx + 7, y));
  for (int i = 0; i < 22; ++i) {
    const double x = panel.left() + i * 15 + Noise(i, 1, 51) * 4;
    for (int k = 0; k < 5; ++k) Leaf(p, QPointF(x, panel.bottom() + 5), 14 + 5 * Noise(i, k, 52), -150 + k * 30, ink);
  }

  // The title, in fat letters with an outline and a drop shadow.
  QFont f = ArtFont(kSans, 41, QFont::Black, true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  QPainterPath title;
  title.addText(0, 0, f, QStringLiteral("Vinelark"));
  const QRectF tb = title.boundingRect();
  title.translate(QPointF(panel.center().x() + 2, panel.center().y() - 2) - tb.center());
  SoftShadow(p, title, QPointF(2, 3), 3, 200, QColor(30, 6, 20));
  QPen outline(QColor(120, 20, 16), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Half of the 5-unit stroke falls inside the letters. Filling them afterwards hides that half
  // and leaves an outline of 2.5 units.
  p.strokePath(title, outline);
  p.fillPath(title, VGrad(tb.top(), tb.bottom(),
                          {{0.0, QColor(255, 248, 170)}, {0.5, QColor(255, 214, 40)}, {1.0, QColor(236, 130, 20)}}));
  p.strokePath(title, QPen(QColor(255, 255, 230, 140), 0.6));
  p.restore();
  // Varnish: a glossy band and a thin bright rim.
  p.save();
  // The varnish is clipped on its own, after the artwork's state has been restored. The rim
  // strokes come after this clip is lifted, because half of their width lies outside the shape and
  // would be cut off.
  p.setClipPath(shape);
  p.fillRect(QRectF(panel.left(), panel.top(), panel.width(), panel.height() * 0.42),
             VGrad(panel.top(), panel.top() + panel.height() * 0.42,
                   {{0.0, QColor(255, 255, 255, 70)}, {1.0, QColor(255, 255, 255, 10)}}));
  p.restore();
  p.strokePath(shape, QPen(QColor(212, 176, 96), 1.4));
  QPainterPath frame;
  frame.addRoundedRect(panel.adjusted(-2.5, -2.5, 2.5, 2.5), 9, 9);
  p.strokePath(frame, QPen(QColor(0, 0, 0, 200), 1.5));
}

// ---------------------------------------------------------------- controls

void Label(QPainter& p, const QString& text, double cx, double baseline, double size = 8) {
  p.setFont(ArtFont(kSans, size, QFont::Bold));
  QPainterPath t;
  t.addText(0, 0, p.font(), text);
  // Centred by the measured width of the letters, while `baseline` is used as it is. Labels given
  // the same baseline therefore line up even if their letters differ in height.
  t.translate(cx - t.boundingRect().center().x(), baseline);
  p.fillPath(t, QColor(214, 190, 120));
}

void Joystick(QPainter& p) {
  const QRect area = Place(QStringLiteral("Puls_Move"));
  // With a radius of 24 the plate's lower edge touches the last row of the element's area. The 0.5
  // gives the exact middle of an odd width: left 10 and width 21 give 20 + 0.5.
  const QPointF c(area.center().x() + 0.5, area.bottom() - 24);
  // Base plate: a dished round plate seen from above at an angle.
  QPainterPath plate;
  // Ellipses wider than high stand for circles seen at an angle; the dish and the boot are
  // flattened in the same way.
  plate.addEllipse(c, 42, 24);
  SoftShadow(p, plate, QPointF(0, 4), 5, 220);
  p.fillPath(plate, VGrad(c.y() - 24, c.y() + 24, {{0.0, QColor(24, 24, 26)}, {1.0, QColor(70, 70, 76)}}));
  InnerBevel(p, plate, 2, QColor(150, 150, 160, 150), QColor(0, 0, 0, 200));
  QPainterPath dish;
  dish.addEllipse(c + QPointF(0, -1), 32, 17);
  p.fillPath(dish, VGrad(c.y() - 18, c.y() + 16, {{0.0, QColor(60, 60, 66)}, {1.0, QColor(16, 16, 18)}}));
  // Direction marks printed round the dish.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 190, 120));
  auto arrow = [&](QPointF at, double angle) {
    p.save();
    p.translate(at);
    p.rotate(angle);
    // Scaling after turning works along the arrow's own axis, so all four arrows are shortened
    // along their length, whichever way they point. Angle 0 points up and 90 to the right.
    p.scale(1.0, 0.7);
    p.drawPolygon(QPolygonF({QPointF(0, -4), QPointF(4, 2), QPointF(-4, 2)}));
    p.restore();
  };
  arrow(c + QPointF(-37, 0), -90);
  arrow(c + QPointF(37, 0), 90);
  arrow(c + QPointF(0, -20.5), 0);
  arrow(c + QPointF(0, 21), 180);
  // Rubber boot and collar.
  QPainterPath boot;
  boot.addEllipse(c + QPointF(0, -3), 15, 8.5);
  SoftShadow(p, boot, QPointF(3, 3), 3, 200);
  p.fillPath(boot, VGrad(c.y() - 12, c.y() + 6, {{0.0, QColor(70, 70, 76)}, {1.0, QColor(12, 12, 13)}}));
  for (int i = 1; i < 4; ++i) {
    QPainterPath ring;
    // Three rings with half widths of 12, 9 and 6, each 1.5 higher than the last, turn the flat
    // boot into a ribbed cone.
    ring.addEllipse(c + QPointF(0, -3 - i * 1.5), 15 - i * 3, 8.5 - i * 1.7);
    p.strokePath(ring, QPen(QColor(90, 90, 96, 150), 0.8));
  }
  // Shaft and the ball top, tilted a touch to the right.
  const QPointF ballC = c + QPointF(3, -60);
  QPainterPath shaft;
  shaft.moveTo(c + QPointF(-4, -6));
  // The shaft runs on to 6 units below the ball's centre, well inside its radius of 15. The ball
  // is painted later and hides the end.
  shaft.lineTo(ballC + QPointF(-3.5, 6));
  shaft.lineTo(ballC + QPointF(3.5, 6));
  shaft.lineTo(c + QPointF(4, -6));
  shaft.closeSubpath();
  SoftShadow(p, shaft, QPointF(6, 6), 3, 150);
  p.fillPath(shaft, HGrad(c.x() - 4, c.x() + 6,
                          {{0.0, QColor(20, 20, 22)},
                           {0.35, QColor(150, 150, 158)},
                           {0.55, QColor(40, 40, 44)},
                           {1.0, QColor(8, 8, 9)}}));
  QPainterPath ball;
  ball.addEllipse(ballC, 15, 15);
  // The ball stands high above the deck, so its shadow falls much further away than the shaft's,
  // 34 units down against 6.
  SoftShadow(p, ball, QPointF(8, 34), 6, 150);
  QRadialGradient shine(ballC + QPointF(-5, -6), 21, ballC + QPointF(-6, -7));
  shine.setColorAt(0.0, QColor(255, 190, 180));
  shine.setColorAt(0.12, QColor(236, 52, 40));
  shine.setColorAt(0.7, QColor(150, 14, 12));
  shine.setColorAt(1.0, QColor(60, 4, 4));
  p.fillPath(ball, shine);
  QPainterPath spot;
  spot.addEllipse(ballC + QPointF(-6, -7), 4, 2.6);
  p.fillPath(spot, QColor(255, 255, 255, 200));
  p.strokePath(ball, QPen(QColor(40, 0, 0, 120), 0.8));
}

// A radius of 0 gives a plain rectangle, which ControlPanel relies on.
QPainterPath Rounded(const QRectF& r, double radius) {
  QPainterPath s;
  s.addRoundedRect(r, radius, radius);
  return s;
}

void ControlPanel(QPainter& p) {
  // The printed control plate under the switches, a little wider at the
  // front as the deck comes toward the camera.
  QPainterPath plate;
  plate.moveTo(204, 414);
  plate.lineTo(462, 414);
  plate.lineTo(468, 492);
  plate.lineTo(198, 492);
  plate.closeSubpath();
  // The rectangle, from 190 to 480 across and 410 to 496 down, holds the whole plate at its
  // present size. A plate grown beyond it would be cut off there.
  const QPainterPath shape = plate.intersected(Rounded(QRectF(190, 410, 290, 86), 0)).simplified();
  p.fillPath(shape, VGrad(414, 492, {{0.0, QColor(30, 30, 34)}, {1.0, QColor(46, 46, 52)}}));
  // Brushed finish: faint horizontal streaks.
  p.save();
  p.setClipPath(shape);
  for (int y = 414; y < 492; ++y) {
    // With Noise from -1 to 1 the alpha lies between 2 and 18; the lower limit of 0 below keeps
    // the colour valid if it ever falls further. The strips are wider than the plate, so the clip
    // trims them to its slanted sides.
    const int a = int(10 + 8 * Noise(0, y, 61));
    p.fillRect(QRectF(190, y, 290, 1), QColor(255, 255, 255, std::max(0, a)));
  }
  p.restore();
  InnerBevel(p, shape, 1, QColor(0, 0, 0, 160), QColor(120, 120, 130, 120));
  QPainterPath line;
  line.moveTo(208, 418);
  line.lineTo(458, 418);
  line.lineTo(463, 488);
  line.lineTo(203, 488);
  line.closeSubpath();
  p.strokePath(line, QPen(QColor(196, 160, 90, 170), 0.8));
}

// A slide control's slot: a dark recess with a lit lower lip.
void Slot(QPainter& p, const QRectF& r) {
  // The surround is 2.5 units larger on each side, dark at the top and light at the bottom, the
  // reverse of a raised part. It also means that a slot needs that much room around it.
  const QPainterPath frame = Rounded(r.adjusted(-2.5, -2.5, 2.5, 2.5), 4);
  p.fillPath(frame, VGrad(r.top() - 2.5, r.bottom() + 2.5, {{0.0, QColor(8, 8, 9)}, {1.0, QColor(86, 86, 94)}}));
  const QPainterPath slot = Rounded(r, 2.5);
  p.fillPath(slot, QColor(5, 5, 6));
  p.save();
  p.setClipPath(slot);
  // Subtracting the second shape leaves an overhang along the top and both sides but none at the
  // bottom. Clipped to the slot, its shadow falls inward from those three sides.
  SoftShadow(p, Rounded(r.adjusted(-6, -6, 6, 0), 2).subtracted(Rounded(r.adjusted(0, 2, 0, 6), 2)), QPointF(0, 1), 2,
             220);
  p.restore();
}

// A ridged black slider knob.
void Knob(QPainter& p, const QRectF& r, bool sunk) {
  // A sunk knob casts a shorter shadow, 1 unit instead of 2.5, and has a duller top and fainter
  // ridges, so it seems to lie deeper in its slot.
  const QPainterPath knob = Rounded(r, 2.5);
  SoftShadow(p, knob, QPointF(0, sunk ? 1 : 2.5), 2, 230);
  p.fillPath(knob, VGrad(r.top(), r.bottom(),
                         {{0.0, QColor(sunk ? 52 : 88, sunk ? 52 : 88, sunk ? 56 : 96)},
                          {0.25, QColor(34, 34, 37)},
                          {1.0, QColor(10, 10, 11)}}));
  p.setPen(QPen(QColor(0, 0, 0, 230), 1));
  for (double y = r.top() + 4; y < r.bottom() - 2.5; y += 3) {
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    // The dark pen set before the loop has to survive the light one, or from the second ridge on
    // the dark lines would come out light.
    p.save();
    p.setPen(QPen(QColor(110, 110, 120, sunk ? 60 : 120), 0.7));
    p.drawLine(QPointF(r.left() + 3, y + 1), QPointF(r.right() - 3, y + 1));
    p.restore();
  }
  p.strokePath(knob, QPen(QColor(0, 0, 0), 0.8));
}

void PowerSwitch(QPainter& p, bool on) {
  const QRect box = Place(QStringLiteral("Puls_GameOn"));
  const QRectF slot(box.left() + 6, box.top() + 3, 16, 26);
  Slot(p, slot);
  // What changes with the state stays inside the slot, so the patch's rim
  // is the same in every state.
  p.save();
  // Cuts off the knob's shadow at the slot's edge. The restore at the end brings back the caller's
  // clip.
  p.setClipRect(slot);
  if (on) {
    // Slid down: the red band above the knob shows.
    p.fillPath(Rounded(QRectF(slot.left() + 1.5, slot.top() + 1, slot.width() - 3, 7), 1.5),
               VGrad(slot.top(), slot.top() + 8, {{0.0, QColor(255, 96, 80)}, {1.0, QColor(176, 16, 12)}}));
    // The knob slides 8 units, from 1 to 9 below the slot's top. It is 15.5 high in a slot of 26,
    // so it ends 1.5 above the bottom and uncovers the band above.
    Knob(p, QRectF(slot.left() + 1, slot.top() + 9, slot.width() - 2, 15.5), false);
  } else {
    Knob(p, QRectF(slot.left() + 1, slot.top() + 1, slot.width() - 2, 15.5), false);
  }
  p.restore();
}

void GameSwitch(QPainter& p, bool gameB) {
  const QRect box = Place(QStringLiteral("Puls_Game"));
  const QRectF slot(box.left() + 13, box.top() + 3, 17, 34);
  Slot(p, slot);
  p.setFont(ArtFont(kSans, 9, QFont::Bold));
  p.setPen(QColor(214, 190, 120));
  p.drawText(QRectF(box.left(), box.top() + 2, 10, 12), Qt::AlignCenter, QStringLiteral("A"));
  p.drawText(QRectF(box.left(), box.bottom() - 13, 10, 12), Qt::AlignCenter, QStringLiteral("B"));
  p.save();
  p.setClipRect(slot);
  // On a QRectF, bottom() is the true edge, y + height. The 16-unit knob therefore leaves 1 unit
  // free in either position: it sits at the slot's top + 1 for A and top + 17 for B.
  const double y = gameB ? slot.bottom() - 17 : slot.top() + 1;
  Knob(p, QRectF(slot.left() + 1, y, slot.width() - 2, 16), false);
  p.restore();
}

void StartKey(QPainter& p, bool down) {
  const QRect box = Place(QStringLiteral("Puls_Start"));
  const QRectF slot(box.left() + 5, box.top() + 3, 19, 33);
  Slot(p, slot);
  p.save();
  p.setClipRect(slot);
  if (down) {
    // Pushed home: low in its slot, deeper in shadow.
    Knob(p, QRectF(slot.left() + 1, slot.bottom() - 16, slot.width() - 2, 15), true);
    p.fillRect(slot, QColor(0, 0, 0, 40));
  } else {
    Knob(p, QRectF(slot.left() + 1, slot.top() + 1, slot.width() - 2, 17), false);
  }
  p.restore();
}

void JumpButton(QPainter& p, bool down) {
  const QRect box = Place(QStringLiteral("Puls_Jump"));
  const QPointF c(box.center().x() + 0.5, box.top() + 17);
  // Chrome bezel ring, sunk into the deck.
  QPainterPath ring;
  ring.addEllipse(c, 20.5, 10.5);
  p.fillPath(ring, VGrad(c.y() - 10.5, c.y() + 10.5,
                         {{0.0, QColor(20, 20, 22)}, {0.55, QColor(120, 122, 130)}, {1.0, QColor(210, 212, 220)}}));
  QPainterPath hole;
  hole.addEllipse(c, 17.5, 8.5);
  p.fillPath(hole, QColor(4, 4, 5));
  p.save();
  // The ring and the hole above do not depend on the state. The cap does, so it is held inside the
  // element's own area.
  p.setClipRect(box);
  const double lift = down ? 1.5 : 6.5;  // how far the cap stands out
  // The cap's centre is 5 units above the hole's when up and level with it when down, so the press
  // travels 5 units.
  const QPointF capC = c + QPointF(0, -lift + 1.5);
  // Cap side (a short cylinder), then its top.
  QPainterPath side;
  side.addEllipse(c + QPointF(0, 0.5), 16, 7.5);
  // Fills the space between the lower ellipse and the cap, 5.5 units high when up and 0.5 when
  // down. The cap is painted later and covers its flat upper edge.
  side.addRect(QRectF(c.x() - 16, capC.y(), 32, c.y() + 0.5 - capC.y()));
  // The ellipse and the rectangle overlap, and the default odd-even rule would leave that overlap
  // empty. The rule has to be set before simplified() merges the two.
  side.setFillRule(Qt::WindingFill);
  p.fillPath(
      side.simplified(),
      HGrad(
          c.x() - 16, c.x() + 16,
          {{0.0, QColor(110, 8, 6)}, {0.3, QColor(210, 36, 26)}, {0.7, QColor(150, 14, 10)}, {1.0, QColor(70, 4, 4)}}));
  QPainterPath cap;
  cap.addEllipse(capC, 16, 7.5);
  QRadialGradient g(capC + QPointF(-5, -3), 20);
  g.setColorAt(0.0, down ? QColor(200, 40, 30) : QColor(255, 110, 90));
  g.setColorAt(0.5, down ? QColor(150, 16, 12) : QColor(222, 34, 24));
  g.setColorAt(1.0, QColor(120, 10, 8));
  p.fillPath(cap, g);
  QPainterPath spot;
  spot.addEllipse(capC + QPointF(-6, -2.8), down ? 3.5 : 5.5, down ? 1.2 : 1.8);
  p.fillPath(spot, QColor(255, 255, 255, down ? 70 : 190));
  p.strokePath(cap, QPen(QColor(255, 150, 130, down ? 40 : 110), 0.6));
  p.restore();
}

void ProductLabel(QPainter& p) {
  // The product line's name on the front of the base, with the stripes.
  const QColor colours[] = {QColor(206, 40, 30), QColor(236, 128, 24), QColor(240, 200, 40)};
  for (int i = 0; i < 3; ++i) p.fillRect(QRectF(196, 536 + i * 4.5, 270, 3), colours[i]);
  // The short stripes end at x 90 and the long ones start at 196, at the same heights. The word
  // below is centred on 143, the middle of that gap, so moving either set means moving the word
  // too.
  for (int i = 0; i < 3; ++i) p.fillRect(QRectF(56, 536 + i * 4.5, 34, 3), colours[i]);
  QFont f = ArtFont(kSerif, 26, QFont::Bold, true);
  QPainterPath t;
  t.addText(0, 0, f, QStringLiteral("Tabletop"));
  t.translate(QPointF(143, 543) - t.boundingRect().center());
  SoftShadow(p, t, QPointF(1, 1.5), 2, 220);
  p.fillPath(t, VGrad(528, 556,
                      {{0.0, QColor(250, 250, 252)},
                       {0.5, QColor(190, 192, 200)},
                       {0.55, QColor(150, 152, 160)},
                       {1.0, QColor(220, 222, 228)}}));
  p.setFont(ArtFont(kSans, 8, QFont::Bold));
  p.setPen(QColor(200, 200, 206));
  p.drawText(QPointF(300, 562), QStringLiteral("COLOUR LCD  ·  GAME A / GAME B"));
}

void Screw(QPainter& p, QPointF c) {
  QPainterPath head;
  head.addEllipse(c, 3.4, 3.4);
  SoftShadow(p, head, QPointF(0.5, 1), 1, 200);
  // Its centre is moved up and to the left, so the head looks domed under light from the same side
  // as the cabinet.
  QRadialGradient g(c + QPointF(-1.2, -1.2), 4.5);
  g.setColorAt(0.0, QColor(190, 192, 198));
  g.setColorAt(0.6, QColor(96, 98, 104));
  g.setColorAt(1.0, QColor(40, 40, 44));
  p.fillPath(head, g);
  p.setPen(QPen(QColor(20, 20, 22), 1.1));
  p.drawLine(c + QPointF(-2.2, 0.9), c + QPointF(2.2, -0.9));
  // At right angles to the line before it, which makes a cross slot turned slightly off level.
  p.drawLine(c + QPointF(-0.9, -2.2), c + QPointF(0.9, 2.2));
}

// A few specks of dust on the plastic, as any photograph shows.
void Dust(QPainter& p) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 70; ++i) {
    // Spreads the specks over x 20 to 496 and y 0 to 575, almost the whole face, without regard to
    // its outline. The caller's clip has to keep them off the screen and the surround.
    const double x = 20 + (Noise(i, 1, 71) * 0.5 + 0.5) * 476, y = (Noise(i, 2, 71) * 0.5 + 0.5) * 575;
    p.setBrush(QColor(200, 200, 205, 30 + int(40 * (Noise(i, 3, 71) * 0.5 + 0.5))));
    p.drawEllipse(QPointF(x, y), 0.55, 0.55);
  }
}

}  // namespace

// Builds the whole face for one state of the controls. The scale must be at least 1, and the
// result is that many times the face's size. PaintBody and PaintScreen open painters of their own
// on the picture, so none may be open when they are called.
QImage PaintFace(const FaceState& state, const Sprites& sprites, int scale) {
  // Clips are set in the picture's pixels before the painter is scaled, so
  // the silhouette is the one drawn for this scale.
  QImage img(kFaceWidth * scale, kFaceHeight * scale, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and PaintBody paints just inside the silhouette.
  img.fill(Qt::white);
  PaintBody(img, scale);
  PaintScreen(img, sprites, scale);
  const QRegion silhouette = SilhouetteRegion(scale);
  const QRect screen = Scaled(Place(QStringLiteral("Im_ScreenTop")), scale);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRegion(silhouette);
    p.scale(scale, scale);
    Speaker(p);
    Stripes(p);
    LogoPlate(p);
    TitlePanel(p);
    Joystick(p);
    // The plate must come before the labels and switches that lie on it, or it would cover them.
    ControlPanel(p);
    Label(p, QStringLiteral("POWER"), 230, 442);
    Label(p, QStringLiteral("GAME"), 291.5, 434);
    Label(p, QStringLiteral("START"), 353.5, 434);
    Label(p, QStringLiteral("JUMP"), 430, 431);
    PowerSwitch(p, state.powerOn);
    GameSwitch(p, state.gameB);
    StartKey(p, state.startDown);
    JumpButton(p, state.jumpDown);
    ProductLabel(p);
    Screw(p, QPointF(30, 549));
    Screw(p, QPointF(486, 549));
    // Dust on the plastic; the screen is kept clean so the segments read.
    p.resetTransform();
    // The clip is in pixels, so the transform is reset before it and the scale is set again after
    // it for Dust.
    p.setClipRegion(silhouette.subtracted(QRegion(screen)));
    p.scale(scale, scale);
    Dust(p);
  }
  // Plastic grain over the cabinet (the screen has its own, finer).
  QImage grained = img.copy();
  // Grain takes a rectangle and no clip, so it works on a copy. Drawing the copy back through the
  // region below brings the grain to the cabinet and leaves the screen and the surround as they
  // were.
  Grain(grained, grained.rect(), 3.0, 1);
  {
    QPainter p(&img);
    p.setClipRegion(silhouette.subtracted(QRegion(screen)));
    p.drawImage(0, 0, grained);
  }
  // Outside the silhouette the photograph is plain white.
  {
    QPainter p(&img);
    // PaintScreen sets no silhouette clip and some parts replace theirs for a while, so this last
    // pass makes sure that everything outside the outline is white.
    p.setClipRegion(QRegion(img.rect()).subtracted(silhouette));
    p.fillRect(img.rect(), Qt::white);
  }
  return img;
}

}  // namespace vinelark::art
