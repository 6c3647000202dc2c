// Keeping games: the run recorded from the start is saved as a replay
// file, a replay file is played back in the window, and the shown game
// pauses. Its items sit in the popup menu's "Options" and on the main
// window as shortcuts; when they are not used nothing here acts.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

class QAction;
class QMenu;

namespace vinelark {

class TForm1;
class LiveGame;
class Program;
class SoundPlayer;
class GameRecording;
struct Playback;
struct ReplayScript;

class GameKeeper : public QObject {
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

  // Its items go in the program's "Options"; it plays back in the
  // program's window and pauses the game the program shows.
  explicit GameKeeper(Program& program, Hooks hooks = {});
  ~GameKeeper() override;

  QAction* PM_Save = nullptr;
  QAction* PM_PlayBack = nullptr;
  QAction* PM_StopPlayback = nullptr;
  QAction* PM_Pause = nullptr;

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
  bool PlayingBack() const { return playback_ != nullptr; }
  bool Reading() const { return reading_ != nullptr; }
  // The game played back, while there is one.
  LiveGame* PlaybackGame();
  // Where a playback's trace goes, or nowhere: the --trace of the user's
  // game, whose lines so far flushUsersTrace prints first. A line marks
  // where each playback's lines start and where they end.
  void SetPlaybackTrace(std::ostream* out, std::function<void()> flushUsersTrace = {}) {
    playbackTrace_ = out;
    flushUsersTrace_ = std::move(flushUsersTrace);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Save();
  void Open();
  void PlaybackStopped();
  // The playback's last lines and the line that marks their end, once.
  void EndPlaybackTrace();
  // The file read: its playback starts, or its message comes.
  void Read(const QString& path, ReplayScript&& script, const std::string& error);
  void ReadingDone(uint64_t id);
  void StopReading();
  // Runs a dialog with the shown game paused, as the user would expect.
  template <typename F>
  auto PausedFor(F dialog);
  Program& program_;
  TForm1& form_;
  LiveGame& user_;
  GameRecording& recording_;
  SoundPlayer& sound_;
  Hooks hooks_;
  std::unique_ptr<Playback> playback_;
  struct FileRead;
  std::unique_ptr<FileRead> reading_;
  uint64_t readings_ = 0;  // how many were started
  std::ostream* playbackTrace_ = nullptr;
  std::function<void()> flushUsersTrace_;
};

}  // namespace vinelark
