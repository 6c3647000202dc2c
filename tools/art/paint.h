// Small painting helpers that make flat shapes look photographed.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vinelark::art {

// Repeatable noise in -1..1 for a pixel: the same on every render, so a
// button patch cut from one render matches the face of another exactly.
double Noise(int x, int y, int salt = 0);

// Blurs an ARGB32-premultiplied image in place (three box passes); the
// radius is in the image's own units (see its device pixel ratio).
void Blur(QImage& img, int radius);

// How many picture pixels one unit of `p`'s drawing covers: 1, 2 or 3.
int ScaleOf(const QPainter& p);

// A transparent layer of `size` units drawn `scale` times finer; painting
// on it and drawing it back both work in units.
QImage Layer(const QSize& size, int scale);

// A rectangle in units, in the pixels of a picture drawn at `scale`.
QRect Scaled(const QRect& r, int scale);

// A soft shadow of `shape`, offset and blurred, drawn under what follows.
// Like InnerBevel, it works at the scale `p` paints at.
void SoftShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int radius, int alpha,
                QColor colour = Qt::black);

// A soft glow/shade inside `shape` along its edge (inner bevel look):
// `light` from the top-left, `dark` toward the bottom-right.
void InnerBevel(QPainter& p, const QPainterPath& shape, int width, QColor light, QColor dark);

// Film-like grain over the pixels of `area`, strength in levels.
void Grain(QImage& img, const QRect& area, double strength, int salt);

// A vertical linear gradient brush.
QBrush VGrad(double y0, double y1, std::initializer_list<std::pair<double, QColor>> stops);
QBrush HGrad(double x0, double x1, std::initializer_list<std::pair<double, QColor>> stops);

// Loads the fonts the art uses (Liberation, from Debian's fonts-liberation).
void LoadFonts();
QFont ArtFont(const QString& family, double pixelSize, int weight = QFont::Normal, bool italic = false);

}  // namespace vinelark::art
