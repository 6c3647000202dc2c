#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets.h"
#include "layout.h"

namespace vinelark {

namespace {

const QString kHintOn = QStringLiteral("Click to turn game on");
const QString kHintOff = QStringLiteral("Click to turn game off");
const QString kHintGameA = QStringLiteral("Game A selected (press to select Game B)");
const QString kHintGameB = QStringLiteral("Game B selected (press to select Game A)");

bool IsSegmentName(const QString& n) {
  // Every LCD element, the digit glyph sources included, is keyed out.
  return n.startsWith(QLatin1String("Im_")) && n != QLatin1String("Im_Base") && n != QLatin1String("Im_ScreenTop");
}

}  // namespace

TForm1::TForm1(Engine& shown, InputSink send, QWidget* parent)
    : QWidget(parent), shown_(&shown), send_(std::move(send)) {
  setWindowFlag(Qt::FramelessWindowHint);
  setFixedSize(kFaceWidth, kFaceHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  pointerTimer_.setSingleShot(true);
  pointerTimer_.setInterval(2000);
  connect(&pointerTimer_, &QTimer::timeout, this, [this] {
    if (!fullScreen_) return;
    pointerHidden_ = true;
    setCursor(Qt::BlankCursor);
  });
  FormCreate();
}

TForm1::~TForm1() {
  shown_->DetachDisplay(*this);
  shown_->DetachLooks(*this);
}

void TForm1::FormCreate() {
  for (const ElementPlace& place : AllElements()) {
    Element e;
    e.name = QString::fromLatin1(place.name);
    e.place = QRect(place.x, place.y, place.w, place.h);
    e.rect = e.place;
    e.segment = IsSegmentName(e.name);
    elements_.push_back(std::move(e));
  }
  base_ = IndexOf(QStringLiteral("Im_Base"));
  screenTop_ = IndexOf(QStringLiteral("Im_ScreenTop"));
  jump_ = IndexOf(QStringLiteral("Puls_Jump"));
  power_ = IndexOf(QStringLiteral("Puls_GameOn"));
  game_ = IndexOf(QStringLiteral("Puls_Game"));
  start_ = IndexOf(QStringLiteral("Puls_Start"));
  off_ = IndexOf(QStringLiteral("Puls_Off"));
  on_ = IndexOf(QStringLiteral("Puls_On"));
  gameA_ = IndexOf(QStringLiteral("Puls_GameA"));
  gameB_ = IndexOf(QStringLiteral("Puls_GameB"));
  move_ = IndexOf(QStringLiteral("Puls_Move"));
  const int move = move_;
  for (int d = 0; d <= 9; ++d) glyphIndex_[d] = IndexOf(QStringLiteral("Im_Num%1").arg(d));
  for (int pos = 1; pos <= kDigitPositions; ++pos) {
    digitIndex_[pos] = IndexOf(QString::fromStdString(DigitPositionName(pos)));
  }
  LoadPictures();

  // What is shown from the start: the face, the four buttons and the two
  // areas that only take the mouse.
  for (int i : {base_, jump_, power_, game_, start_, screenTop_, move}) At(i).shown = true;
  At(start_).hint = QStringLiteral("Press to start game");
  SetPadNames({});
  for (int i : {power_, game_, start_}) At(i).cursor = Qt::PointingHandCursor;
  At(jump_).cursor = Qt::WhatsThisCursor;

  // Bind the engine's groups to their elements by component name.
  segmentIndex_.assign(kSegmentCount, -1);
  for (SegmentId id = 0; id < kSegmentCount; ++id) {
    segmentIndex_[id] = IndexOf(QString::fromStdString(SegmentName(id)));
  }

  // Shown as the game stands now, and kept so from here on.
  shown_->AttachDisplay(*this);
  shown_->AttachLooks(*this);

  outline_ = LoadOutline();
  setMask(outline_);
  SetLeft(-500);
  SetTop(-800);
}

int TForm1::IndexOf(const QString& name) const {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].name == name) return static_cast<int>(i);
  }
  qFatal("face layout has no element %s", qPrintable(name));
  return -1;
}

const TForm1::Element* TForm1::FindElement(const QString& name) const {
  for (const Element& e : elements_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

int TForm1::IndexAt(const QPoint& pos) const {
  if (!InUnit(pos)) return -1;
  for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
    const Element& e = elements_[static_cast<size_t>(i)];
    if (e.shown && !e.segment && e.rect.contains(pos)) return i;
  }
  return -1;
}

void TForm1::SetShown(int index, bool shown) {
  Element& e = At(index);
  if (e.shown == shown) return;
  e.shown = shown;
  if (!e.picture.isNull()) update(e.rect);
}

void TForm1::SetPicture(int index, const QImage& picture) {
  Element& e = At(index);
  if (e.picture.cacheKey() == picture.cacheKey() && e.picture.isNull() == picture.isNull()) return;
  e.picture = picture;
  if (e.shown) update(e.rect);
}

void TForm1::SetPadNames(const QStringList& names) {
  padNames_ = names;
  NameKeys();
}

namespace {

// The first key set for an action; empty for none.
QString FirstKey(const KeyMap& keys, KeyAction action) {
  for (int slot = 0; slot < kKeySlots; ++slot) {
    if (const int key = keys.KeyOf(action, slot); key != 0) return KeyMap::KeyText(key);
  }
  return {};
}

}  // namespace

void TForm1::NameKeys() {
  const KeyMap& keys = *keys_;
  const QString jump = FirstKey(keys, KeyAction::Jump);
  At(jump_).hint = jump.isEmpty() ? QString() : QStringLiteral("Use  '%1' key to jump").arg(jump);
  const KeyAction moves[] = {KeyAction::Left, KeyAction::Right, KeyAction::Up, KeyAction::Down};
  bool arrows = true;
  QStringList chosen;
  for (KeyAction action : moves) {
    arrows = arrows && keys.KeyOf(action, 0) == InfoOf(action).defaults[0];
    chosen << FirstKey(keys, action);
  }
  chosen.removeAll(QString());
  const QString with = arrows ? QStringLiteral("arrow keys") : chosen.join(QStringLiteral(", "));
  At(move_).hint =
      padNames_.isEmpty()
          ? QStringLiteral("Use %1 to move").arg(with)
          : QStringLiteral("Use %1 or the gamepad to move (%2)").arg(with, padNames_.join(QStringLiteral(", ")));
}

// --- SegmentDisplay ---------------------------------------------------------

void TForm1::SetLit(SegmentId id, bool lit) {
  if (id >= 0 && id < kSegmentCount) SetShown(segmentIndex_[id], lit);
}

void TForm1::SetDigitShown(int pos, bool shown) {
  if (pos >= 1 && pos <= kDigitPositions) SetShown(digitIndex_[pos], shown);
}

void TForm1::SetDigitGlyph(int pos, int glyph) {
  if (pos < 1 || pos > kDigitPositions) return;
  SetPicture(digitIndex_[pos], glyph >= 0 && glyph <= 9 ? At(glyphIndex_[glyph]).picture : QImage());
}

// --- ConsoleLooks -----------------------------------------------------------

void TForm1::ShowJumpButton(bool shown) { SetShown(jump_, shown); }
void TForm1::ShowStartButton(bool shown) { SetShown(start_, shown); }

void TForm1::SetPowerLook(bool on) {
  SetPicture(power_, At(on ? on_ : off_).picture);
  At(power_).hint = on ? kHintOff : kHintOn;
}

void TForm1::SetGameLook(int mode) {
  SetPicture(game_, At(mode == 2 ? gameB_ : gameA_).picture);
  At(game_).hint = mode == 2 ? kHintGameB : kHintGameA;
}

// --- Drawing ----------------------------------------------------------------

void TForm1::paintEvent(QPaintEvent* event) {
  // Parked off the screens until PLAY, the window is shown but nobody sees
  // it: its first paint (and the pictures of a stored size) waits until it
  // is moved onto a screen.
  if (!rendering_ && !OnAScreen(geometry())) {
    unpaintedWhileParked_ = true;
    return;
  }
  QPainter p(this);
  // Pictures made for another pixel density (the window moved to another
  // screen) are made again, once.
  MakePictures();
  // A tick changes a few small segments all over the LCD. Through a clip of
  // many pieces Qt blends a large picture (the face) on its pool of threads,
  // waking them at every tick; one plain rectangle at a time it blends on
  // this thread.
  for (const QRect& dirty : event->region()) {
    p.setClipRect(dirty);
    if (fullScreen_) {
      // Black around the unit, the unit's corners outside its outline too.
      p.fillRect(dirty, Qt::black);
      p.setClipRegion(outline_.translated(origin_).intersected(dirty));
    }
    p.fillRect(dirty, Qt::white);
    for (size_t i = 0; i < elements_.size(); ++i) {
      const Element& e = elements_[i];
      if (!e.rect.intersects(dirty)) continue;
      if (unlit_ > 0 && e.segment) PaintUnlit(p, static_cast<int>(i));
      if (e.shown && !e.picture.isNull()) p.drawImage(e.drawAt, e.picture);
    }
    if (pausedLook_) PaintPauseLayer(p);
    if (!sign_.isEmpty()) PaintSign(p);
  }
}

// --- Another game, the pause ------------------------------------------------

void TForm1::ShowGame(Engine& shown) {
  if (&shown == shown_) return;
  shown_->DetachDisplay(*this);
  shown_->DetachLooks(*this);
  shown_ = &shown;
  shown_->AttachDisplay(*this);
  shown_->AttachLooks(*this);
}

void TForm1::SetPausedLook(bool paused) {
  if (paused == pausedLook_) return;
  pausedLook_ = paused;
  update(At(screenTop_).rect);
}

void TForm1::PaintPauseLayer(QPainter& p) const {
  p.drawImage(elements_[static_cast<size_t>(screenTop_)].rect.topLeft(), pauseLayer_);
}

void TForm1::MakePauseLayer(qreal ratio) {
  // Made once per size, as the pictures are: drawn at every paint its large
  // dim fill would be blended on Qt's pool of threads.
  const QRect lcd = At(screenTop_).rect;
  QImage layer(lcd.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(QColor(8, 12, 20, 150));
  QPainter p(&layer);
  // Two bars in the readout's amber, outlined dark like the segments.
  p.setRenderHint(QPainter::Antialiasing);
  // Sized for the unit at 1x, and grown with it.
  const double barW = 16 * zoom_, barH = 52 * zoom_, gap = 14 * zoom_;
  const QPointF c = QRectF(QPointF(0, 0), QSizeF(lcd.size())).center();
  QLinearGradient amber(0, c.y() - barH / 2, 0, c.y() + barH / 2);
  amber.setColorAt(0, QColor(255, 226, 92));
  amber.setColorAt(1, QColor(236, 140, 20));
  p.setPen(QPen(QColor(40, 24, 6), 2 * zoom_));
  p.setBrush(amber);
  for (double x : {c.x() - gap / 2 - barW, c.x() + gap / 2}) {
    p.drawRoundedRect(QRectF(x, c.y() - barH / 2, barW, barH), 4 * zoom_, 4 * zoom_);
  }
  pauseLayer_ = layer;
}

void TForm1::SetSign(const QString& text) {
  if (text == sign_) return;
  sign_ = text;
  update(At(screenTop_).rect);
}

void TForm1::PaintSign(QPainter& p) const {
  const QRect lcd = elements_[static_cast<size_t>(screenTop_)].rect;
  p.save();
  p.setClipRect(lcd, Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(11 * zoom_));
  p.setFont(font);
  const QFontMetricsF metrics(font);
  const double pad = 4 * zoom_;
  const QSizeF text(metrics.horizontalAdvance(sign_), metrics.height());
  // A dark plate outlined in amber, its text amber, like the pause bars.
  const QRectF plate(lcd.right() - text.width() - 3 * pad, lcd.top() + pad, text.width() + 2 * pad,
                     text.height() + pad);
  p.setPen(QPen(QColor(236, 140, 20), 1.5 * zoom_));
  p.setBrush(QColor(20, 16, 10, 215));
  p.drawRoundedRect(plate, 4 * zoom_, 4 * zoom_);
  p.setPen(QColor(255, 226, 92));
  p.drawText(plate, Qt::AlignCenter, sign_);
  p.restore();
}

void TForm1::PaintUnlit(QPainter& painter, int index) {
  // The glyph sources are parked off the screen and never shown.
  if (std::find(std::begin(glyphIndex_), std::end(glyphIndex_), index) != std::end(glyphIndex_)) return;
  const Element& e = At(index);
  const bool digit = std::find(std::begin(digitIndex_) + 1, std::end(digitIndex_), index) != std::end(digitIndex_);
  // A digit position's dark bars are those of the 8; the lit glyph goes over them.
  const QImage& shadow = digit ? At(glyphIndex_[8]).picture : e.picture;
  if ((e.shown && !digit) || shadow.isNull()) return;
  painter.setOpacity(UnlitOpacity(unlit_));
  painter.drawImage(e.drawAt, shadow);
  painter.setOpacity(1.0);
}

// --- Size and looks ---------------------------------------------------------

void TForm1::LoadPictures() {
  // Made once per size and pixel density, never per paint: face pictures
  // from the stored size at or just above what the screen shows, segments
  // enlarged from their pixel maps, so both stay sharp.
  const qreal ratio = devicePixelRatioF();
  picturesRatio_ = ratio;
  MakePauseLayer(ratio);
  const double wanted = zoom_ * ratio;
  double faceScale = kZooms[std::size(kZooms) - 1];
  for (const double z : kZooms) {
    if (z >= wanted - 1e-6) {
      faceScale = z;
      break;
    }
  }
  const double segmentScale = wanted == 1.5 || wanted == std::floor(wanted) ? wanted : std::ceil(wanted);

  for (Element& e : elements_) {
    const double scale = e.segment ? segmentScale : faceScale;
    // A switch's looks are drawn on the switch's own pixel grid.
    const Element& shownOn = &e == &At(off_) || &e == &At(on_)        ? At(power_)
                             : &e == &At(gameA_) || &e == &At(gameB_) ? At(game_)
                                                                      : e;
    QImage picture =
        e.segment ? KeyedOut(LoadPicture(e.name), scale) : LoadPictureAt(e.name, scale, shownOn.place.topLeft());
    const double ratioOfPicture = scale / zoom_;
    picture.setDevicePixelRatio(ratioOfPicture);
    e.drawAt = QPointF(ZoomedRect(e.place, scale).topLeft()) / ratioOfPicture + QPointF(origin_);
    e.picture = picture;
  }

  // Shared pictures: one rubber, one cake and one face serve every cell.
  for (Element& e : elements_) {
    const QString source = QString::fromLatin1(PictureSource(e.name.toStdString()));
    if (source != e.name) e.picture = At(IndexOf(source)).picture;
  }

  // The switches and the digit positions show the game's looks again, now
  // at this size.
  const Engine& engine = *shown_;
  SetPowerLook(engine.Console().powerOn);
  SetGameLook(engine.Console().gameLook);
  for (int pos = 1; pos <= kDigitPositions; ++pos) SetDigitGlyph(pos, engine.Screen().digitGlyph[pos]);
}

QPoint ResizedWindowPlace(const QRect& before, const QSize& now, const QRect& area) {
  QPoint at(before.x() + (before.width() - now.width()) / 2, before.y() + (before.height() - now.height()) / 2);
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - now.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - now.height())));
  return at;
}

QSize UnitSizeAt(double zoom) { return ZoomedRect(QRect(0, 0, kFaceWidth, kFaceHeight), zoom).size(); }

double FittingZoom(const QSize& area, double atMost) {
  double best = kZooms[0];
  for (const double z : kZooms) {
    const QSize unit = UnitSizeAt(z);
    if (z <= atMost && unit.width() <= area.width() && unit.height() <= area.height()) best = z;
  }
  return best;
}

void TForm1::SetZoom(double zoom) {
  if (std::find(std::begin(kZooms), std::end(kZooms), zoom) == std::end(kZooms)) return;
  wanted_ = zoom;
  ShowFitting();
}

QRect TForm1::FreeArea() const {
  // The screen the window is on, as the platform tells it; the primary one
  // while the window is parked off every screen before PLAY.
  const QScreen* on = screen();
  if (on == nullptr || !on->geometry().intersects(geometry())) on = QGuiApplication::screenAt(geometry().center());
  if (on == nullptr) on = QGuiApplication::primaryScreen();
  return on != nullptr ? on->availableGeometry() : QRect();
}

double TForm1::WindowedZoom() const { return fullScreen_ ? FittingZoom(FreeArea().size(), wanted_) : zoom_; }

bool TForm1::Fits(double zoom) const {
  const QSize unit = UnitSizeAt(zoom), area = FreeArea().size();
  return unit.width() <= area.width() && unit.height() <= area.height();
}

void TForm1::ShowFitting() {
  if (fullScreen_) {
    LayOutFullScreen(size());
  } else {
    ShowZoom(FittingZoom(FreeArea().size(), wanted_));
  }
  if (onZoomShown_) onZoomShown_();
}

void TForm1::ShowZoom(double zoom) {
  if (zoom == zoom_ && origin_.isNull()) return;
  const QRect before(pos(), size());
  // The way back is kept only while the window stays where it was put.
  if (pos() != placedAt_) trail_.clear();
  trail_.erase(std::remove_if(trail_.begin(), trail_.end(), [this](const auto& t) { return t.first == zoom_; }),
               trail_.end());
  trail_.emplace_back(zoom_, pos());
  zoom_ = zoom;
  origin_ = QPoint();
  for (Element& e : elements_) e.rect = ZoomedRect(e.place, zoom_);
  if (OnAScreen(before)) {
    LoadPictures();
  } else {
    // Parked off the screens before PLAY (the stored size, read at start):
    // the pictures are made later (MakePictures, or the first paint on a
    // screen), so the start-up dialog does not wait for them.
    picturesRatio_ = 0;
  }
  setFixedSize(UnitSizeAt(zoom_));
  outline_ = LoadOutline(zoom_);
  setMask(outline_);
  const auto back = std::find_if(trail_.begin(), trail_.end(), [zoom](const auto& t) { return t.first == zoom; });
  if (back != trail_.end()) {
    move(back->second);
  } else {
    PlaceWindowFor(before);
  }
  placedAt_ = pos();
  update();
}

void TForm1::LayOutFullScreen(const QSize& window) {
  const double zoom = FittingZoom(window, kZooms[std::size(kZooms) - 1]);
  const QSize unit = UnitSizeAt(zoom);
  const QPoint origin((window.width() - unit.width()) / 2, (window.height() - unit.height()) / 2);
  if (zoom == zoom_ && origin == origin_) return;
  zoom_ = zoom;
  origin_ = origin;
  for (Element& e : elements_) e.rect = ZoomedRect(e.place, zoom_).translated(origin_);
  outline_ = LoadOutline(zoom_);
  LoadPictures();
  update();
}

void TForm1::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  LoseMouse();
  fullScreen_ = on;
  if (on) {
    windowedAt_ = pos();
    const QRect screenArea = screen() != nullptr ? screen()->geometry() : QRect(QPoint(), size());
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    clearMask();
    LayOutFullScreen(screenArea.size());
    showFullScreen();
    // Also where no window manager takes the full-screen state.
    setGeometry(screenArea);
    // Seen first, so Esc leaves full screen before anything else hears it.
    removeEventFilter(this);
    installEventFilter(this);
    pointerTimer_.start();
  } else {
    removeEventFilter(this);
    pointerTimer_.stop();
    ShowPointer();
    showNormal();
    const double fitting = FittingZoom(FreeArea().size(), wanted_);
    zoom_ = 0;  // shown again from scratch at the windowed size
    trail_.clear();
    ShowZoom(fitting);
    trail_.clear();
    move(windowedAt_);
    placedAt_ = pos();
  }
  if (onZoomShown_) onZoomShown_();
  if (onFullScreen_) onFullScreen_(on);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  if (fullScreen_) LayOutFullScreen(size());
  QWidget::resizeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (watchingScreens_ || windowHandle() == nullptr) return;
  watchingScreens_ = true;
  // Another screen, or this one's free area changed: the wanted size is
  // shown again where it fits, once the platform is done with the change.
  auto refit = [this] { QTimer::singleShot(0, this, [this] { ShowFitting(); }); };
  auto follow = [this, refit](QScreen* screen) {
    disconnect(screenWatch_);
    if (screen != nullptr) screenWatch_ = connect(screen, &QScreen::availableGeometryChanged, this, refit);
  };
  follow(windowHandle()->screen());
  connect(windowHandle(), &QWindow::screenChanged, this, [follow, refit](QScreen* screen) {
    follow(screen);
    refit();
  });
  ShowFitting();
}

bool TForm1::OnAScreen(const QRect& place) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->geometry().intersects(place)) return true;
  }
  return false;
}

void TForm1::MakePictures() {
  if (devicePixelRatioF() != picturesRatio_) LoadPictures();
}

bool TForm1::InUnit(const QPoint& pos) const { return !fullScreen_ || outline_.translated(origin_).contains(pos); }

void TForm1::ShowPointer() {
  if (!pointerHidden_) return;
  pointerHidden_ = false;
  setCursor(Qt::ArrowCursor);
}

void TForm1::PlaceWindowFor(const QRect& before) {
  const QSize now = UnitSizeAt(zoom_);
  if (!OnAScreen(before)) {
    // Still parked off every screen before PLAY: grown up and to the left,
    // away from the screens, it stays off them.
    move(before.right() + 1 - now.width(), before.bottom() + 1 - now.height());
    return;
  }
  const QScreen* screen = QGuiApplication::screenAt(before.center());
  if (screen == nullptr) screen = this->screen();
  move(ResizedWindowPlace(before, now, screen->availableGeometry()));
}

void TForm1::SetUnlitSegments(int level) {
  level = std::clamp(level, 0, 2);
  if (level == unlit_) return;
  unlit_ = level;
  update();
}

void TForm1::SetAlwaysOnTop(bool on) {
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  // A new flag makes a new native window, hidden: put it back as it was.
  const QPoint at = pos();
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  move(at);
  if (visible) show();
}

QImage TForm1::UnitPicture() {
  const qreal ratio = devicePixelRatioF();
  QImage picture(UnitSizeAt(zoom_) * ratio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  // The region's top left lands on the offset given: the unit's own.
  rendering_ = true;
  render(&picture, outline_.boundingRect().topLeft(), outline_.translated(origin_));
  rendering_ = false;
  return picture;
}

// --- Mouse ------------------------------------------------------------------

bool TForm1::IsDragElement(int index) const {
  return index >= 0 && (index == base_ || index == screenTop_ || index == jump_);
}

void TForm1::Im_BaseMouseDown(const Element&, Qt::MouseButton, int x, int y) {
  DragX = x;
  DragY = y;
}

void TForm1::Im_BaseMouseMove(const Element&, Qt::MouseButtons buttons, int x, int y) {
  if (!(buttons & Qt::LeftButton) || fullScreen_) return;
  SetTop(Top() + (y - DragY));
  SetLeft(Left() + (x - DragX));
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int index = IndexAt(pos);
  const bool left = event->button() == Qt::LeftButton;
  if (!left) {
    // While the left button holds an element the other buttons do nothing.
    if (pressed_ >= 0 || index < 0) return;
    if (IsDragElement(index)) {
      const Element& e = At(index);
      Im_BaseMouseDown(e, event->button(), pos.x() - e.rect.x(), pos.y() - e.rect.y());
    }
    return;
  }
  if (pressed_ >= 0) LetGo(nullptr);  // the last release never came
  pressed_ = index;
  if (index < 0) return;
  WatchForPopups(true);
  const Element& e = At(index);
  if (IsDragElement(index)) {
    Im_BaseMouseDown(e, event->button(), pos.x() - e.rect.x(), pos.y() - e.rect.y());
  } else if (index == game_) {
    Send(Input::Kind::Game);
  } else if (index == start_) {
    Send(Input::Kind::StartDown);
  }
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
  // Positions from the pointer's screen position and where the window is
  // now: a drag moves the window between events.
  const QPoint local = event->globalPosition().toPoint() - mapToGlobal(QPoint(0, 0));
  if (fullScreen_) {
    ShowPointer();
    pointerTimer_.start();
  }
  // A move without the left button means its release went elsewhere.
  if (pressed_ >= 0 && !(event->buttons() & Qt::LeftButton)) LetGo(nullptr);
  const int index = pressed_ >= 0 ? pressed_ : IndexAt(local);
  if (pressed_ < 0) UpdateCursor(local);
  if (!IsDragElement(index)) return;
  const Element& e = At(index);
  Im_BaseMouseMove(e, event->buttons(), local.x() - e.rect.x(), local.y() - e.rect.y());
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (pressed_ >= 0) LetGo(&pos);
  } else if (event->button() == Qt::RightButton && pressed_ < 0 && popupMenu_ != nullptr && InUnit(pos)) {
    popupMenu_->popup(event->globalPosition().toPoint());
  }
  if (pressed_ < 0) UpdateCursor(pos);
}

void TForm1::LetGo(const QPoint* releasedAt) {
  const int holder = pressed_;
  pressed_ = -1;
  WatchForPopups(false);
  // The power switch clicks only when let go over it; losing the mouse is
  // no click. Start's release always follows its press.
  if (holder == power_ && releasedAt != nullptr && IndexAt(*releasedAt) == power_) {
    Send(Input::Kind::Power);
  } else if (holder == start_) {
    Send(Input::Kind::StartUp);
  }
}

void TForm1::LoseMouse() {
  if (pressed_ >= 0) LetGo(nullptr);
}

void TForm1::WatchForPopups(bool on) {
  // A popup of any window takes the mouse and keeps the release; the
  // application is watched only while a press is held.
  if (on == watchingPopups_) return;
  watchingPopups_ = on;
  if (on) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // In full screen Esc leaves it, before it can stop a playback or exit.
  if (watched == this && fullScreen_ &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    if (event->type() == QEvent::KeyPress) SetFullScreen(false);
    return true;
  }
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->windowType() == Qt::Popup) LoseMouse();
  }
  return QWidget::eventFilter(watched, event);
}

// The window loses the mouse and the keyboard: their releases would go
// elsewhere.
void TForm1::LoseInput() {
  LoseMouse();
  ReleaseKeys();
}

void TForm1::focusOutEvent(QFocusEvent* event) {
  LoseInput();
  QWidget::focusOutEvent(event);
}

void TForm1::moveEvent(QMoveEvent* event) {
  if (unpaintedWhileParked_ && OnAScreen(geometry())) {
    unpaintedWhileParked_ = false;
    update();
  }
  QWidget::moveEvent(event);
}

void TForm1::hideEvent(QHideEvent* event) {
  LoseInput();
  QWidget::hideEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) LoseInput();
  QWidget::changeEvent(event);
}

void TForm1::UpdateCursor(const QPoint& pos) {
  if (pointerHidden_) return;
  const int index = IndexAt(pos);
  const Qt::CursorShape shape = index >= 0 ? At(index).cursor : Qt::ArrowCursor;
  if (cursor().shape() != shape) setCursor(shape);
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = IndexAt(help->pos());
    if (index >= 0 && !At(index).hint.isEmpty()) {
      QToolTip::showText(help->globalPos(), At(index).hint, this, At(index).rect);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

// --- Keys -------------------------------------------------------------------

void TForm1::keyPressEvent(QKeyEvent* event) {
  const std::optional<KeyAction> action = keys_->ActionOf(event->key());
  const std::optional<Key> key = action ? GameKeyOf(*action) : std::nullopt;
  if (key) {
    heldKeys_ |= 1u << static_cast<int>(*key);
    Send(Input::Kind::KeyDown, *key);  // auto-repeat arrives as repeated key-downs
  } else if (action) {
    // An extra's key lands here only while its item is off: it does nothing.
    ConsoleKey(*action, true, event->isAutoRepeat());
  } else {
    QWidget::keyPressEvent(event);
  }
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  const std::optional<KeyAction> action = keys_->ActionOf(event->key());
  const std::optional<Key> key = action ? GameKeyOf(*action) : std::nullopt;
  if (!action) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  // X11 sends a release before every repeated press; only the real one
  // lets the key go.
  if (event->isAutoRepeat()) return;
  if (key) {
    heldKeys_ &= ~(1u << static_cast<int>(*key));
    Send(Input::Kind::KeyUp, *key);
  } else {
    ConsoleKey(*action, false, false);
  }
}

void TForm1::ConsoleKey(KeyAction action, bool down, bool repeat) {
  // Pressed once per press, as the mouse does; Start is held while the key is.
  if (repeat) return;
  if (action == KeyAction::Power && down) {
    Send(Input::Kind::Power);
  } else if (action == KeyAction::Game && down) {
    Send(Input::Kind::Game);
  } else if (action == KeyAction::Start && down != startKeyHeld_) {
    startKeyHeld_ = down;
    Send(down ? Input::Kind::StartDown : Input::Kind::StartUp);
  }
}

void TForm1::ReleaseKeys() {
  if (startKeyHeld_) ConsoleKey(KeyAction::Start, false, false);
  for (const Key key : kKeys) {
    const unsigned bit = 1u << static_cast<int>(key);
    if ((heldKeys_ & bit) == 0) continue;
    heldKeys_ &= ~bit;
    Send(Input::Kind::KeyUp, key);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (onClose_) onClose_();
  event->accept();
}

namespace {

// The one local file a drag carries, or "" (several, a link, a text).
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().constFirst();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void TForm1::SetDropHandler(std::function<void(const QString& path)> handler) {
  onDrop_ = std::move(handler);
  setAcceptDrops(onDrop_ != nullptr);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (onDrop_ && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (!onDrop_ || path.isEmpty()) return;
  event->acceptProposedAction();
  // After the drop ends: the playback may show a message, which must not
  // wait inside the drag's own loop.
  QMetaObject::invokeMethod(
      this, [this, path] { onDrop_(path); }, Qt::QueuedConnection);
}

}  // namespace vinelark
