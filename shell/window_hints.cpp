#include "window_hints.h"

#include <QtGui/qguiapplication_platform.h>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace vinelark {

namespace {

// The Motif hints: which functions the window manager offers and which
// decorations it draws. Qt writes the functions alone, and a window manager
// then draws its default buttons whatever the functions say.
constexpr uint32_t kHintFunctions = 1, kHintDecorations = 2;
constexpr uint32_t kFunctionMove = 4, kFunctionClose = 32;
constexpr uint32_t kDecorBorder = 2, kDecorTitle = 8;

void WriteMotifHints(QWidget& window, CaptionButtons buttons) {
  // Only on X11: the offscreen platform offers the same interface without a
  // connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  static const char kName[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (atom == nullptr) return;
  const uint32_t functions = kFunctionMove | (buttons == CaptionButtons::CloseOnly ? kFunctionClose : 0);
  const uint32_t hints[5] = {kHintFunctions | kHintDecorations, functions, kDecorBorder | kDecorTitle, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom->atom,
                      atom->atom, 32, 5, hints);
  xcb_flush(connection);
  std::free(atom);
}

// Qt rewrites its own hints whenever it makes the native window, so they are
// written again on every show, which comes before the window is mapped.
class HintKeeper : public QObject {
 public:
  HintKeeper(QWidget& window, CaptionButtons buttons) : QObject(&window), window_(window), buttons_(buttons) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) WriteMotifHints(window_, buttons_);
    return false;
  }

 private:
  QWidget& window_;
  CaptionButtons buttons_;
};

}  // namespace

void SetCaptionButtons(QWidget& window, CaptionButtons buttons) { new HintKeeper(window, buttons); }

}  // namespace vinelark
