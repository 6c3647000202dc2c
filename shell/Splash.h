// The start-up dialog: the sound output chosen, then PLAY puts the unit on
// the screen.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace vinelark {

class Engine;
class TForm1;
class SoundPlayer;
class SettingsStore;

// The program's title: the task bar's name for it and the first-run
// note's caption.
inline constexpr char kApplicationTitle[] = "Vinelark (Ortix, Tabletop) Simulator";

// Where the main window goes on a screen of the given size.
QPoint MainWindowPlace(const QSize& screen, const QSize& window);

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

  // PLAY gives the user's game its sound and opens the output chosen.
  TSplashForm(TForm1& form, SoundPlayer& sound, SettingsStore& settings, Engine& userGame, Hooks hooks = {});

  QComboBox* CB_Sound = nullptr;
  QPushButton* Puls_Play = nullptr;
  QLabel* La_Http = nullptr;
  QLabel* La_Email = nullptr;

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
  QLabel* AddLabel(const QString& text, QRect place, const QString& colour, int pixels, bool bold, Qt::Alignment align);

  TForm1& form_;
  SoundPlayer& sound_;
  SettingsStore& settings_;
  Engine& game_;
  Hooks hooks_;
  int exitStatus_ = 0;
  bool played_ = false;
};

}  // namespace vinelark
