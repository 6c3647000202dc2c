// The start-up dialog, which also owns the main window's popup menu.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <functional>

class QProcess;

namespace vinelark {

class TForm1;
class TAboutForm;
class SoundPlayer;
class SettingsStore;
class LiveGame;
class Program;

// The program's title: the task bar's name for it and the first-run
// note's caption.
inline constexpr char kApplicationTitle[] = "Vinelark (Ortix, Tabletop) Simulator";

// Where the main window goes on a screen of the given size.
QPoint MainWindowPlace(const QSize& screen, const QSize& window);

// Hands a file or a link to the desktop's program for it (xdg-open); when
// none opens it, a message says so, naming the file, whose text it shows
// when it is one of ours (.txt). The process, for tests to wait on.
QProcess* OpenOnDesktop(const QUrl& url, QWidget* parent);

// An item of the popup menu (or of its submenus), its shortcuts working
// whenever the main window has the keyboard.
QAction* AddMenuItem(QMenu& menu, QWidget& window, const QString& caption, const QList<QKeySequence>& keys = {},
                     const char* name = nullptr);

class TSplashForm : public QDialog {
 public:
  // The hooks let tests see the beeps and the files opened; the program
  // uses the defaults (the system beep, the desktop's default handler).
  struct Hooks {
    std::function<void()> beep;
    std::function<void(const QUrl&)> open;
    // Runs once the unit is on the screen after PLAY.
    std::function<void()> played;
    // Stores a value whose trip to the disk may wait until the unit has
    // been painted; the default writes it at once.
    std::function<void(const char* name, int value)> storeSoon;
  };

  // The dialog of the program's parts; the menu acts on the game it shows.
  explicit TSplashForm(Program& program, Hooks hooks = {});

  QComboBox* CB_Sound = nullptr;
  QPushButton* Puls_Play = nullptr;
  QLabel* La_Http = nullptr;
  QLabel* La_Email = nullptr;
  QMenu* PM_Menu = nullptr;
  QAction* PM_1About = nullptr;
  QAction* PM_3Readme = nullptr;
  QAction* PM_4Whatsnew = nullptr;
  QAction* PM_6Instruct = nullptr;
  QAction* PM_8Hiscore = nullptr;
  // The extras, after "Reset Hiscores": each feature adds its own items.
  QMenu* PM_Options = nullptr;
  QAction* PM_10Exit = nullptr;

  void Puls_PlayClick();
  // Runs once the unit is placed on the screen after PLAY.
  // Exit status the program should end with; 0 while all is well.
  int ExitStatus() const { return exitStatus_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void CB_SoundChange();
  void BuildMenu();
  void OpenFile(const QString& relativePath);
  QLabel* AddLabel(const QString& text, QRect place, const QString& colour, int pixels, bool bold, Qt::Alignment align);

  Program& program_;
  TForm1& form_;
  TAboutForm& about_;
  SoundPlayer& sound_;
  SettingsStore& settings_;
  LiveGame& game_;
  Hooks hooks_;
  int exitStatus_ = 0;
  bool played_ = false;
};

}  // namespace vinelark
