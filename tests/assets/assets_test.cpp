// The stored pictures and outline against the window's layout.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QRegion>
#include <cstdio>
#include <string>
#include <vector>

#include "assets.h"
#include "layout.h"

namespace vinelark {
namespace {

// The picture an element shows: its own, or the one it is given a copy of.
QString PictureOf(const std::string& element) {
  // rfind with start position 0 can match at index 0 alone, so this is a prefix test:
  // Im_Rubber0001 and Im_Rubber1205 both map to the one stored disc, Im_Rubber1201.
  if (element.rfind("Im_Rubber", 0) == 0) return QStringLiteral("Im_Rubber1201");
  if (element == "Im_Bonus4") return QStringLiteral("Im_Bonus2");
  if (element == "Im_Life2" || element == "Im_Life3") return QStringLiteral("Im_Life1");
  if (element.rfind("Im_NumPos", 0) == 0) return QStringLiteral("Im_Num0");
  if (element == "Puls_GameOn") return QStringLiteral("Puls_Off");
  if (element == "Puls_Game") return QStringLiteral("Puls_GameA");
  // An element not caught above must have a picture stored under its own name; a new element that
  // shares a picture needs a case here, or the size test reports it as missing.
  return QString::fromStdString(element);
}

// Elements that draw nothing of their own.
bool DrawsNothing(const std::string& element) { return element == "Im_ScreenTop" || element == "Puls_Move"; }

// Takes the expected sizes from the layout table, so a picture and its place cannot drift apart. A
// missing picture ends the test at once, while a wrong size is reported and the walk goes on.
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
    // A null image is how LoadPicture reports a name it has nothing for, so null is the passing
    // result here.
    EXPECT_TRUE(LoadPicture(QString::fromLatin1(name)).isNull()) << name;
  }
}

TEST(Pictures, DialogPictures) {
  struct Case {
    const char* name;
    QSize size;
  };
  // These sizes are written out by hand, so a redrawn dialog picture has to be changed here as
  // well, and in the zoom test that repeats them.
  for (const Case& c : {Case{"Im_Piccina", {191, 159}}, Case{"Im_Foto", {252, 84}}}) {
    EXPECT_EQ(LoadPicture(QString::fromLatin1(c.name)).size(), c.size) << c.name;
  }
}

TEST(Pictures, IconAtEveryThemeSize) {
  // An icon's pictures are pixmaps, which need a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  // QGuiApplication takes argc by reference and keeps using argv, so both are writable locals
  // declared before the application and outlive it. The platform is chosen when it is constructed,
  // which is why the environment is set first.
  char name[] = "assets_test";
  char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);
  const QIcon icon = LoadIcon();
  for (const int size : {48, 64, 128, 256}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // The unit stands in the middle of a square that is clear at its corners.
    const QImage picture(QStringLiteral(":/icons/vinelark-%1.png").arg(size));
    // Stops before the pixel reads below: a picture that failed to load has size 0 x 0, and
    // reading a pixel of it would be out of range.
    ASSERT_EQ(picture.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << size;
  }
}

TEST(Pictures, SmallIconsShowTheScreenAndTheJumpButtonPlainly) {
  // At 48 and 64 px the unit is drawn plainly, not scaled down: the jump
  // button is a red blob big enough to see where it sits on the unit, and
  // the screen's middle is the LCD's own colour, not a blur of the picture.
  for (const int size : {48, 64}) {
    SCOPED_TRACE(size);
    const QImage icon =
        QImage(QStringLiteral(":/icons/vinelark-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
    // The unit fills the icon's height and is centred across it. With a face of 516 x 579 and a 48
    // px icon the scale is about 0.083, the unit is about 42.8 px wide and left is about 2.6.
    const double scale = double(size) / kFaceHeight;
    const double left = (size - kFaceWidth * scale) / 2;
    const ElementPlace* jump = FindElement("Puls_Jump");
    const ElementPlace* screen = FindElement("Im_ScreenTop");
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(screen, nullptr);
    // Layout coordinates are taken to icon coordinates by scaling, and x is also shifted by the
    // empty margin; y needs no shift because the unit starts at the top.
    const QPoint button(int(left + (jump->x + jump->w / 2.0) * scale), int((jump->y + jump->h / 2.0) * scale));
    int red = 0;
    // The search square reaches size / 8 to each side of the button's centre: 13 x 13 pixels at 48
    // px, of which 12 must be red, and 17 x 17 at 64 px, of which 16 must be.
    for (int y = button.y() - size / 8; y <= button.y() + size / 8; ++y) {
      for (int x = button.x() - size / 8; x <= button.x() + size / 8; ++x) {
        const QRgb c = icon.pixel(x, y);
        // Half-transparent edge pixels are left out, so the count is of solid red.
        if (qAlpha(c) == 255 && qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90) ++red;
      }
    }
    EXPECT_GE(red, size / 4) << "red pixels around the jump button";
    // Sampled at half the screen's height and 6 percent in from its left edge; the check compares
    // blue with red, so the exact shade may change as long as blue leads by more than 20.
    const QRgb lcd =
        icon.pixel(int(left + (screen->x + screen->w * 0.06) * scale), int((screen->y + screen->h / 2.0) * scale));
    EXPECT_GT(qBlue(lcd), qRed(lcd) + 20) << "the screen is not the LCD's blue";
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
  // Each button with two looks appears twice, both patches being compared at the same element's
  // place.
  for (const Case& c :
       {Case{"Puls_Off", "Puls_GameOn"}, Case{"Puls_On", "Puls_GameOn"}, Case{"Puls_GameA", "Puls_Game"},
        Case{"Puls_GameB", "Puls_Game"}, Case{"Puls_Start", "Puls_Start"}, Case{"Puls_Jump", "Puls_Jump"}}) {
    SCOPED_TRACE(c.picture);
    const QImage patch = LoadPicture(QString::fromLatin1(c.picture));
    const ElementPlace* at = FindElement(c.shownAt);
    ASSERT_NE(at, nullptr);
    // Equal sizes are what let the loops below run over the layout's width and height and still
    // read inside the patch.
    ASSERT_EQ(patch.size(), QSize(at->w, at->h));
    long diff = 0, n = 0;
    for (int y = 0; y < at->h; ++y) {
      for (int x = 0; x < at->w; ++x) {
        // Skips the interior, so the sums cover the one-pixel frame of the patch, where a seam
        // would show.
        if (x != 0 && x != at->w - 1 && y != 0 && y != at->h - 1) continue;
        const QRgb a = patch.pixel(x, y), b = face.pixel(at->x + x, at->y + y);
        diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        ++n;
      }
    }
    // diff adds up three channels per pixel while n counts pixels, so 12.0 allows an average of 4
    // levels per channel.
    EXPECT_LT(double(diff) / double(n), 12.0);
  }
}

TEST(Pictures, StartAndJumpPressedOnTheFaceReleasedOnTheirPictures) {
  const QImage face = LoadPicture(QStringLiteral("Im_Base"));
  for (const char* name : {"Puls_Start", "Puls_Jump"}) {
    SCOPED_TRACE(name);
    const ElementPlace* at = FindElement(name);
    const QImage released = LoadPicture(QString::fromLatin1(name));
    // The pressed look has no picture of its own: it is whatever the face shows at the button's
    // place.
    const QImage pressed = face.copy(at->x, at->y, at->w, at->h);
    long diff = 0;
    // The grey difference is averaged over the whole patch, unchanged pixels included, so the
    // limit of 6 is far below the difference at the spots that do change.
    for (int y = 0; y < at->h; ++y)
      for (int x = 0; x < at->w; ++x) diff += std::abs(qGray(released.pixel(x, y)) - qGray(pressed.pixel(x, y)));
    // The two looks differ clearly somewhere in the patch.
    EXPECT_GT(double(diff) / (at->w * at->h), 6.0);
  }
}

TEST(Pictures, SegmentBackgroundKeysOut) {
  const QImage rubber = KeyedOut(LoadPicture(QStringLiteral("Im_Rubber1201")));
  ASSERT_FALSE(rubber.isNull());
  // The bottom-left pixel sets the key colour, so it has to come out transparent itself.
  EXPECT_EQ(qAlpha(rubber.pixel(0, rubber.height() - 1)), 0);
  int opaque = 0;
  for (int y = 0; y < rubber.height(); ++y)
    for (int x = 0; x < rubber.width(); ++x) opaque += qAlpha(rubber.pixel(x, y)) == 255;
  // Guards against the opposite failure, a key that matches the disc too and clears the whole
  // picture.
  EXPECT_GT(opaque, 10) << "the disc itself stays";
}

TEST(Keying, OnlyTheBottomLeftColourBecomesTransparent) {
  QImage img(3, 2, QImage::Format_RGB32);
  // near differs from the key by one level of red, the smallest step there is, so it catches any
  // tolerance in the match.
  const QRgb key = qRgb(0, 0, 0), near = qRgb(1, 0, 0), ink = qRgb(250, 200, 0);
  img.setPixel(0, 0, ink);
  img.setPixel(1, 0, key);
  img.setPixel(2, 0, near);
  img.setPixel(0, 1, key);  // bottom-left
  img.setPixel(1, 1, ink);
  img.setPixel(2, 1, key);
  const QImage out = KeyedOut(img);
  // The key pixels at (1, 0) and (2, 1) touch the bottom-left one neither along a row nor down a
  // column, so they show that the colour is matched across the picture and not filled outward from
  // the corner.
  EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(out.pixel(2, 1)), 0);
  EXPECT_EQ(qAlpha(out.pixel(0, 1)), 0);
  EXPECT_EQ(out.pixel(0, 0), ink | 0xff000000u);
  EXPECT_EQ(out.pixel(2, 0), near | 0xff000000u) << "an exact match only";
  // An empty picture must pass through as empty; it has no bottom-left pixel to read.
  EXPECT_TRUE(KeyedOut(QImage()).isNull());
}

// ------------------------------------------------------------------ outline

struct Edge {
  int left, right;  // first covered pixel, first pixel after the span
};

// Finds the outermost edges of the outline in row y, or {-1, -1} when the row is empty. Gaps
// between rectangles are not seen: 10..19 and 30..39 give {10, 40}.
// OneSpanPerRowOverTheWholeWindowHeight looks inside the span for that reason.
Edge SpanOf(const QRegion& outline, int y) {
  Edge e{-1, -1};
  for (const QRect& r : outline) {
    if (r.top() <= y && y <= r.bottom()) {
      if (e.left < 0 || r.left() < e.left) e.left = r.left();
      // QRect::right() is the last column inside the rectangle, so one is added to get the first
      // column after it.
      e.right = std::max(e.right, r.right() + 1);
    }
  }
  return e;
}

TEST(Outline, FollowsTheKeyRowsOfTheSilhouette) {
  const QRegion outline = LoadOutline();
  ASSERT_FALSE(outline.isEmpty());
  // Pairs of row and column. The left columns are the first covered pixel and the right ones the
  // first pixel past the span, matching Edge; the checks allow one pixel either way.
  const int left[][2] = {{0, 98},   {1, 88},   {3, 82},   {5, 79},   {10, 74}, {26, 68}, {274, 68},
                         {397, 56}, {489, 12}, {504, 6},  {506, 4},  {516, 2}, {521, 2}, {562, 23},
                         {566, 27}, {567, 41}, {569, 46}, {576, 48}, {578, 52}};
  const int right[][2] = {{0, 432},   {3, 441},   {6, 446},   {11, 451},  {22, 455},  {173, 455},
                          {350, 471}, {401, 474}, {505, 513}, {508, 517}, {521, 517}, {523, 513},
                          {562, 494}, {565, 491}, {566, 480}, {569, 471}, {576, 469}, {578, 465}};
  for (const auto& [y, x] : left) EXPECT_NEAR(SpanOf(outline, y).left, x, 1) << "left edge, row " << y;
  for (const auto& [y, x] : right) EXPECT_NEAR(SpanOf(outline, y).right, x, 1) << "right edge, row " << y;
  // Between key rows the edges run straight: halfway down the deck's slope.
  EXPECT_NEAR(SpanOf(outline, 443).left, 34, 1);
  // Row 453 is midway between key rows 401 and 505, where the right edge goes from 474 to 513, so
  // 493.5 is expected. On the left, row 443 is midway between 397 and 489, and 56 and 12 average
  // to 34.
  EXPECT_NEAR(SpanOf(outline, 453).right, 493, 1);
}

TEST(Outline, OneSpanPerRowOverTheWholeWindowHeight) {
  const QRegion outline = LoadOutline();
  EXPECT_EQ(outline.boundingRect().top(), 0);
  EXPECT_EQ(outline.boundingRect().bottom(), kFaceHeight - 1);
  for (int y = 0; y < kFaceHeight; ++y) {
    const Edge e = SpanOf(outline, y);
    // An empty row comes back as -1 and -1 and fails here, so the outline cannot be broken from
    // top to bottom.
    ASSERT_GT(e.right, e.left) << "row " << y;
    // A single span: every pixel between the edges is inside.
    for (int x = e.left; x < e.right; x += 7) ASSERT_TRUE(outline.contains(QPoint(x, y))) << x << "," << y;
  }
}

// The limit is 240 rather than 255 so that compression noise in the white surround still counts as
// white.
bool IsWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

TEST(Outline, FaceIsWhiteOutsideAndDarkJustInside) {
  const QImage face = LoadPicture(QStringLiteral("Im_Base"));
  const QRegion outline = LoadOutline();
  ASSERT_FALSE(face.isNull());
  // The outline is in window coordinates, so this equality is what allows its rows and columns to
  // be used directly as pixels of the face.
  ASSERT_EQ(face.size(), QSize(kFaceWidth, kFaceHeight));
  // Everywhere outside, two pixels clear of the edge (JPEG blurs the edge).
  int outsideNotWhite = 0;
  for (int y = 0; y < kFaceHeight; ++y) {
    const Edge e = SpanOf(outline, y);
    for (int x = 0; x < kFaceWidth; ++x) {
      // right is already one past the span. For a span {98, 432} columns 96, 97, 432 and 433 are
      // skipped, and testing ends at 95 on the left and resumes at 434 on the right.
      if ((x < e.left - 2 || x >= e.right + 2) && !IsWhite(face.pixel(x, y))) ++outsideNotWhite;
    }
  }
  EXPECT_EQ(outsideNotWhite, 0);
  for (int y : {0, 2, 40, 300, 420, 510, 540, 578}) {
    const Edge e = SpanOf(outline, y);
    EXPECT_LT(qGray(face.pixel(e.left + 1, y)), 140) << "left, row " << y;
    // Taking 2 from the exclusive right edge lands one pixel inside the last covered one. The
    // clamp keeps the read within the picture, since around row 510 the outline's right edge is at
    // 517 while the face is 516 wide.
    EXPECT_LT(qGray(face.pixel(std::min(e.right, kFaceWidth) - 2, y)), 140) << "right, row " << y;
  }
}

// ------------------------------------------------------------------ zooms

bool IsSegmentPicture(const QString& picture) {
  return picture.startsWith(QLatin1String("Im_")) && picture != QLatin1String("Im_Base");
}

// Where `picture` lands at `zoom`: a face picture covers its place, a
// segment the same size from the origin.
QRect ExpectedCover(const ElementPlace& e, double zoom) {
  // Position matters at 1.5 because halves round outward: a width of 2 starting at column 1 spans
  // 1.5 to 4.5 and covers 4 pixels, but from the origin it spans 0 to 3 and covers 3. Segments are
  // measured from the origin, so their size does not depend on where they stand.
  const QRect place(e.x, e.y, e.w, e.h);
  return ZoomedRect(IsSegmentPicture(PictureOf(e.name)) ? QRect(QPoint(), place.size()) : place, zoom);
}

std::string ZoomName(double zoom) { return "zoom " + std::to_string(zoom); }

TEST(Zoom, EveryPictureCoversItsPlaceAtEverySize) {
  for (const double zoom : kZooms) {
    SCOPED_TRACE(ZoomName(zoom));
    for (const ElementPlace& e : AllElements()) {
      if (DrawsNothing(e.name)) continue;
      const QString pic = PictureOf(e.name);
      SCOPED_TRACE(std::string(e.name) + " shows " + pic.toStdString());
      const QImage img = LoadPictureAt(pic, zoom, QPoint(e.x, e.y));
      ASSERT_FALSE(img.isNull());
      EXPECT_EQ(img.size(), ExpectedCover(e, zoom).size());
      // True for whole sizes, where nothing is rounded and the picture must be an exact multiple;
      // 1.5 is left out because int(1.5) is 1.
      if (zoom == int(zoom)) {
        EXPECT_EQ(img.size(), QSize(e.w, e.h) * int(zoom));
      }
    }
    for (const auto& [name, size] : {std::pair{"Im_Piccina", QSize(191, 159)}, std::pair{"Im_Foto", QSize(252, 84)}}) {
      EXPECT_EQ(LoadPictureAt(QString::fromLatin1(name), zoom).size(), ZoomedRect(QRect(QPoint(), size), zoom).size())
          << name;
    }
  }
  // The face is 516 x 579, so 1.5 times is 774 x 868.5, and the height goes up to 869.
  EXPECT_EQ(LoadPictureAt(QStringLiteral("Im_Base"), 1.5).size(), QSize(774, 869)) << "half pixels round outward";
  // A size that is not offered must give an empty result, not a picture scaled on the spot; the
  // same is asked of the outline below.
  EXPECT_TRUE(LoadPictureAt(QStringLiteral("Im_Base"), 2.5).isNull());
  EXPECT_TRUE(LoadPictureAt(QStringLiteral("Im_Life2"), 2).isNull());
  EXPECT_TRUE(LoadOutline(2.5).isEmpty());
}

// Mean difference per channel between two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b, const QRect& area) {
  // Both pictures must contain the whole area. Each pixel adds 3 to n, so one pixel that is off by
  // 3 in red alone gives 1.0; an empty area gives 0.
  long sum = 0, n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      n += 3;
    }
  }
  return n ? double(sum) / double(n) : 0.0;
}

TEST(Zoom, LargerFacesAreTheSameDrawing) {
  // Compared at a quarter of the size, where grain and JPEG noise average
  // out (about 1 level) but the 1x face moved by one pixel still shows (3).
  const QSize small(kFaceWidth / 4, kFaceHeight / 4);
  // Both faces are forced to the same 129 x 144 pixels. The aspect ratio is ignored because the
  // rounded 1.5x face, 774 x 869, is not quite in proportion, and keeping it could give a
  // different size to compare.
  const QImage face =
      LoadPicture(QStringLiteral("Im_Base")).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (const double zoom : {1.5, 2.0, 3.0}) {
    const QImage big = LoadPictureAt(QStringLiteral("Im_Base"), zoom);
    ASSERT_FALSE(big.isNull());
    const QImage back = big.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(face, back, face.rect()), 2.0) << ZoomName(zoom);
  }
}

TEST(Zoom, ButtonPatchesBlendIntoTheFaceAtEverySize) {
  struct Case {
    const char* picture;
    const char* shownAt;
    bool sameAsFace;  // the face shows this very state
  };
  // Where sameAsFace is false the patch shows the other look, so its interior is expected to
  // differ and the border alone is compared.
  const Case cases[] = {{"Puls_Off", "Puls_GameOn", true},   {"Puls_On", "Puls_GameOn", false},
                        {"Puls_GameA", "Puls_Game", true},   {"Puls_GameB", "Puls_Game", false},
                        {"Puls_Start", "Puls_Start", false}, {"Puls_Jump", "Puls_Jump", true}};
  for (const double zoom : kZooms) {
    SCOPED_TRACE(ZoomName(zoom));
    const QImage face = LoadPictureAt(QStringLiteral("Im_Base"), zoom);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.picture);
      const ElementPlace* at = FindElement(c.shownAt);
      const QRect cover = ZoomedRect(QRect(at->x, at->y, at->w, at->h), zoom);
      // The place is passed so that the patch is rounded on the same grid as cover; without it, a
      // patch at an odd column or row could come out with another size at 1.5x.
      const QImage patch = LoadPictureAt(QString::fromLatin1(c.picture), zoom, QPoint(at->x, at->y));
      ASSERT_EQ(patch.size(), cover.size());
      const QImage under = face.copy(cover);
      long diff = 0, n = 0;
      for (int y = 0; y < patch.height(); ++y) {
        for (int x = 0; x < patch.width(); ++x) {
          if (x != 0 && x != patch.width() - 1 && y != 0 && y != patch.height() - 1) continue;
          const QRgb a = patch.pixel(x, y), b = under.pixel(x, y);
          diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
          ++n;
        }
      }
      EXPECT_LT(double(diff) / double(n), 12.0) << "seam along the border";
      // The jump button is pressed in on the face and raised on its patch,
      // but its border is the face's.
      if (c.sameAsFace && std::string(c.picture) != "Puls_Jump") {
        // The whole patch is compared here, not just its frame. MeanDifference works per channel,
        // so 4.0 is as strict as the 12.0 per pixel used for the border.
        EXPECT_LT(MeanDifference(patch, under, patch.rect()), 4.0) << "the same state looks the same";
      }
    }
  }
}

TEST(Zoom, SegmentsEnlargePixelForPixelAtWholeSizes) {
  const QImage keyed = KeyedOut(LoadPicture(QStringLiteral("Im_Man0502")));
  // Whole sizes only: there each source pixel becomes a zoom x zoom block, and the integer
  // division x / zoom finds it again. At 3, columns 0, 1 and 2 all lead back to column 0.
  for (const int zoom : {2, 3}) {
    const QImage big = LoadPictureAt(QStringLiteral("Im_Man0502"), zoom);
    ASSERT_EQ(big.size(), keyed.size() * zoom);
    int wrong = 0;
    // Pixels are compared with their alpha, so this also shows that a segment is loaded with its
    // background already keyed out.
    for (int y = 0; y < big.height(); ++y)
      for (int x = 0; x < big.width(); ++x) wrong += big.pixel(x, y) != keyed.pixel(x / zoom, y / zoom);
    EXPECT_EQ(wrong, 0) << "zoom " << zoom;
  }
}

TEST(Zoom, KeyColourNeverBleedsIntoEdgesAtOneAndAHalf) {
  // A green dot on the magenta key: enlarged, its edge may fade out but
  // never turn pink.
  QImage img(3, 3, QImage::Format_RGB32);
  img.fill(qRgb(255, 0, 255));
  img.setPixel(1, 1, qRgb(0, 200, 0));
  // Format_ARGB32 holds colours not multiplied by alpha, so an edge pixel that has half faded out
  // still reads as the dot's own green and can be checked below.
  const QImage out = KeyedOut(img, 1.5).convertToFormat(QImage::Format_ARGB32);
  // 3 times 1.5 is 4.5, rounded up to 5.
  ASSERT_EQ(out.size(), QSize(5, 5));
  int seen = 0;
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = out.pixel(x, y);
      // A fully transparent pixel shows no colour, so what it holds does not matter.
      if (qAlpha(c) == 0) continue;
      ++seen;
      EXPECT_EQ(qRed(c), 0) << x << "," << y;
      EXPECT_EQ(qBlue(c), 0) << x << "," << y;
      EXPECT_NEAR(qGreen(c), 200, 2) << x << "," << y;
    }
  }
  // Without this count the test would also pass on a picture that came out entirely transparent.
  EXPECT_GE(seen, 2) << "the dot is still there";
}

TEST(Zoom, HalfSizeAveragesOnTheGridOfItsPlace) {
  // Four columns 0, 40, 80, 120: on the even grid pairs (0,40) (80,120); a
  // place at an odd column starts half a pixel earlier, the edge repeated.
  QImage img(4, 2, QImage::Format_RGB32);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) img.setPixel(x, y, qRgb(40 * x, 40 * x, 40 * x));
  const QImage even = HalfSize(img);
  ASSERT_EQ(even.size(), QSize(2, 1));
  // (0 + 40) / 2 is 20, and the next pair gives (80 + 120) / 2 = 100.
  EXPECT_EQ(qRed(even.pixel(0, 0)), 20);
  EXPECT_EQ(qRed(even.pixel(1, 0)), 100);
  const QImage odd = HalfSize(img, QPoint(1, 0));
  // The odd start pairs the columns as (0,0) (40,80) (120,120), which gives three columns, 0, 60
  // and 120, instead of two.
  ASSERT_EQ(odd.size(), QSize(3, 1));
  EXPECT_EQ(qRed(odd.pixel(0, 0)), 0);
  EXPECT_EQ(qRed(odd.pixel(1, 0)), 60);
  EXPECT_EQ(qRed(odd.pixel(2, 0)), 120);
}

// Pixels of `face` that the white surround cannot reach: the unit as the
// picture shows it, bright prints inside included.
std::vector<char> InsideOf(const QImage& face) {
  // Floods from the picture's border through pixels lighter than grey 200 and returns the
  // complement, row by row, with 1 for inside. A bright print enclosed by darker pixels is not
  // reached and so counts as part of the unit.
  const int w = face.width(), h = face.height();
  std::vector<char> outside(size_t(w) * size_t(h), 0);
  std::vector<QPoint> todo;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || outside[size_t(y) * w + x]) return;
    if (qGray(face.pixel(x, y)) <= 200) return;
    // Marked when pushed, not when popped, so a pixel enters the list at most once however many
    // neighbours reach it.
    outside[size_t(y) * w + x] = 1;
    todo.push_back(QPoint(x, y));
  };
  // All four sides are seeded because the unit comes close to the edges and can split the white
  // surround into separate areas that one corner would not reach.
  for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
  for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    // Spreads to the four direct neighbours and not diagonally, so an edge whose dark pixels touch
    // only at their corners still holds the flood back.
    visit(p.x() + 1, p.y()), visit(p.x() - 1, p.y()), visit(p.x(), p.y() + 1), visit(p.x(), p.y() - 1);
  }
  for (char& c : outside) c = !c;
  return outside;
}

std::vector<char> MaskOf(const QRegion& region, QSize size) {
  std::vector<char> mask(size_t(size.width()) * size_t(size.height()), 0);
  // Clipped to the picture first: the outline can reach past the face's right edge, and those
  // columns would otherwise be written into the next row of the mask.
  for (const QRect& r : region.intersected(QRect(QPoint(), size))) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) mask[size_t(y) * size.width() + x] = 1;
  }
  return mask;
}

TEST(Zoom, OutlineIsWithinAPixelOfTheFacePaintedAtThatSize) {
  for (const double zoom : kZooms) {
    SCOPED_TRACE(ZoomName(zoom));
    const QImage face = LoadPictureAt(QStringLiteral("Im_Base"), zoom);
    const QRegion outline = LoadOutline(zoom);
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_EQ(outline.boundingRect().top(), 0);
    EXPECT_EQ(outline.boundingRect().bottom(), face.height() - 1);
    const int w = face.width(), h = face.height();
    // Both masks have one entry per pixel in the same row order, so a single index compares them.
    const std::vector<char> picture = InsideOf(face), shape = MaskOf(outline, face.size());
    // Every pixel the two disagree on has a pixel of the other's kind next
    // to it (diagonals included).
    auto near = [&](const std::vector<char>& mask, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = x + dx, v = y + dy;
          // Neighbours beyond the picture's edge do not count as a match.
          if (u >= 0 && v >= 0 && u < w && v < h && mask[size_t(v) * w + u]) return true;
        }
      return false;
    };
    int far = 0, disagree = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        if (picture[i] == shape[i]) continue;
        ++disagree;
        // Looks in the mask that lacks the pixel. If the outline starts at column 9 and the
        // picture at 10, pixel 9 passes because 10 is next to it; were the outline to start at 8
        // on a straight edge, pixel 8 would fail.
        if (shape[i] ? !near(picture, x, y) : !near(shape, x, y)) {
          // The first five places are named, while far goes on counting them all for the total
          // below.
          if (++far <= 5) ADD_FAILURE() << "more than a pixel off at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(far, 0) << disagree << " pixels disagree in all";
  }
}

TEST(Zoom, EveryPictureAndTheOutlineLoadAtEverySize) {
  // Everything the window needs for one size (how long it takes is the
  // size change's figure, scripts/perf/zoom_change.sh).
  for (const double zoom : kZooms) {
    qint64 pixels = 0;
    for (const ElementPlace& e : AllElements()) {
      // Elements that show another one's picture are skipped, so a shared picture is not loaded
      // again for each of its places.
      if (DrawsNothing(e.name) || PictureOf(e.name) != QString::fromLatin1(e.name)) continue;
      const QImage img = LoadPictureAt(QString::fromLatin1(e.name), zoom, QPoint(e.x, e.y));
      pixels += qint64(img.width()) * img.height();
    }
    // These two-look button patches are loaded by name because the walk above takes just pictures
    // named after their element. Dividing the bytes by 4 gives pixels for pictures of 32 bits
    // each.
    for (const char* name : {"Puls_Off", "Puls_On", "Puls_GameA", "Puls_GameB"})
      pixels += LoadPictureAt(QString::fromLatin1(name), zoom, QPoint(216, 446)).sizeInBytes() / 4;
    for (const char* name : {"Im_Piccina", "Im_Foto"})
      pixels += LoadPictureAt(QString::fromLatin1(name), zoom).sizeInBytes() / 4;
    const QRegion outline = LoadOutline(zoom);
    // The sum must exceed the area of the face alone, 516 x 579 x 2.25 = 672219 pixels at 1.5x.
    // Pictures that fail to load add nothing to it.
    EXPECT_GT(pixels, qint64(kFaceWidth * kFaceHeight * zoom * zoom)) << zoom;
    EXPECT_FALSE(outline.isEmpty()) << zoom;
  }
}

}  // namespace
}  // namespace vinelark
