// The main window driven through its window handle, so hit-testing, the
// mouse grab and the keys go the way real input goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "key_map.h"
#include "layout.h"
#include "window_rig.h"

namespace vinelark {
namespace {

// Tests send synthetic mouse and key events to the QWindow or straight to the form, then read the
// result from three places: the form's elements (shown flag, picture, hint), the engine state
// behind the rig, and Qt's own cursor, tooltip and popup state. The fixture builds a new WindowRig
// for each test and keeps the raw form and win pointers into it, so whoever replaces the rig must
// fetch both again. Pictures are compared by cacheKey, which tells whether two elements share one
// image, not whether they merely look alike. Blinking is driven by stepping the rig's clock, while
// painting, exposure and activation are waited for on the real event loop.
class MainWindow : public ::testing::Test {
 protected:
  // Order matters: the form creates itself off the screen, so it is moved on before the wait for
  // exposure, and the window handle is there to take only once the widget has been shown. The drag
  // tests count from (100, 80).
  void SetUp() override {
    rig = std::make_unique<WindowRig>();
    form = rig->form.get();
    form->show();
    form->move(100, 80);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    win = form->windowHandle();
  }
  // Destroys the form with the rig; form and win dangle from here on.
  void TearDown() override { rig.reset(); }

  // FindElement gives null for a name the form does not have, and the result is dereferenced here
  // unchecked, so only existing names may be passed. The point is in window coordinates, as the
  // QTest mouse calls on win expect.
  QPoint Centre(const char* name) const { return form->FindElement(name)->rect.center(); }
  const TForm1::Element& El(const QString& name) const { return *form->FindElement(name); }
  void Click(const char* name, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(win, b, {}, Centre(name)); }
  // The picture a digit position shows, as a glyph number, or -1 for blank.
  int Glyph(int pos) const {
    // A position shows a digit by holding a copy of that digit's picture, and QImage copies keep
    // the same cacheKey until one is changed. The digit is therefore found by comparing keys with
    // Im_Num0 to Im_Num9.
    const QImage& p = El(QStringLiteral("Im_NumPos%1").arg(pos)).picture;
    if (p.isNull()) return -1;
    for (int d = 0; d <= 9; ++d) {
      if (El(QStringLiteral("Im_Num%1").arg(d)).picture.cacheKey() == p.cacheKey()) return d;
    }
    // A picture that is none of the ten digits, kept apart from -1 so that a wrong picture does
    // not pass for a blank.
    return -2;
  }
  // Gives five characters, position 1 first. A position counts only if it is both shown and holds
  // a digit; otherwise it reads as a space, so a lone zero is four spaces and "0".
  std::string Readout() const {
    std::string s;
    for (int pos = 1; pos <= 5; ++pos) {
      const int g = Glyph(pos);
      s += (El(QStringLiteral("Im_NumPos%1").arg(pos)).shown && g >= 0) ? char('0' + g) : ' ';
    }
    return s;
  }

  // Owns the form; the two pointers below only borrow from it.
  std::unique_ptr<WindowRig> rig;
  TForm1* form = nullptr;
  QWindow* win = nullptr;
};

TEST_F(MainWindow, EverySegmentIsBoundToItsElementAndStartsDark) {
  for (SegmentId id = 0; id < kSegmentCount; ++id) {
    const QString name = QString::fromStdString(SegmentName(id));
    const TForm1::Element* e = form->FindElement(name);
    ASSERT_NE(e, nullptr) << name.toStdString();
    // This is the layout table's lookup, not the form's method of the same name. Comparing the two
    // shows that the element sits at its table place unscaled.
    const ElementPlace* place = FindElement(name.toStdString());
    EXPECT_EQ(e->rect, QRect(place->x, place->y, place->w, place->h));
    EXPECT_FALSE(e->shown);
    // A dark segment already has its picture; lighting it only turns the shown flag on.
    EXPECT_FALSE(e->picture.isNull()) << name.toStdString();
    form->SetLit(id, true);
    EXPECT_TRUE(e->shown);
  }
  // Shared pictures, copied at creation.
  const qint64 rubber = El("Im_Rubber1201").picture.cacheKey();
  EXPECT_EQ(El("Im_Rubber0001").picture.cacheKey(), rubber);
  EXPECT_EQ(El("Im_Rubber1205").picture.cacheKey(), rubber);
  EXPECT_EQ(El("Im_Bonus4").picture.cacheKey(), El("Im_Bonus2").picture.cacheKey());
  EXPECT_EQ(El("Im_Life3").picture.cacheKey(), El("Im_Life1").picture.cacheKey());
  // Not every column and row pair has a segment, and the lookup answers null for the gaps.
  EXPECT_EQ(form->FindElement("Im_Man0205"), nullptr);
  EXPECT_EQ(form->FindElement("Im_Rubber0005"), nullptr);
  for (int pos = 1; pos <= 5; ++pos) EXPECT_FALSE(El(QStringLiteral("Im_NumPos%1").arg(pos)).shown);
}

TEST_F(MainWindow, CreationPlacesTheWindowOffTheScreenFramelessAndShaped) {
  // A second form on the same engine, because the fixture's own has already been moved from where
  // its creation put it.
  TForm1 fresh(rig->engine, [](const Input&) { return false; });
  EXPECT_EQ(fresh.Left(), -500);
  EXPECT_EQ(fresh.Top(), -800);
  EXPECT_TRUE(fresh.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(fresh.size(), QSize(516, 579));
  // The corner lies outside the unit's outline, while (258, 300), halfway across the 516 pixel
  // width, lies inside.
  EXPECT_FALSE(fresh.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(fresh.mask().contains(QPoint(258, 300)));
}

TEST_F(MainWindow, PowerOnShowsTheLoneZeroAndChangesTheSwitch) {
  EXPECT_EQ(El("Puls_GameOn").hint, "Click to turn game on");
  // Taken before the first click, so that the end of the test can prove that switching off brings
  // back the very same picture.
  const qint64 offLook = El("Puls_GameOn").picture.cacheKey();
  Click("Puls_GameOn");
  EXPECT_EQ(rig->state().GameState, GameState::Idle);
  EXPECT_EQ(Readout(), "    0");
  EXPECT_EQ(El("Puls_GameOn").hint, "Click to turn game off");
  EXPECT_EQ(El("Puls_GameOn").picture.cacheKey(), El("Puls_On").picture.cacheKey());
  Click("Puls_GameOn");
  EXPECT_EQ(rig->state().GameState, GameState::Off);
  EXPECT_EQ(Readout(), "     ");
  EXPECT_EQ(El("Puls_GameOn").picture.cacheKey(), offLook);
  EXPECT_EQ(El("Puls_GameOn").hint, "Click to turn game on");
}

TEST_F(MainWindow, APressAndReleaseOffTheSwitchIsNoClick) {
  // The press and the release land on two different switches, and neither may turn the game on.
  QTest::mousePress(win, Qt::LeftButton, {}, Centre("Puls_GameOn"));
  QTest::mouseRelease(win, Qt::LeftButton, {}, Centre("Puls_Game"));
  EXPECT_EQ(rig->state().GameState, GameState::Off);
}

TEST_F(MainWindow, StartHeldShowsTheHiScoreAndBlinksTheIndicator) {
  // The high score has to be in the settings the rig is built with, so the fixture's rig is
  // replaced, and form and win are fetched again because the old ones died with it.
  rig = std::make_unique<WindowRig>(std::vector<ReplaySetting>{{"HiscoreA", "123"}});
  form = rig->form.get();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  win = form->windowHandle();
  Click("Puls_GameOn");
  QTest::mousePress(win, Qt::LeftButton, {}, Centre("Puls_Start"));
  EXPECT_FALSE(El("Puls_Start").shown);
  // The stored 123 fills the three middle positions, with a 0 on either side.
  EXPECT_EQ(Readout(), "01230");
  EXPECT_TRUE(El("Im_Life1").shown);
  // The blink on the window's clock: 480 ms dark, 480 ms lit.
  rig->Step(479);
  EXPECT_TRUE(El("Im_Life1").shown);
  // Pins the change to the exact millisecond: still lit at 479, dark at 480, and lit again at 960
  // after the next step.
  rig->Step(1);
  EXPECT_FALSE(El("Im_Life1").shown);
  rig->Step(480);
  EXPECT_TRUE(El("Im_Life1").shown);
  // Released outside the window: the start key still gets it.
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(600, 700));
  // The release at (600, 700) was beyond the 516 by 579 window, yet it brings the key back and
  // starts the game.
  EXPECT_TRUE(El("Puls_Start").shown);
  EXPECT_FALSE(El("Im_Life1").shown);
  EXPECT_EQ(rig->state().GameState, GameState::GameA);
  EXPECT_TRUE(El("Im_Monkey2").shown);
  EXPECT_EQ(Readout(), "     ");
}

TEST_F(MainWindow, RightAndMiddleButtonsDoNothingOnTheSwitches) {
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    Click("Puls_GameOn", b);
    EXPECT_EQ(rig->state().GameState, GameState::Off);
    Click("Puls_Game", b);
    EXPECT_EQ(rig->state().GameMode, 1);
  }
  // The start key is tried with the power on, where a left press would show the high score and its
  // release would start a game; the readout must stay at the lone zero instead.
  Click("Puls_GameOn");
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mousePress(win, b, {}, Centre("Puls_Start"));
    EXPECT_TRUE(El("Puls_Start").shown);
    QTest::mouseRelease(win, b, {}, Centre("Puls_Start"));
    EXPECT_EQ(rig->state().GameState, GameState::Idle);
    EXPECT_EQ(Readout(), "    0");
  }
}

TEST_F(MainWindow, GameSelectDuringGameAChangesOnlyTheNextGame) {
  Click("Puls_GameOn");
  Click("Puls_Start");
  ASSERT_EQ(rig->state().GameState, GameState::GameA);
  const qint64 aLook = El("Puls_Game").picture.cacheKey();
  QTest::mousePress(win, Qt::LeftButton, {}, Centre("Puls_Game"));
  QTest::mouseRelease(win, Qt::LeftButton, {}, Centre("Puls_Game"));
  // The mode changes at once, but the running game keeps its state: mode 2 beside GameA.
  EXPECT_EQ(rig->state().GameMode, 2);
  EXPECT_EQ(rig->state().GameState, GameState::GameA);
  EXPECT_EQ(El("Puls_Game").picture.cacheKey(), El("Puls_GameB").picture.cacheKey());
  EXPECT_EQ(El("Puls_Game").hint, "Game B selected (press to select Game A)");
  Click("Puls_Game");
  EXPECT_EQ(El("Puls_Game").picture.cacheKey(), aLook);
  EXPECT_EQ(El("Puls_Game").hint, "Game A selected (press to select Game B)");
}

TEST_F(MainWindow, DraggingMovesTopFirstThenLeftByThePointer) {
  std::vector<QPoint> moves;
  struct Recorder : QObject {
    std::vector<QPoint>* out;
    bool eventFilter(QObject*, QEvent* e) override {
      // Returning false lets the event go on to the form, so recording does not disturb the move.
      if (e->type() == QEvent::Move) out->push_back(static_cast<QMoveEvent*>(e)->pos());
      return false;
    }
  } recorder;
  // Must be set before the filter is installed, since the filter writes through this pointer.
  recorder.out = &moves;
  form->installEventFilter(&recorder);
  // (40,30) inside the screen area, which lies above every segment.
  const QPoint screenTop = El("Im_ScreenTop").rect.topLeft();
  QTest::mousePress(win, Qt::LeftButton, {}, screenTop + QPoint(40, 30));
  // The drag point is measured from the corner of the pressed element, not of the window: the
  // press was at the screen area's corner plus (40, 30).
  EXPECT_EQ(form->DragX, 40);
  EXPECT_EQ(form->DragY, 30);
  QTest::mouseMove(win, screenTop + QPoint(45, 28));
  QCoreApplication::processEvents();
  // The pointer went from (40, 30) to (45, 28), which is 5 right and 2 up, so the window goes from
  // (100, 80) to (105, 78).
  EXPECT_EQ(form->pos(), QPoint(105, 78));
  ASSERT_GE(moves.size(), 2u);
  // Top and left are set in two separate moves, so the last but one position has the new top with
  // the old left.
  EXPECT_EQ(moves[moves.size() - 2], QPoint(100, 78));  // up first
  EXPECT_EQ(moves.back(), QPoint(105, 78));
  QTest::mouseRelease(win, Qt::LeftButton, {}, screenTop + QPoint(45, 30));
  form->removeEventFilter(&recorder);

  // The right button sets the drag point too, but moves nothing.
  const QPoint at = form->pos();
  QTest::mousePress(win, Qt::RightButton, {}, QPoint(300, 300));
  EXPECT_EQ(form->DragX, 300);
  QTest::mouseMove(win, QPoint(320, 310));
  EXPECT_EQ(form->pos(), at);
  QTest::mouseRelease(win, Qt::RightButton, {}, QPoint(320, 310));
}

TEST_F(MainWindow, TheJumpButtonDragsButTheJoystickAndSwitchesNever) {
  QTest::mousePress(win, Qt::LeftButton, {}, Centre("Puls_Jump"));
  QTest::mouseMove(win, Centre("Puls_Jump") + QPoint(7, 3));
  EXPECT_EQ(form->pos(), QPoint(107, 83));
  QTest::mouseRelease(win, Qt::LeftButton, {}, Centre("Puls_Jump"));
  for (const char* name : {"Puls_Move", "Puls_GameOn", "Puls_Game", "Puls_Start"}) {
    const QPoint before = form->pos();
    QTest::mousePress(win, Qt::LeftButton, {}, Centre(name));
    QTest::mouseMove(win, Centre(name) + QPoint(10, 10));
    EXPECT_EQ(form->pos(), before) << name;
    QTest::mouseRelease(win, Qt::LeftButton, {}, Centre(name) + QPoint(10, 10));
  }
}

TEST_F(MainWindow, ArrowsAndCtrlReachTheEngine) {
  // A reference to the engine's live fields: it sets up a game in progress without playing up to
  // it, and later shows what the keys changed. PreparaSchermo then puts the fields on the display.
  EngineFields& e = rig->seam.Fields();
  e.GameState = GameState::GameA;
  e.Level = 1;
  e.Lives = 3;
  rig->seam.PreparaSchermo();
  QTest::keyClick(win, Qt::Key_Left);
  // Segment names carry column, then row, two digits each, so column 9 in row 1 is Im_Man0901. One
  // key press takes the man from column 11 to 9.
  EXPECT_EQ(e.ManCol, 9);
  EXPECT_TRUE(El("Im_Man0901").shown);
  EXPECT_FALSE(El("Im_Man1101").shown);
  QTest::keyClick(win, Qt::Key_A);  // other keys do nothing
  QTest::keyPress(win, Qt::Key_Control);
  EXPECT_FALSE(El("Puls_Jump").shown);
  // A repeat's release does not let CTRL go.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(form, &repeatRelease);
  EXPECT_FALSE(El("Puls_Jump").shown);
  QTest::keyRelease(win, Qt::Key_Control);
  EXPECT_TRUE(El("Puls_Jump").shown);
}

TEST_F(MainWindow, HintsAndPointersFollowTheElementUnderThePointer) {
  struct Case {
    const char* name;
    const char* hint;
    Qt::CursorShape cursor;
  };
  for (const Case& c : {Case{"Puls_GameOn", "Click to turn game on", Qt::PointingHandCursor},
                        Case{"Puls_Game", "Game A selected (press to select Game B)", Qt::PointingHandCursor},
                        Case{"Puls_Start", "Press to start game", Qt::PointingHandCursor},
                        Case{"Puls_Jump", "Use  'CTRL' key to jump", Qt::WhatsThisCursor},
                        Case{"Puls_Move", "Use arrow keys to move", Qt::ArrowCursor}}) {
    QTest::mouseMove(win, Centre(c.name));
    EXPECT_EQ(form->cursor().shape(), c.cursor) << c.name;
    // The help event is sent directly, so the test need not wait for the pointer to rest long
    // enough for a tooltip.
    QHelpEvent help(QEvent::ToolTip, Centre(c.name), form->mapToGlobal(Centre(c.name)));
    QCoreApplication::sendEvent(form, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.hint)) << c.name;
  }
  QTest::mouseMove(win, QPoint(258, 320));  // the title panel: no hint
  QHelpEvent help(QEvent::ToolTip, QPoint(258, 320), form->mapToGlobal(QPoint(258, 320)));
  QCoreApplication::sendEvent(form, &help);
  EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
  // A tooltip may take a moment to go after it is told to, so its text is polled rather than
  // checked once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::text().isEmpty(); }));
}

TEST_F(MainWindow, TheHintsNameTheKeysChosen) {
  KeyMap keys;
  ASSERT_TRUE(keys.Set(KeyAction::Jump, 0, Qt::Key_Z));
  ASSERT_TRUE(keys.Set(KeyAction::Left, 0, Qt::Key_A));
  form->SetKeyMap(&keys);
  EXPECT_EQ(El("Puls_Jump").hint, QStringLiteral("Use  'Z' key to jump"));
  // With one direction changed, the hint lists all four keys, the untouched ones by their default
  // names.
  EXPECT_EQ(El("Puls_Move").hint, QStringLiteral("Use A, Right, Up, Down to move"));
  form->SetKeyMap(nullptr);  // the defaults: the unit's own texts
  EXPECT_EQ(El("Puls_Jump").hint, QStringLiteral("Use  'CTRL' key to jump"));
  EXPECT_EQ(El("Puls_Move").hint, QStringLiteral("Use arrow keys to move"));
}

TEST_F(MainWindow, DigitPositionsKeepTheirShownFlagApartFromTheirPicture) {
  form->SetDigitGlyph(3, 7);
  EXPECT_FALSE(El("Im_NumPos3").shown);  // a hidden position stays dark
  form->SetDigitShown(3, true);
  EXPECT_EQ(Glyph(3), 7);
  form->SetDigitGlyph(3, kBlankGlyph);
  // Blanking takes the picture away but leaves the flag on, so the next glyph appears without
  // another SetDigitShown.
  EXPECT_TRUE(El("Im_NumPos3").shown);
  EXPECT_EQ(Glyph(3), -1);
  form->SetDigitGlyph(3, 2);
  EXPECT_EQ(Glyph(3), 2);
}

TEST_F(MainWindow, ALitSegmentRepaintsOnlyItsOwnRectangle) {
  // Paints still pending from the window's first showing are handled before recording starts; they
  // would cover more than the one cell.
  QCoreApplication::processEvents();
  PaintedRects recorder(*form);
  const std::vector<QRect>& painted = recorder.rects;
  form->SetLit(RubberSeg(6, 3), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.empty(); }));
  const QRect cell = El("Im_Rubber0603").rect;
  for (const QRect& r : painted) EXPECT_TRUE(cell.contains(r)) << r.x() << "," << r.y() << " " << r.width();
}

// Chords of mouse buttons and a window that loses the mouse mid-press:
// each ends with the start key shown and working.
class Chords : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // Added once here and not in Fresh, which runs for each case and would lengthen the menu every
    // time.
    menu.addAction(QStringLiteral("About..."));
  }
  // A fresh unit, powered on, active, with the popup menu.
  void Fresh() {
    // A new rig for each case brings the engine back to its starting state, so no chord inherits a
    // game or mode from the one before.
    rig = std::make_unique<WindowRig>();
    form = rig->form.get();
    form->SetPopupMenu(&menu);
    form->show();
    form->move(100, 80);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    win = form->windowHandle();
    form->activateWindow();
    // One case takes the focus away, which means something only if the unit really had it first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Click("Puls_GameOn");
  }
  void TearDown() override {
    // A chord that stops at a failed assertion can leave a popup open; it is closed before the
    // form goes.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    MainWindow::TearDown();
  }
  void Press(Qt::MouseButton b, const QPoint& at) { QTest::mousePress(win, b, {}, at); }
  void Release(Qt::MouseButton b, const QPoint& at) { QTest::mouseRelease(win, b, {}, at); }
  QMenu menu;
};

TEST_F(Chords, EveryChordLeavesTheStartKeyShownAndWorking) {
  // These points are worked out on the fixture's first form and stay right for the later ones,
  // which have the same size and layout.
  const QPoint face(258, 320), start = Centre("Puls_Start"), game = Centre("Puls_Game");
  struct Case {
    const char* name;
    std::function<void()> chord;
    int stateAfter;  // a start in state 4 starts game A
    int modeAfter;
  };
  auto otherButtonOn = [this](Qt::MouseButton held, const QPoint& at, Qt::MouseButton other) {
    // The values are captured by copy, because the returned function runs long after this call's
    // parameters are gone. Through this, win is read when the chord runs, so it is the current
    // rig's.
    return [this, held, at, other] {
      Press(held, at);
      Press(other, at);
      Release(other, at);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu while the left button holds";
      Release(held, at);
    };
  };
  const std::vector<Case> cases = {
      {"right held, left click on start",
       [&] {
         Press(Qt::RightButton, face);
         Press(Qt::LeftButton, start);
         EXPECT_FALSE(El("Puls_Start").shown);
         Release(Qt::LeftButton, start);
         EXPECT_TRUE(El("Puls_Start").shown);
         Release(Qt::RightButton, face);  // the menu opens, as for any right click
         ASSERT_EQ(QApplication::activePopupWidget(), &menu);
         menu.close();
       },
       1, 1},
      {"left held on start, right click", otherButtonOn(Qt::LeftButton, start, Qt::RightButton), 1, 1},
      {"left held on start, middle click", otherButtonOn(Qt::LeftButton, start, Qt::MiddleButton), 1, 1},
      {"left held on game select, right click", otherButtonOn(Qt::LeftButton, game, Qt::RightButton), 4, 2},
      {"left held on start, another window's popup opens",
       [&] {
         Press(Qt::LeftButton, start);
         QMenu other;
         other.addAction(QStringLiteral("elsewhere"));
         // Clear of the unit, whose right edge is at 100 + 516 = 616.
         other.popup(QPoint(700, 500));
         EXPECT_TRUE(El("Puls_Start").shown) << "the release comes with the popup";
         Release(Qt::LeftButton, start);  // reaches the popup, not the unit
         other.close();
       },
       1, 1},
      {"left held on start, another window takes the focus",
       [&] {
         Press(Qt::LeftButton, start);
         QWidget other;
         other.setGeometry(700, 500, 100, 100);
         other.show();
         other.activateWindow();
         // Activation comes from the window system some time after the request, so the start key
         // is looked at only once the other window has the focus.
         ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         EXPECT_TRUE(El("Puls_Start").shown);
         other.close();
         Release(Qt::LeftButton, start);
       },
       1, 1},
      {"left held on start, the window hidden",
       [&] {
         Press(Qt::LeftButton, start);
         form->hide();
         EXPECT_TRUE(El("Puls_Start").shown);
         form->show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
         Release(Qt::LeftButton, start);
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Taken after Fresh, since the reference belongs to the rig that Fresh has just built.
    const EngineFields& e = rig->state();
    c.chord();
    EXPECT_TRUE(El("Puls_Start").shown);
    EXPECT_EQ(Value(e.GameState), c.stateAfter);
    EXPECT_EQ(e.GameMode, c.modeAfter);
    // Power off and on, then start: the next press and release start a game.
    Click("Puls_GameOn");
    Click("Puls_GameOn");
    // The chord with the other window may have left the unit without the focus.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Press(Qt::LeftButton, start);
    EXPECT_FALSE(El("Puls_Start").shown);
    Release(Qt::LeftButton, start);
    EXPECT_TRUE(El("Puls_Start").shown);
    // A started game's state has the same number as its mode: 1 for most cases, but 2 after the
    // chord on game select, whose choice outlasts the power going off and on.
    EXPECT_EQ(Value(e.GameState), e.GameMode);
  }
}

}  // namespace
}  // namespace vinelark
