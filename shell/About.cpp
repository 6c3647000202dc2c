/*
 * Builds a small black box with a framed banner and five caption and value rows, all placed by
 * fixed pixel positions in the constructor. The owner shows it through ShowAtCorner, and a left
 * click inside it closes it.
 */
#include "About.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "assets.h"
#include "window_hints.h"

namespace vinelark {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About the author..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaptionButtons(*this, CaptionButtons::CloseOnly);
  setFixedSize(275, 224);
  setModal(false);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  auto* photo = new QLabel(this);
  photo->setObjectName(QStringLiteral("Im_Foto"));
  photo->setPixmap(QPixmap::fromImage(LoadPictureFor(QStringLiteral("Im_Foto"), devicePixelRatioF())));
  photo->setGeometry(9, 9, 252, 84);
  // Over the banner, so its edges frame it; inside it draws nothing.
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel_Foto"));
  bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bevel->setLineWidth(2);
  // Four pixels wider than the banner, so the right edge of the frame stands clear of the picture.
  bevel->setGeometry(9, 9, 256, 84);
  QPalette edges = bevel->palette();
  edges.setColor(QPalette::Light, Qt::white);
  edges.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  bevel->setPalette(edges);

  struct Line {
    const char* key;
    const char* caption;
    const char* value;
  };
  const Line lines[] = {
      {"Name", "My real name:", "The Vinelark team"}, {"Place", "My birthplace:", "A small workshop"},
      {"Date", "My birth date:", "30 December 2026"}, {"Occupation", "My current occupation:", "Tabletop simulators"},
      {"Hobby", "My hobby:", "Old LCD games"},
  };
  // Rows start at 104, 128, 152, 176 and 200; the last ends at 214, ten pixels above the bottom of
  // the fixed 224. A sixth row would not fit.
  int top = 104;
  for (const Line& l : lines) {
    auto* caption = new QLabel(QString::fromUtf8(l.caption), this);
    // The key serves just for the object names: "Name" gives La_Name1 for the caption and La_Name2
    // for the value.
    caption->setObjectName(QStringLiteral("La_%1%2").arg(QLatin1String(l.key)).arg(1));
    caption->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    caption->setFont(f);
    caption->setGeometry(13, top, 140, 14);
    auto* value = new QLabel(QString::fromUtf8(l.value), this);
    value->setObjectName(QStringLiteral("La_%1%2").arg(QLatin1String(l.key)).arg(2));
    value->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    f.setBold(true);
    value->setFont(f);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The right edge, 261, is that of the banner (9 + 252). The value starts at 111 and so
    // overlaps the caption's box, which reaches 153; the transparent backgrounds keep both
    // readable.
    value->setGeometry(261 - 150, top, 150, 14);
    top += 24;
  }
}

void TAboutForm::ShowAtCorner(const QWidget& unit) {
  // The top left corner of the unit's screen, clear of its panels.
  const QScreen* screen = unit.screen();
  move(screen ? screen->availableGeometry().topLeft() : QPoint(0, 0));
  show();
  raise();
  activateWindow();
}

void TAboutForm::mouseReleaseEvent(QMouseEvent* event) {
  // The release goes to the widget that was pressed, so a press dragged off the box ends outside
  // rect() and leaves it open.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) close();
  QDialog::mouseReleaseEvent(event);
}

}  // namespace vinelark
