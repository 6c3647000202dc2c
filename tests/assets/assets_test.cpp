// The stored pictures and outline against the window's layout.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QRegion>
#include <string>

#include "assets.h"
#include "layout.h"

namespace vinelark {
namespace {

// The picture an element shows: its own, or the one it is given a copy of.
QString PictureOf(const std::string& element) {
  if (element.rfind("Im_Rubber", 0) == 0) return QStringLiteral("Im_Rubber1201");
  if (element == "Im_Bonus4") return QStringLiteral("Im_Bonus2");
  if (element == "Im_Life2" || element == "Im_Life3") return QStringLiteral("Im_Life1");
  if (element.rfind("Im_NumPos", 0) == 0) return QStringLiteral("Im_Num0");
  if (element == "Puls_GameOn") return QStringLiteral("Puls_Off");
  if (element == "Puls_Game") return QStringLiteral("Puls_GameA");
  return QString::fromStdString(element);
}

// Elements that draw nothing of their own.
bool DrawsNothing(const std::string& element) {
  return element == "Im_ScreenTop" || element == "Puls_Move";
}

TEST(Pictures, EveryElementHasAPictureOfItsSize) {
  for (const ElementPlace& e : AllElements()) {
    if (DrawsNothing(e.name)) continue;
    const QString pic = PictureOf(e.name);
    SCOPED_TRACE(std::string(e.name) + " shows " + pic.toStdString());
    const QImage img = LoadPicture(pic);
    ASSERT_FALSE(img.isNull()) << "missing picture";
    EXPECT_EQ(img.width(), e.w);
    EXPECT_EQ(img.height(), e.h);
  }
}

TEST(Pictures, SharedPicturesAreNotStoredTwice) {
  // The window copies these at creation; a stored copy would drift.
  for (const char* name : {"Im_Rubber0001", "Im_Rubber1205", "Im_Bonus4", "Im_Life2", "Im_Life3", "Puls_GameOn",
                           "Puls_Game", "Im_NumPos1"}) {
    EXPECT_TRUE(LoadPicture(QString::fromLatin1(name)).isNull()) << name;
  }
}

TEST(Pictures, DialogPictures) {
  struct Case {
    const char* name;
    QSize size;
  };
  for (const Case& c : {Case{"Im_Piccina", {191, 159}}, Case{"Im_Foto", {252, 84}}}) {
    EXPECT_EQ(LoadPicture(QString::fromLatin1(c.name)).size(), c.size) << c.name;
  }
}

TEST(Pictures, IconAtEveryThemeSize) {
  // An icon's pictures are pixmaps, which need a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "assets_test";
  char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);
  const QIcon icon = LoadIcon();
  for (const int size : {48, 64, 128, 256}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // The unit stands in the middle of a square that is clear at its corners.
    const QImage picture(QStringLiteral(":/icons/vinelark-%1.png").arg(size));
    ASSERT_EQ(picture.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << size;
  }
}

TEST(Pictures, ButtonPatchesBlendIntoTheFace) {
  // Each patch is cut from the face's photograph: along its border it must
  // look like the face beneath it (JPEG noise aside).
  const QImage face = LoadPicture(QStringLiteral("Im_Base"));
  ASSERT_FALSE(face.isNull());
  struct Case {
    const char* picture;
    const char* shownAt;
  };
  for (const Case& c : {Case{"Puls_Off", "Puls_GameOn"}, Case{"Puls_On", "Puls_GameOn"},
                        Case{"Puls_GameA", "Puls_Game"}, Case{"Puls_GameB", "Puls_Game"},
                        Case{"Puls_Start", "Puls_Start"}, Case{"Puls_Jump", "Puls_Jump"}}) {
    SCOPED_TRACE(c.picture);
    const QImage patch = LoadPicture(QString::fromLatin1(c.picture));
    const ElementPlace* at = FindElement(c.shownAt);
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(patch.size(), QSize(at->w, at->h));
    long diff = 0, n = 0;
    for (int y = 0; y < at->h; ++y) {
      for (int x = 0; x < at->w; ++x) {
        if (x != 0 && x != at->w - 1 && y != 0 && y != at->h - 1) continue;
        const QRgb a = patch.pixel(x, y), b = face.pixel(at->x + x, at->y + y);
        diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        ++n;
      }
    }
    EXPECT_LT(double(diff) / double(n), 12.0);
  }
}

TEST(Pictures, StartAndJumpPressedOnTheFaceReleasedOnTheirPictures) {
  const QImage face = LoadPicture(QStringLiteral("Im_Base"));
  for (const char* name : {"Puls_Start", "Puls_Jump"}) {
    SCOPED_TRACE(name);
    const ElementPlace* at = FindElement(name);
    const QImage released = LoadPicture(QString::fromLatin1(name));
    const QImage pressed = face.copy(at->x, at->y, at->w, at->h);
    long diff = 0;
    for (int y = 0; y < at->h; ++y)
      for (int x = 0; x < at->w; ++x) diff += std::abs(qGray(released.pixel(x, y)) - qGray(pressed.pixel(x, y)));
    // The two looks differ clearly somewhere in the patch.
    EXPECT_GT(double(diff) / (at->w * at->h), 6.0);
  }
}

TEST(Pictures, SegmentBackgroundKeysOut) {
  const QImage rubber = KeyedOut(LoadPicture(QStringLiteral("Im_Rubber1201")));
  ASSERT_FALSE(rubber.isNull());
  EXPECT_EQ(qAlpha(rubber.pixel(0, rubber.height() - 1)), 0);
  int opaque = 0;
  for (int y = 0; y < rubber.height(); ++y)
    for (int x = 0; x < rubber.width(); ++x) opaque += qAlpha(rubber.pixel(x, y)) == 255;
  EXPECT_GT(opaque, 10) << "the disc itself stays";
}

TEST(Keying, OnlyTheBottomLeftColourBecomesTransparent) {
  QImage img(3, 2, QImage::Format_RGB32);
  const QRgb key = qRgb(0, 0, 0), near = qRgb(1, 0, 0), ink = qRgb(250, 200, 0);
  img.setPixel(0, 0, ink);
  img.setPixel(1, 0, key);
  img.setPixel(2, 0, near);
  img.setPixel(0, 1, key);  // bottom-left
  img.setPixel(1, 1, ink);
  img.setPixel(2, 1, key);
  const QImage out = KeyedOut(img);
  EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(out.pixel(2, 1)), 0);
  EXPECT_EQ(qAlpha(out.pixel(0, 1)), 0);
  EXPECT_EQ(out.pixel(0, 0), ink | 0xff000000u);
  EXPECT_EQ(out.pixel(2, 0), near | 0xff000000u) << "an exact match only";
  EXPECT_TRUE(KeyedOut(QImage()).isNull());
}

// ------------------------------------------------------------------ outline

struct Edge {
  int left, right;  // first covered pixel, first pixel after the span
};

Edge SpanOf(const QRegion& outline, int y) {
  Edge e{-1, -1};
  for (const QRect& r : outline) {
    if (r.top() <= y && y <= r.bottom()) {
      if (e.left < 0 || r.left() < e.left) e.left = r.left();
      e.right = std::max(e.right, r.right() + 1);
    }
  }
  return e;
}

TEST(Outline, FollowsTheKeyRowsOfTheSilhouette) {
  const QRegion outline = LoadOutline();
  ASSERT_FALSE(outline.isEmpty());
  const int left[][2] = {{0, 98},   {1, 88},   {3, 82},   {5, 79},   {10, 74},  {26, 68},  {274, 68},
                         {397, 56}, {489, 12}, {504, 6},  {506, 4},  {516, 2},  {521, 2},  {562, 23},
                         {566, 27}, {567, 41}, {569, 46}, {576, 48}, {578, 52}};
  const int right[][2] = {{0, 432},   {3, 441},   {6, 446},   {11, 451},  {22, 455},  {173, 455},
                          {350, 471}, {401, 474}, {505, 513}, {508, 517}, {521, 517}, {523, 513},
                          {562, 494}, {565, 491}, {566, 480}, {569, 471}, {576, 469}, {578, 465}};
  for (const auto& [y, x] : left) EXPECT_NEAR(SpanOf(outline, y).left, x, 1) << "left edge, row " << y;
  for (const auto& [y, x] : right) EXPECT_NEAR(SpanOf(outline, y).right, x, 1) << "right edge, row " << y;
  // Between key rows the edges run straight: halfway down the deck's slope.
  EXPECT_NEAR(SpanOf(outline, 443).left, 34, 1);
  EXPECT_NEAR(SpanOf(outline, 453).right, 493, 1);
}

TEST(Outline, OneSpanPerRowOverTheWholeWindowHeight) {
  const QRegion outline = LoadOutline();
  EXPECT_EQ(outline.boundingRect().top(), 0);
  EXPECT_EQ(outline.boundingRect().bottom(), kFaceHeight - 1);
  for (int y = 0; y < kFaceHeight; ++y) {
    const Edge e = SpanOf(outline, y);
    ASSERT_GT(e.right, e.left) << "row " << y;
    // A single span: every pixel between the edges is inside.
    for (int x = e.left; x < e.right; x += 7) ASSERT_TRUE(outline.contains(QPoint(x, y))) << x << "," << y;
  }
}

bool IsWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

TEST(Outline, FaceIsWhiteOutsideAndDarkJustInside) {
  const QImage face = LoadPicture(QStringLiteral("Im_Base"));
  const QRegion outline = LoadOutline();
  ASSERT_FALSE(face.isNull());
  ASSERT_EQ(face.size(), QSize(kFaceWidth, kFaceHeight));
  // Everywhere outside, two pixels clear of the edge (JPEG blurs the edge).
  int outsideNotWhite = 0;
  for (int y = 0; y < kFaceHeight; ++y) {
    const Edge e = SpanOf(outline, y);
    for (int x = 0; x < kFaceWidth; ++x) {
      if ((x < e.left - 2 || x >= e.right + 2) && !IsWhite(face.pixel(x, y))) ++outsideNotWhite;
    }
  }
  EXPECT_EQ(outsideNotWhite, 0);
  for (int y : {0, 2, 40, 300, 420, 510, 540, 578}) {
    const Edge e = SpanOf(outline, y);
    EXPECT_LT(qGray(face.pixel(e.left + 1, y)), 140) << "left, row " << y;
    EXPECT_LT(qGray(face.pixel(std::min(e.right, kFaceWidth) - 2, y)), 140) << "right, row " << y;
  }
}

}  // namespace
}  // namespace vinelark
