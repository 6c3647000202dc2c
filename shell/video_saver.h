// "Save as video..." in the popup menu's Options: the game the window shows
// (the user's so far, or the recorded game played back, whole) made into a
// video at the size and with the dark segments shown as now, in the
// background, with a progress dialog that can be cancelled. The game goes
// on meanwhile; when the item is not used nothing here acts.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QProgressDialog;

namespace vinelark {

class GameKeeper;
class TForm1;
class WallClock;

class VideoSaver : public QObject {
 public:
  // The dialogs, replaced by tests; the program uses a file dialog and
  // message boxes over the main window.
  struct Hooks {
    std::function<QString(const QString& proposed)> askPath;  // empty: cancelled
    std::function<void(const QString&)> tell;                 // how it ended
  };

  VideoSaver(TForm1& form, WallClock& clock, GameKeeper& keeper, Hooks hooks = {});
  // A video being made is cancelled, and its file with it.
  ~VideoSaver() override;

  void AddTo(QMenu* options);

  // Starts making the video of the game shown now at `path`; false, told,
  // when there is no game to make one of.
  bool SaveTo(const QString& path);
  bool Saving() const { return job_ != nullptr; }
  // Stops the video being made; nothing is left of it.
  void Cancel();
  // While saving: the dialog that shows how far it has come.
  QProgressDialog* Progress() const { return progress_; }

  QAction* SaveVideo = nullptr;

 private:
  void Asked();
  // Follows the job: its progress, and its end.
  void Poll();

  TForm1& form_;
  WallClock& clock_;
  GameKeeper& keeper_;
  Hooks hooks_;
  struct Job;
  std::unique_ptr<Job> job_;
  QProgressDialog* progress_ = nullptr;
  QTimer poll_;
};

}  // namespace vinelark
