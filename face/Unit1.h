// The main window: the pictured unit with its LCD segments laid over the
// face, its outline, dragging, the console buttons and the keys. A view of
// the engine, written to as its display and console looks, and the place
// the user's input comes in.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "engine.h"
#include "key_map.h"

class QMenu;
class QPainter;

namespace vinelark {

// Where a window that was at `before` goes once resized to `now`: the same
// centre, moved into `area` (a screen's free area) as far as it fits there,
// its top left shown first.
QPoint ResizedWindowPlace(const QRect& before, const QSize& now, const QRect& area);
// The window's size with the unit shown at `zoom`.
QSize UnitSizeAt(double zoom);
// The largest of kZooms, up to `atMost`, whose unit fits in `area`; the
// smallest when none does.
double FittingZoom(const QSize& area, double atMost);

class TForm1 : public QWidget, public SegmentDisplay, public ConsoleLooks {
 public:
  // One picture element of the face: a segment, a button or an area that
  // only takes the mouse.
  struct Element {
    QString name;
    QRect rect;      // window pixels at the current size
    QRect place;     // where it sits at 1x
    QPointF drawAt;  // where its picture goes, for the picture's scale
    QImage picture;  // as drawn: segments keyed out, buttons opaque
    bool shown = false;
    bool segment = false;  // keyed out, takes no mouse input
    QString hint;
    Qt::CursorShape cursor = Qt::ArrowCursor;
  };

  // What the user does goes to `send`, which hands it to the game shown at
  // the wall clock's now; false when the game ignores it.
  using InputSink = std::function<bool(const Input&)>;

  // Shows the engine's game and sends what the user does.
  TForm1(Engine& shown, InputSink send, QWidget* parent = nullptr);
  ~TForm1() override;

  // The popup menu opened by the right button anywhere on the face.
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  // Shows that engine's game from now on: a recorded game played back,
  // then the user's own again.
  void ShowGame(Engine& shown);
  // The dim layer with a pause sign over the LCD.
  void SetPausedLook(bool paused);
  bool PausedLook() const { return pausedLook_; }
  // A short sign in the readout's amber over the LCD's top right corner (a
  // playback's time, a rewind, a loaded game waiting): empty for none.
  void SetSign(const QString& text);
  const QString& Sign() const { return sign_; }

  // Runs when the window closes (the sound player is released there).
  void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
  // Takes one local file dropped on the window, from a file manager.
  void SetDropHandler(std::function<void(const QString& path)> handler);

  // Window position in screen pixels; assigning either moves the window.
  int Left() const { return pos().x(); }
  int Top() const { return pos().y(); }
  void SetLeft(int left) { move(left, pos().y()); }
  void SetTop(int top) { move(pos().x(), top); }

  const Element* FindElement(const QString& name) const;

  // What the user does, from the keys, the mouse or a gamepad: the game
  // takes it at the wall clock's now.
  void UserInput(const Input& input) { send_(input); }
  // Lets go of the game keys held down on this window, as their releases
  // would: the window loses the keyboard, or the game is about to pause.
  void ReleaseKeys();
  // The connected gamepads, named in the joystick area's hint.
  void SetPadNames(const QStringList& names);
  // The keys the user chose; the defaults until set. The map must outlive
  // the window.
  void SetKeyMap(const KeyMap* keys) {
    keys_ = keys != nullptr ? keys : &defaultKeys_;
    NameKeys();
  }
  // The hints name the keys chosen now (the map changed).
  void NameKeys();
  // The size the unit is shown at, one of kZooms (1 by default): the size
  // asked for (WantedZoom), or the largest that fits the screen's free area
  // when that one does not. A change keeps the window's centre and keeps
  // the window on its screen; a change back, with the window not moved in
  // between, puts it back where it was.
  double Zoom() const { return zoom_; }
  double WantedZoom() const { return wanted_; }
  // The size of the window when not full screen.
  double WindowedZoom() const;
  void SetZoom(double zoom);
  // True when the unit at `zoom` fits the free area of the window's screen.
  bool Fits(double zoom) const;
  // Told whenever the size shown or the screen changes.
  void SetZoomShownHandler(std::function<void()> handler) { onZoomShown_ = std::move(handler); }
  // Full screen: the unit at the largest offered size that fits, centred on
  // black; the pointer hides after two seconds still; Esc leaves.
  void SetFullScreen(bool on);
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreenHandler(std::function<void(bool)> handler) { onFullScreen_ = std::move(handler); }
  // Where the unit's top left is in the window (not 0, 0 in full screen).
  QPoint UnitOrigin() const { return origin_; }
  bool PointerHidden() const { return pointerHidden_; }
  // Makes the pictures for the current size now, unless they are made: a
  // size set while parked off the screens waits for this or the first paint.
  void MakePictures();
  // How dark segments show: 0 not at all, 1 faint, 2 visible.
  int UnlitSegments() const { return unlit_; }
  void SetUnlitSegments(int level);
  void SetAlwaysOnTop(bool on);
  // The unit as shown, at its current size and the screen's pixel density,
  // transparent outside its outline.
  QImage UnitPicture();
  int DragX = 0;
  int DragY = 0;

  // SegmentDisplay
  void SetLit(SegmentId id, bool lit) override;
  void SetDigitShown(int pos, bool shown) override;
  void SetDigitGlyph(int pos, int glyph) override;

  // ConsoleLooks
  void ShowJumpButton(bool shown) override;
  void ShowStartButton(bool shown) override;
  void SetPowerLook(bool on) override;
  void SetGameLook(int mode) override;

  // The drag handlers of Im_Base, Im_ScreenTop and Puls_Jump.
  void Im_BaseMouseDown(const Element& sender, Qt::MouseButton button, int x, int y);
  void Im_BaseMouseMove(const Element& sender, Qt::MouseButtons buttons, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;
  // Losing the mouse while a press is held lets the holder go at once.
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  Element& At(int index) { return elements_[static_cast<size_t>(index)]; }
  int IndexOf(const QString& name) const;
  void SetShown(int index, bool shown);
  void SetPicture(int index, const QImage& picture);
  int IndexAt(const QPoint& pos) const;
  void UpdateCursor(const QPoint& pos);
  bool IsDragElement(int index) const;
  void Send(Input::Kind kind, Key key = Key::Left) { UserInput({kind, key}); }
  void LetGo(const QPoint* releasedAt);
  void LoseMouse();
  void LoseInput();
  void WatchForPopups(bool on);
  void PaintPauseLayer(QPainter& p) const;
  void PaintSign(QPainter& p) const;
  void MakePauseLayer(qreal ratio);
  void LoadPictures();
  void PlaceWindowFor(const QRect& before);
  static bool OnAScreen(const QRect& place);
  void PaintUnlit(QPainter& painter, int index);
  void ShowZoom(double zoom);
  void ShowFitting();
  void LayOutFullScreen(const QSize& window);
  QRect FreeArea() const;
  bool InUnit(const QPoint& pos) const;
  void ShowPointer();
  void ConsoleKey(KeyAction action, bool down, bool repeat);

  Engine* shown_;
  InputSink send_;
  KeyMap defaultKeys_;
  const KeyMap* keys_ = &defaultKeys_;
  QStringList padNames_;
  unsigned heldKeys_ = 0;  // a bit for each game key held down here
  bool startKeyHeld_ = false;
  bool pausedLook_ = false;
  QString sign_;

  std::vector<Element> elements_;  // in stacking order
  std::vector<int> segmentIndex_;  // engine segment id -> element
  int digitIndex_[kDigitPositions + 1] = {};
  int glyphIndex_[10] = {};
  int base_ = -1, screenTop_ = -1, jump_ = -1, power_ = -1, game_ = -1, start_ = -1;
  int off_ = -1, on_ = -1, gameA_ = -1, gameB_ = -1, move_ = -1;

  int pressed_ = -1;  // element holding the mouse after a left press
  bool watchingPopups_ = false;
  QMenu* popupMenu_ = nullptr;
  std::function<void()> onClose_;
  std::function<void(const QString& path)> onDrop_;

  double zoom_ = 1.0;
  double wanted_ = 1.0;
  QRegion outline_;  // the unit's shape at zoom_, at 0, 0
  QPoint origin_;
  // Where the window stood at each size since the user last moved it.
  std::vector<std::pair<double, QPoint>> trail_;
  QPoint placedAt_;
  std::function<void()> onZoomShown_;
  bool fullScreen_ = false;
  QPoint windowedAt_;
  QTimer pointerTimer_;
  bool pointerHidden_ = false;
  std::function<void(bool)> onFullScreen_;
  bool watchingScreens_ = false;
  QMetaObject::Connection screenWatch_;
  int unlit_ = 0;
  qreal picturesRatio_ = 0;
  bool rendering_ = false;             // UnitPicture paints wherever the window is
  bool unpaintedWhileParked_ = false;  // a paint skipped off the screens
  QImage pauseLayer_;  // the dim layer and pause sign, at the LCD's size  // the device pixel ratio the pictures were
                       // made for
};

}  // namespace vinelark
