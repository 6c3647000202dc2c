// The about box: a banner and five lines about this program and its makers.
#pragma once

#include <QDialog>

namespace vinelark {

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);
};

}  // namespace vinelark
