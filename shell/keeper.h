// Keeping games: the run recorded from the start is saved as a replay
// file, and a replay file is played back in the window, by the play core;
// here are their dialogs, files and items. The items sit in the popup
// menu's "Options" and on the main window as shortcuts; when they are not
// used nothing here acts.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "play_core.h"

class QAction;
class QMenu;

namespace vinelark {

class TForm1;
class WallClock;

class GameKeeper : public QObject, public PlayView {
 public:
  // The dialogs, replaced by tests; the program uses the defaults (file
  // dialogs and message boxes over the main window).
  struct Hooks {
    std::function<QString(const QString& proposed)> savePath;  // empty: cancelled
    std::function<QString()> playPath;                         // empty: cancelled
    std::function<void(const QString& title, const QString& text)> message;
    std::function<int64_t()> now;   // a playback's wall clock, in ms
    std::function<QString()> date;  // the moment a game is saved at, ISO 8601
  };

  // Its items go in `options`; its dialogs come over the window, with the
  // game the core shows held.
  GameKeeper(TForm1& form, WallClock& clock, QMenu& options, Hooks hooks = {});
  ~GameKeeper() override;

  QAction* PM_Save = nullptr;
  QAction* PM_PlayBack = nullptr;
  QAction* PM_StopPlayback = nullptr;

  // The file name proposed for a game saved now, in the documents folder.
  QString ProposedPath() const;
  // The replay text of the user's run up to now.
  std::string ReplayText();
  // Writes the user's run to path at once; false with a message when it
  // cannot. The recording stays as it was either way.
  bool SaveTo(const QString& path);
  // Starts playing the file back; false with a message naming the line and
  // the reason when it is not a replay, and the running game goes on. Only
  // a regular file is played. A big one is read off the window's thread:
  // true then means it is being read, and the playback starts (or the
  // message comes) once it is; the running game goes on meanwhile.
  bool PlayBack(const QString& path);
  // Stops the playback, or the reading of one.
  void StopPlayback();
  bool PlayingBack() const;
  bool Reading() const { return reading_ != nullptr; }

  // PlayView
  void ShownChanged(Engine& shown, bool playback) override;
  void PlaybackHalted(ScriptPlayer::Halt why, int64_t at) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Save();
  void Open();
  // The file read: its playback starts, or its message comes.
  void Read(const QString& path, ReplayScript&& script, const std::string& error);
  void ReadingDone(uint64_t id);
  void StopReading();
  // Runs a dialog with the shown game paused, as the user would expect.
  template <typename F>
  auto PausedFor(F dialog);
  TForm1& form_;
  WallClock& clock_;
  Hooks hooks_;
  struct FileRead;
  std::unique_ptr<FileRead> reading_;
  uint64_t readings_ = 0;   // how many were started
  uint64_t playbacks_ = 0;  // how many were shown
};

}  // namespace vinelark
