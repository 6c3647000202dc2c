// The about box: a banner and five lines about this program and its makers.
#pragma once

#include <QDialog>

namespace vinelark {

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Shows the box at the top left corner of the unit's screen.
  void ShowAtCorner(const QWidget& unit);

 protected:
  // A click anywhere on the box closes it: without a window manager it has
  // no close box.
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace vinelark
