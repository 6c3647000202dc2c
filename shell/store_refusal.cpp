/*
 * Puts a refused settings write into words and shows it in a box that deletes itself when closed.
 * The text is made at once, the box only when the event loop comes round.
 */
#include "store_refusal.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace vinelark {

void TellStoreRefusal(QWidget& mainWindow, const QString& location, const QString& reason) {
  // Both names go in with one arg call, so a "%2" inside the path is not taken for a place to
  // fill.
  const QString text = QStringLiteral(
                           "The settings cannot be saved to %1: %2.\n"
                           "Hi-scores and choices of this run will not be kept; the game goes on.")
                           .arg(QDir::toNativeSeparators(location), reason);
  // With the window as context, the call is dropped if the window is gone by then.
  QTimer::singleShot(0, &mainWindow, [window = QPointer<QWidget>(&mainWindow), text] {
    // Parked off the screens before PLAY, the main window would take the
    // box with it.
    const bool shown = window && window->isVisible() && QGuiApplication::screenAt(window->geometry().center());
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Settings"), text, QMessageBox::Ok,
                                shown ? window.data() : nullptr);
    box->setObjectName(QStringLiteral("StoreRefusal"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
  });
}

}  // namespace vinelark
