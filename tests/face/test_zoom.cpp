// The window at every size it is shown at: its size and shape, the buttons,
// dragging, hints, the pictures' scale, unlit segments and its picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include "Unit1.h"
#include "after_paint.h"
#include "assets.h"
#include "layout.h"
#include "run_loop.h"
#include "window_rig.h"

namespace vinelark {
namespace {

std::string ZoomName(const ::testing::TestParamInfo<double>& info) {
  return "x" + std::to_string(int(info.param * 10));
}

class Zoomed : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    rig = std::make_unique<WindowRig>();
    form = rig->form.get();
    form->SetZoom(GetParam());
    form->show();
    form->move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    win = form->windowHandle();
  }
  double zoom() const { return GetParam(); }
  const TForm1::Element& El(const char* name) const { return *form->FindElement(QString::fromLatin1(name)); }
  QPoint Centre(const char* name) const { return El(name).rect.center(); }
  void Click(const char* name) { QTest::mouseClick(win, Qt::LeftButton, {}, Centre(name)); }
  // One pixel of the unit as shown, in window pixels.
  QRgb ShownAt(QImage& picture, QPointF at) const {
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixel(int(at.x() * ratio), int(at.y() * ratio));
  }

  std::unique_ptr<WindowRig> rig;
  TForm1* form = nullptr;
  QWindow* win = nullptr;
};

TEST_P(Zoomed, TheWindowIsTheWholeUnitAtThatSizeShapedByItsOutline) {
  const QSize expected(int(std::ceil(kFaceWidth * zoom())), int(std::ceil(kFaceHeight * zoom())));
  EXPECT_EQ(form->size(), expected);
  EXPECT_EQ(form->mask(), LoadOutline(zoom()));
  // Within a pixel of the 1x silhouette scaled up: every pixel the two
  // disagree on lies next to one of the other kind.
  const QRegion small = LoadOutline(1.0), shape = form->mask();
  auto scaled = [&](int x, int y) { return small.contains(QPoint(int(x / zoom()), int(y / zoom()))); };
  int far = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const bool inside = shape.contains(QPoint(x, y));
      if (inside == scaled(x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = shape.contains(QPoint(x + dx, y + dy)) != inside || scaled(x + dx, y + dy) == inside;
      if (!near && ++far <= 3) ADD_FAILURE() << "outline more than a pixel off at " << x << "," << y;
    }
  }
  EXPECT_EQ(far, 0);
}

TEST_P(Zoomed, EveryPictureIsMadeForItsPlaceAtThatSize) {
  const qreal ratio = form->devicePixelRatioF();
  for (const ElementPlace& place : AllElements()) {
    const TForm1::Element& e = El(place.name);
    EXPECT_EQ(e.rect, ZoomedRect(QRect(place.x, place.y, place.w, place.h), zoom())) << place.name;
    if (e.picture.isNull()) continue;
    // One picture pixel to one screen pixel: segments always, the face up
    // to its largest stored size (3x), beyond which the screen enlarges it.
    const qreal expected = e.segment ? ratio : std::min(ratio, 3.0 / zoom());
    EXPECT_DOUBLE_EQ(e.picture.devicePixelRatio(), expected) << place.name;
    const QSizeF shown = QSizeF(e.picture.size()) / e.picture.devicePixelRatio();
    EXPECT_LE(std::abs(e.drawAt.x() - e.rect.x()) + std::abs(e.drawAt.y() - e.rect.y()), 1.0) << place.name;
    EXPECT_NEAR(shown.width(), e.rect.width(), 1.0) << place.name;
    EXPECT_NEAR(shown.height(), e.rect.height(), 1.0) << place.name;
  }
  EXPECT_EQ(El("Im_Base").drawAt, QPointF(0, 0));
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
    EXPECT_EQ(ratio, 2.0);
  }
}

TEST_P(Zoomed, EachConsoleButtonTakesItsClick) {
  Click("Puls_GameOn");
  EXPECT_EQ(rig->state().GameState, GameState::Idle);
  EXPECT_EQ(El("Puls_GameOn").picture.cacheKey(), El("Puls_On").picture.cacheKey());
  Click("Puls_Game");
  EXPECT_EQ(rig->state().GameMode, 2);
  QTest::mousePress(win, Qt::LeftButton, {}, Centre("Puls_Start"));
  EXPECT_FALSE(El("Puls_Start").shown);
  QTest::mouseRelease(win, Qt::LeftButton, {}, Centre("Puls_Start"));
  EXPECT_EQ(rig->state().GameState, GameState::GameB);
  // Just outside the start key, on the bare face, a press does nothing.
  const QPoint beside = El("Puls_Start").rect.topRight() + QPoint(int(4 * zoom()), 0);
  Click("Puls_GameOn");
  Click("Puls_GameOn");
  QTest::mousePress(win, Qt::LeftButton, {}, beside);
  EXPECT_TRUE(El("Puls_Start").shown);
  QTest::mouseRelease(win, Qt::LeftButton, {}, beside);
}

TEST_P(Zoomed, DraggingMovesByScreenPixels) {
  form->move(40, 30);
  const QPoint grip = El("Im_ScreenTop").rect.topLeft() + QPoint(40, 30);
  QTest::mousePress(win, Qt::LeftButton, {}, grip);
  EXPECT_EQ(form->DragX, 40);
  EXPECT_EQ(form->DragY, 30);
  QTest::mouseMove(win, grip + QPoint(5, -2));
  EXPECT_EQ(form->pos(), QPoint(45, 28));
  QTest::mouseRelease(win, Qt::LeftButton, {}, grip + QPoint(5, -2));
}

TEST_P(Zoomed, HintsAndPointersSitOnTheScaledElements) {
  QTest::mouseMove(win, Centre("Puls_Start"));
  EXPECT_EQ(form->cursor().shape(), Qt::PointingHandCursor);
  QHelpEvent help(QEvent::ToolTip, Centre("Puls_Start"), form->mapToGlobal(Centre("Puls_Start")));
  QCoreApplication::sendEvent(form, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Press to start game"));
  const QPoint joystick = El("Puls_Move").rect.bottomRight() - QPoint(2, 2);
  QTest::mouseMove(win, joystick);
  QHelpEvent help2(QEvent::ToolTip, joystick, form->mapToGlobal(joystick));
  QCoreApplication::sendEvent(form, &help2);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Use arrow keys to move"));
}

TEST_P(Zoomed, ALitSegmentRepaintsOnlyItsOwnRectangle) {
  QCoreApplication::processEvents();
  PaintedRects recorder(*form);
  std::vector<QRect>& painted = recorder.rects;
  form->SetUnlitSegments(1);
  QCoreApplication::processEvents();
  painted.clear();
  form->SetLit(RubberSeg(6, 3), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.empty(); }));
  for (const QRect& r : painted) EXPECT_TRUE(El("Im_Rubber0603").rect.contains(r));
}

// Qt's painter hands a picture drawn through a clip of many pieces to its
// pool of threads. The threads' own count of waits tells whether any of them
// woke: a pool thread that already exists (made by an earlier test) counts as
// well as one made now.
struct PoolThreads {
  int threads = 0;
  long waits = 0;
};

PoolThreads PoolThreadsNow() {
  PoolThreads now;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)")) continue;
    ++now.threads;
    QFile status(tasks.filePath(task + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("voluntary_ctxt_switches:")) now.waits += line.mid(24).trimmed().toLong();
    }
  }
  return now;
}

TEST_P(Zoomed, PaintingAClimbsChangesWakesNoOtherThread) {
  form->SetUnlitSegments(1);
  form->repaint();
  const PoolThreads before = PoolThreadsNow();
  // A tick's worth of changes all over the LCD, painted in one go, many times.
  for (int round = 0; round < 20; ++round) {
    for (int row = 1; row <= 5; ++row)
      form->SetLit(RubberSeg(2 * ((row + round) % 6) + (row == 5 ? 2 : 0), row), round % 2 == 0);
    form->SetLit(ManSeg(1 + 2 * (round % 6), 1), true);
    QCoreApplication::processEvents();
  }
  form->SetPausedLook(true);  // the dim layer over the whole LCD
  QCoreApplication::processEvents();
  const PoolThreads after = PoolThreadsNow();
  EXPECT_EQ(after.threads, before.threads) << "pool threads started while painting";
  EXPECT_EQ(after.waits, before.waits) << "pool threads woke while painting";
}

TEST_P(Zoomed, UnlitSegmentsShowFaintlyAndLitOnesAsBefore) {
  // A pixel of the man's segment and of a digit's middle bar, both dark.
  const TForm1::Element& man = El("Im_Man0805");
  const QImage& manPicture = man.picture;
  QPoint inMan(-1, -1);
  for (int y = 0; y < manPicture.height() && inMan.x() < 0; ++y)
    for (int x = 0; x < manPicture.width() && inMan.x() < 0; ++x)
      if (qAlpha(manPicture.pixel(x, y)) == 255) inMan = QPoint(x, y);
  ASSERT_GE(inMan.x(), 0);
  const QPointF manAt = man.drawAt + QPointF(inMan) / manPicture.devicePixelRatio();
  const QImage& eight = El("Im_Num8").picture;
  QPoint inBar(eight.width() / 2, eight.height() / 2);
  while (inBar.y() < eight.height() && qAlpha(eight.pixel(inBar)) < 255) inBar.ry()++;
  ASSERT_LT(inBar.y(), eight.height()) << "no middle bar in the 8";
  const QPointF barAt = El("Im_NumPos2").drawAt + QPointF(inBar) / eight.devicePixelRatio();

  std::vector<QRgb> manShown, barShown;
  for (int level = 0; level <= 2; ++level) {
    form->SetUnlitSegments(level);
    QImage shot = form->UnitPicture();
    manShown.push_back(ShownAt(shot, manAt));
    barShown.push_back(ShownAt(shot, barAt));
  }
  // How far each level moves the bare screen towards the lit colour, on
  // the channel where the two differ most.
  auto share = [](QRgb bare, QRgb shown, QRgb lit) {
    int best = 0;
    double part = 0;
    for (int shift : {16, 8, 0}) {
      const int b = int(bare >> shift & 0xff), s = int(shown >> shift & 0xff), l = int(lit >> shift & 0xff);
      if (std::abs(l - b) > std::abs(best)) {
        best = l - b;
        part = double(s - b) / (l - b);
      }
    }
    EXPECT_GE(std::abs(best), 40) << "the lit colour stands out from the screen";
    return part;
  };
  const QRgb manLit = manPicture.pixel(inMan), barLit = eight.pixel(inBar);
  for (auto [shown, lit] : {std::pair{manShown, manLit}, std::pair{barShown, barLit}}) {
    EXPECT_NEAR(share(shown[0], shown[1], lit), 0.07, 0.03);
    EXPECT_NEAR(share(shown[0], shown[2], lit), 0.18, 0.03);
  }
  // Lit, the segment looks the same at every level.
  form->SetLit(ManSeg(8, 5), true);
  for (int level = 0; level <= 2; ++level) {
    form->SetUnlitSegments(level);
    QImage shot = form->UnitPicture();
    EXPECT_EQ(ShownAt(shot, manAt), manLit) << level;
  }
}

TEST_P(Zoomed, ThePictureOfTheUnitIsAsShownAndClearOutsideTheOutline) {
  QImage shot = form->UnitPicture();
  const qreal ratio = form->devicePixelRatioF();
  EXPECT_EQ(shot.size(), form->size() * ratio);
  EXPECT_TRUE(shot.hasAlphaChannel());
  EXPECT_EQ(qAlpha(ShownAt(shot, QPointF(0, 0))), 0);
  EXPECT_EQ(qAlpha(ShownAt(shot, QPointF(form->width() - 1, form->height() - 1))), 0);
  const QPoint mid = Centre("Puls_Start");
  EXPECT_EQ(qAlpha(ShownAt(shot, mid)), 255);
  // The same pixels as the window shows, over the start key; its surface
  // may round colours a step differently.
  const QImage seen = form->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(seen.size(), shot.size());
  const QRect key(El("Puls_Start").rect.topLeft() * ratio, El("Puls_Start").rect.size() * ratio);
  double difference = 0;
  for (int y = key.top(); y <= key.bottom(); ++y)
    for (int x = key.left(); x <= key.right(); ++x)
      difference += std::abs(qGray(seen.pixel(x, y)) - qGray(shot.pixel(x, y)));
  EXPECT_LE(difference / (key.width() * key.height()), 1.5);
}

TEST_P(Zoomed, LooksShownBeforeTheChangeStayShown) {
  form->SetZoom(1.0);
  Click("Puls_GameOn");
  Click("Puls_Game");
  rig->seam.DigitGlyph(3, 7);  // the game's own state, which the window shows
  rig->seam.DigitShown(3, true);
  form->SetZoom(zoom());
  EXPECT_EQ(El("Puls_GameOn").picture.cacheKey(), El("Puls_On").picture.cacheKey());
  EXPECT_EQ(El("Puls_Game").picture.cacheKey(), El("Puls_GameB").picture.cacheKey());
  EXPECT_EQ(El("Im_NumPos3").picture.cacheKey(), El("Im_Num7").picture.cacheKey());
  EXPECT_EQ(El("Im_NumPos4").picture.isNull(), true);
  EXPECT_EQ(El("Im_Rubber0603").picture.cacheKey(), El("Im_Rubber1201").picture.cacheKey());
}

INSTANTIATE_TEST_SUITE_P(EverySize, Zoomed, ::testing::ValuesIn(kZooms), ZoomName);

TEST(ZoomChange, KeepsTheCentreOnTheScreen) {
  struct Case {
    QRect before;
    QSize now;
    QPoint at;
  };
  const QRect screen(0, 0, 1920, 1080);
  for (const Case& c : {Case{{600, 200, 516, 579}, {774, 869}, {471, 55}},
                        Case{{471, 55, 774, 869}, {516, 579}, {600, 200}},     // and back
                        Case{{10, 20, 516, 579}, {1032, 1158}, {0, 0}},        // kept on, top left first
                        Case{{1400, 500, 516, 579}, {774, 869}, {1146, 211}},  // right and bottom edges
                        Case{{1920 + 100, 50, 516, 579}, {774, 869}, {1920, 0}}}) {
    const QRect area = c.before.x() >= 1920 ? QRect(1920, 0, 1280, 1024) : screen;
    EXPECT_EQ(ResizedWindowPlace(c.before, c.now, area), c.at) << c.before.x() << "," << c.before.y();
  }
}

TEST(ZoomChange, AWindowParkedOffTheScreensStaysOff) {
  WindowRig rig;
  rig.form->show();
  for (const double zoom : {3.0, 1.5}) {
    rig.form->SetZoom(zoom);
    const QRect now(rig.form->pos(), rig.form->size());
    for (const QScreen* screen : QGuiApplication::screens()) EXPECT_FALSE(screen->geometry().intersects(now)) << zoom;
  }
}

// The stored size is set while the unit waits off the screens for PLAY:
// nothing is painted there, and its pictures are made only when it is
// first painted on a screen.
TEST(ZoomChange, ParkedItsPicturesWaitForTheFirstPaintOnAScreen) {
  WindowRig rig;
  rig.form->show();
  QCoreApplication::processEvents();
  const int faceAt1x = rig.form->FindElement(QStringLiteral("Im_Base"))->picture.width();
  rig.form->SetZoom(3.0);
  PaintedRects painted(*rig.form);
  rig.form->update();
  RunFor(100);  // past the update's request and its timer
  EXPECT_EQ(rig.form->FindElement(QStringLiteral("Im_Base"))->picture.width(), faceAt1x);
  bool afterPaint = false;
  RunAfterNextPaint(*rig.form, [&] { afterPaint = true; });
  painted.rects.clear();
  rig.form->move(0, 0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.form.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.rects.empty(); }));
  EXPECT_TRUE(painted.rects.front().contains(rig.form->FindElement(QStringLiteral("Im_ScreenTop"))->rect))
      << "all of it, once on a screen";
  EXPECT_FALSE(afterPaint) << "told from the event loop, after the paint";
  ASSERT_TRUE(QTest::qWaitFor([&] { return afterPaint; }));
  const QImage& face = rig.form->FindElement(QStringLiteral("Im_Base"))->picture;
  EXPECT_EQ(qRound(face.width() / face.devicePixelRatio()), qRound(kFaceWidth * 3.0));
}

TEST(ZoomChange, ASizeNotOfferedChangesNothing) {
  WindowRig rig;
  for (const double zoom : {0.5, 1.25, 4.0}) {
    rig.form->SetZoom(zoom);
    EXPECT_EQ(rig.form->Zoom(), 1.0);
    EXPECT_EQ(rig.form->size(), QSize(kFaceWidth, kFaceHeight));
  }
}

}  // namespace
}  // namespace vinelark
