// The bare Qt program the window's figures are set beside: a start-up
// dialog of the same size with a PLAY button at the same place, then a
// frameless window of the unit's size at ZOOM percent, centred, that paints
// a picture of its size and, every 300 ms, lights or darkens six small
// segments spread over it, repainting only their rectangles. A click on the
// window stops (and starts again) the segments: "powered off".
// Usage: perf_bare_window [ZOOM=100]
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdlib>

namespace {

class BareWindow : public QWidget {
 public:
  explicit BareWindow(double zoom) : zoom_(zoom) {
    setWindowTitle(QStringLiteral("Bare window"));
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(int(516 * zoom + 0.99), int(579 * zoom + 0.99));
    face_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    face_.fill(QColor(196, 188, 170));
    QPainter p(&face_);
    p.fillRect(QRectF(146 * zoom, 58 * zoom, 208 * zoom, 180 * zoom), QColor(150, 160, 140));
    segment_ = QImage(QSize(14, 18) * zoom, QImage::Format_ARGB32_Premultiplied);
    segment_.fill(QColor(20, 20, 20));
    const std::array<QPoint, 6> at = {QPoint(212, 98),  QPoint(322, 118), QPoint(235, 148),
                                      QPoint(288, 169), QPoint(254, 201), QPoint(170, 202)};
    for (size_t i = 0; i < at.size(); ++i) places_[i] = QRect(at[i] * zoom, segment_.size());
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(300);
    connect(&tick_, &QTimer::timeout, this, [this] {
      ++step_;
      for (size_t i = 0; i < places_.size(); ++i) {
        if ((step_ + i) % 3 == 0) {
          lit_[i] = !lit_[i];
          update(places_[i]);
        }
      }
    });
  }
  void PowerOn() { tick_.start(); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    for (const QRect& dirty : event->region()) {
      p.drawImage(dirty.topLeft(), face_, dirty);
      for (size_t i = 0; i < places_.size(); ++i) {
        if (lit_[i] && places_[i].intersects(dirty)) p.drawImage(places_[i].topLeft(), segment_);
      }
    }
  }
  void mousePressEvent(QMouseEvent*) override {
    if (tick_.isActive()) {
      tick_.stop();
    } else {
      tick_.start();
    }
  }

 private:
  double zoom_;
  QImage face_, segment_;
  std::array<QRect, 6> places_;
  std::array<bool, 6> lit_ = {};
  int step_ = 0;
  QTimer tick_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const double zoom = (argc > 1 ? std::atoi(argv[1]) : 100) / 100.0;
  BareWindow window(zoom);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Bare dialog"));
  dialog.setFixedSize(269, 386);
  QPalette black = dialog.palette();
  black.setColor(QPalette::Window, Qt::black);
  dialog.setPalette(black);
  dialog.setAutoFillBackground(true);
  auto* text = new QLabel(QStringLiteral("A bare Qt program of the same size"), &dialog);
  text->setStyleSheet(QStringLiteral("color: white;"));
  text->setGeometry(10, 16, 249, 15);
  auto* play = new QPushButton(QStringLiteral("- PLAY -"), &dialog);
  play->setGeometry(102, 353, 65, 25);
  QObject::connect(play, &QPushButton::clicked, [&] {
    dialog.hide();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    window.PowerOn();
  });
  dialog.show();
  return app.exec();
}
