// The main window's popup menu, opened by the right button anywhere on the
// face: the unit's own program's items and "Options", where each extra adds
// its own.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

#include <functional>

class QUrl;

namespace vinelark {

class TForm1;
class TAboutForm;

// An item of the popup menu (or of its submenus), its shortcuts working
// whenever the main window has the keyboard.
QAction* AddMenuItem(QMenu& menu, QWidget& window, const QString& caption, const QList<QKeySequence>& keys = {},
                     const char* name = nullptr);

class PopupMenu : public QObject {
 public:
  struct Hooks {
    std::function<void()> beep;             // the hi-scores were reset
    std::function<void(const QUrl&)> open;  // a file the desktop opens
    // Resets the hi-scores of the game shown; false when it ignores it
    // (paused, or played back).
    std::function<bool()> resetHiscores;
  };

  PopupMenu(TForm1& form, TAboutForm& about, Hooks hooks);

  QMenu* PM_Menu = nullptr;
  QAction* PM_1About = nullptr;
  QAction* PM_3Readme = nullptr;
  QAction* PM_4Whatsnew = nullptr;
  QAction* PM_6Instruct = nullptr;
  QAction* PM_8Hiscore = nullptr;
  // The extras, after "Reset Hiscores": each feature adds its own items.
  QMenu* PM_Options = nullptr;
  QAction* PM_10Exit = nullptr;

 private:
  void OpenFile(const QString& relativePath);

  Hooks hooks_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace vinelark
