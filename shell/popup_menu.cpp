/*
 * Builds the main window's popup menu and wires its items to the form, the about box, the files
 * and the hooks. The constructor first fills in missing hooks, then adds the items in the order
 * they are shown, connects them, and hands the finished menu to the form last. AddMenuItem also
 * serves the parts that later fill "Options".
 */
#include "popup_menu.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "About.h"
#include "Unit1.h"

namespace vinelark {

QAction* AddMenuItem(QMenu& menu, QWidget& window, const QString& caption, const QList<QKeySequence>& keys,
                     const char* name) {
  // The menu owns the action, so it is deleted with the menu, and Qt then takes it off the window
  // too.
  auto* action = new QAction(caption, &menu);
  if (name != nullptr) action->setObjectName(QString::fromLatin1(name));
  QList<QKeySequence> shortcuts = keys;
  shortcuts.removeAll(QKeySequence());  // an item without a shortcut
  action->setShortcuts(shortcuts);
  action->setShortcutContext(Qt::WindowShortcut);
  menu.addAction(action);
  // A closed menu gets no keys: only an action that the window holds as well fires its shortcut
  // while the window has the keyboard.
  window.addAction(action);
  return action;
}

PopupMenu::PopupMenu(TForm1& form, TAboutForm& about, Hooks hooks)
    : hooks_(std::move(hooks)), menu_(std::make_unique<QMenu>()) {
  // beep and open have a default; resetHiscores has none and is called without a check, so the
  // caller must set it.
  if (!hooks_.beep) hooks_.beep = [] { QApplication::beep(); };
  if (!hooks_.open) hooks_.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  PM_Menu = menu_.get();
  PM_Menu->setObjectName(QStringLiteral("PM_Menu"));
  auto add = [this, &form](const char* name, const QString& caption, const QKeySequence& key) {
    return AddMenuItem(*PM_Menu, form, caption, {key}, name);
  };
  PM_1About = add("PM_1About", QStringLiteral("About..."), QKeySequence(Qt::Key_F1));
  PM_Menu->setDefaultAction(PM_1About);
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_2N1"));
  PM_3Readme = add("PM_3Readme", QStringLiteral("View 'Readme.txt'"), QKeySequence(Qt::Key_F2));
  PM_4Whatsnew = add("PM_4Whatsnew", QStringLiteral("View 'Whatsnew.txt'"), QKeySequence(Qt::Key_F3));
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_5N2"));
  PM_6Instruct = add("PM_6Instruct", QStringLiteral("Open 'Manual.exe'"), QKeySequence(Qt::Key_F4));
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_7N3"));
  PM_8Hiscore = add("PM_8Hiscore", QStringLiteral("Reset Hiscores"), QKeySequence());
  PM_Options = PM_Menu->addMenu(QStringLiteral("Options"));
  PM_Options->setObjectName(QStringLiteral("PM_Options"));
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_9N4"));
  PM_10Exit = add("PM_10Exit", QStringLiteral("E&xit"), QKeySequence(Qt::Key_Escape));
  // Neither file exists in this edition: both stay off for the whole run.
  PM_4Whatsnew->setEnabled(false);
  PM_6Instruct->setEnabled(false);

  // The about box is held by reference and must outlive this menu; Program declares it earlier, so
  // it is destroyed later.
  connect(PM_1About, &QAction::triggered, this, [&about] {
    about.show();
    about.raise();
  });
  connect(PM_3Readme, &QAction::triggered, this, [this] { OpenFile(QStringLiteral("readme.txt")); });
  // A disabled action is never triggered, neither by a click nor by its key, so F3 and F4 do
  // nothing while their items are off.
  connect(PM_4Whatsnew, &QAction::triggered, this, [this] { OpenFile(QStringLiteral("whatsnew.txt")); });
  connect(PM_6Instruct, &QAction::triggered, this, [this] { OpenFile(QStringLiteral("Manual.EXE")); });
  // The beep confirms a reset that took place; a game that ignored it stays silent.
  connect(PM_8Hiscore, &QAction::triggered, this, [this] {
    if (hooks_.resetHiscores()) hooks_.beep();
  });
  connect(PM_10Exit, &QAction::triggered, &form, &QWidget::close);
  form.SetPopupMenu(PM_Menu);
}

// With /games/vine as the current directory, "readme.txt" is opened as /games/vine/readme.txt.
void PopupMenu::OpenFile(const QString& relativePath) {
  // A fixed name under the current directory, handed to the desktop as a
  // file URL: nothing the user types reaches it and no shell runs.
  hooks_.open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(relativePath)));
}

}  // namespace vinelark
