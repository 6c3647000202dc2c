/*
 * Shows a modal warning and returns once the user has closed it.
 */
#include "plain_message.h"

#include <QMessageBox>

namespace vinelark {

void ShowPlainWarning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  // By default Qt guesses the format, and text that looks like markup would be rendered as such.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace vinelark
