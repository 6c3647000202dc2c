/*
 * Saves the recorded run as replay text and plays replay files back through the core behind the
 * wall clock. A small file is parsed on the spot; a larger one is parsed on a thread of its own,
 * which posts ReadingDone back to the window's thread, and both ways end in Read, which starts the
 * playback or shows the error. At most one reading exists, in reading_, and it must be stopped and
 * joined before another starts or the keeper goes. ShownChanged follows what the core shows and
 * sets the menu items to match.
 */
#include "keeper.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <ext/stdio_filebuf.h>

#include <atomic>
#include <istream>
#include <thread>
#include <vector>

#include "Unit1.h"
#include "file_door.h"
#include "key_map.h"
#include "plain_message.h"
#include "play_core.h"
#include "popup_menu.h"
#include "replay_codec.h"
#include "saved_game.h"
#include "shown_name.h"
#include "user_files.h"
#include "version.h"
#include "wall_clock.h"

namespace vinelark {

namespace {

const QString kPlayTitle = QStringLiteral("Play back a game");
const QString kSaveTitle = QStringLiteral("Save this game");

}  // namespace

GameKeeper::GameKeeper(TForm1& form, WallClock& clock, QMenu& options, Hooks hooks)
    : QObject(nullptr), form_(form), clock_(clock), hooks_(std::move(hooks)) {
  // Only hooks left empty get a default, so a caller may replace one and keep the others.
  if (!hooks_.savePath) {
    hooks_.savePath = [this](const QString& proposed) {
      QFileDialog dialog(&form_, kSaveTitle, QFileInfo(proposed).path(), QStringLiteral("Recorded games (*.txt)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("txt"));
      dialog.selectFile(QFileInfo(proposed).fileName());
      // A cancelled dialog gives an empty string, which Save takes as nothing to do.
      return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                     : QString();
    };
  }
  if (!hooks_.playPath) {
    hooks_.playPath = [this] {
      return QFileDialog::getOpenFileName(&form_, kPlayTitle, UserFilesFolder(),
                                          QStringLiteral("Recorded games (*.txt);;All files (*)"));
    };
  }
  if (!hooks_.date) hooks_.date = [] { return QDateTime::currentDateTime().toString(Qt::ISODate); };
  if (!hooks_.message) {
    hooks_.message = [this](const QString& title, const QString& text) { ShowPlainWarning(&form_, title, text); };
  }
  auto add = [this, &options](const char* name, const QString& caption, const QList<QKeySequence>& keys) {
    return AddMenuItem(options, form_, caption, keys, name);
  };
  PM_Save = add("PM_Save", QStringLiteral("Save this game..."), KeyMap::Defaults(KeyAction::SaveGame));
  PM_PlayBack = add("PM_PlayBack", QStringLiteral("Play back a game..."), KeyMap::Defaults(KeyAction::PlayBack));
  PM_StopPlayback = add("PM_StopPlayback", QStringLiteral("Stop playback"), {});
  PM_StopPlayback->setEnabled(false);
  connect(PM_Save, &QAction::triggered, this, [this] { Save(); });
  connect(PM_PlayBack, &QAction::triggered, this, [this] { Open(); });
  connect(PM_StopPlayback, &QAction::triggered, this, [this] { StopPlayback(); });
  // The form's events pass through eventFilter before the form handles them, which lets Esc stop a
  // playback first.
  form_.installEventFilter(this);
}

// A file being read off the window's thread.
struct GameKeeper::FileRead {
  // Travels with the queued ReadingDone call, so that a call from a reading stopped meanwhile can
  // be told apart.
  uint64_t id = 0;
  QString path;
  // Set on the window's thread while ParseReplay is handed its address on the other, hence atomic.
  std::atomic<bool> stop{false};
  // The reading thread fills script and error; the window's thread touches them only after joining
  // it.
  ReplayScript script;
  std::string error;
  std::thread thread;
};

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
GameKeeper::~GameKeeper() { StopReading(); }

bool GameKeeper::PlayingBack() const { return clock_.Idle().PlayingBack(); }

template <typename F>
auto GameKeeper::PausedFor(F dialog) {
  // Keys held are let go before the dialog takes the keyboard; the game's
  // time stands still under the dialog, which is no pause to show.
  clock_.Core().Hold(PlayCore::kDialog);
  // The hold lasts as long as the callable runs, so whatever is done inside it, such as writing
  // the file or showing a message, also happens with the game held.
  auto result = dialog();
  clock_.Core().Release(PlayCore::kDialog);
  return result;
}

QString GameKeeper::ProposedPath() const {
  const std::string name = clock_.Idle().SavedGameName(FileNameTime(QDateTime::currentDateTime()).toStdString());
  return QDir(UserFilesFolder()).filePath(QString::fromStdString(name));
}

std::string GameKeeper::ReplayText() {
  return clock_.Core().SavedGameText(SavedGameMaker(kVersion, "the window"), hooks_.date().toStdString());
}

bool GameKeeper::SaveTo(const QString& path) {
  const std::string text = ReplayText();
  QString reason;
  const bool ok = WriteWholeFile(path, QByteArray::fromStdString(text), reason);
  if (!ok) {
    hooks_.message(kSaveTitle, QStringLiteral("The game could not be saved to %1: %2.\n"
                                              "It is still kept: save it in another folder.")
                                   .arg(QuotedName(path), reason));
  }
  return ok;
}

void GameKeeper::Save() {
  PausedFor([this] {
    // Named as the playback dialog's filter shows it.
    const QString path = WithSuffix(hooks_.savePath(ProposedPath()), QStringLiteral(".txt"));
    // Both branches give a bool because PausedFor stores the result, so the lambda cannot return
    // void.
    return path.isEmpty() ? false : SaveTo(path);
  });
}

void GameKeeper::Open() {
  PausedFor([this] {
    const QString path = hooks_.playPath();
    return path.isEmpty() ? false : PlayBack(path);
  });
}

bool GameKeeper::PlayBack(const QString& path) {
  // An earlier reading is dropped even if the new file is then refused.
  StopReading();
  auto refuse = [&](const QString& text) {
    hooks_.message(kPlayTitle, text);
    return false;
  };
  int64_t size = 0;
  QString reason;
  const int fd = OpenUserFile(path, kReplayLargestFile, "a recorded game", size, reason);
  if (fd < 0) return refuse(QStringLiteral("%1: %2.").arg(QuotedName(path), reason));
  // The buffer takes over the descriptor and closes it when destroyed, so no path below closes it
  // by hand.
  auto file = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in);
  // A file of exactly kReadAtOnce bytes is still parsed here, holding up the window until it is
  // done; one byte more goes to the thread.
  if (size <= kReadAtOnce) {
    std::istream in(file.get());
    ReplayScript script;
    std::string error;
    ParseReplay(in, script, error);
    Read(path, std::move(script), error);
    return PlayingBack();
  }
  reading_ = std::make_unique<FileRead>();
  FileRead* r = reading_.get();
  // The id and path are set before the thread starts, so it never runs beside these writes.
  r->id = ++readings_;
  r->path = path;
  r->thread = std::thread([this, r, file = std::move(file)] {
    std::istream in(file.get());
    ParseReplay(in, r->script, r->error, &r->stop);
    // Queued, so ReadingDone runs in the event loop of the keeper's thread and can touch the menu
    // and the core. The id is copied now, as the record may be gone by then.
    QMetaObject::invokeMethod(
        this, [this, id = r->id] { ReadingDone(id); }, Qt::QueuedConnection);
  });
  PM_StopPlayback->setEnabled(true);  // stops the reading
  return true;
}

void GameKeeper::ReadingDone(uint64_t id) {
  // If reading 1 is stopped and reading 2 started while the call for 1 is still queued, that call
  // finds id 2 here and leaves the new reading alone.
  if (!reading_ || reading_->id != id) return;  // stopped since
  reading_->thread.join();
  // Taken out of reading_ before Read runs: a message box there runs an event loop in which
  // another reading may start, and this record must outlive that.
  const std::unique_ptr<FileRead> r = std::move(reading_);
  PM_StopPlayback->setEnabled(PlayingBack());
  Read(r->path, std::move(r->script), r->error);
}

void GameKeeper::StopReading() {
  if (!reading_) return;
  reading_->stop = true;
  // The thread works through a raw pointer to the record, so the join has to come before the
  // reset. The caller waits here until the parser has ended.
  reading_->thread.join();
  reading_.reset();
  PM_StopPlayback->setEnabled(PlayingBack());
}

void GameKeeper::Read(const QString& path, ReplayScript&& script, const std::string& error) {
  if (!error.empty()) {
    // Worded as the replay program words it.
    hooks_.message(kPlayTitle, QStringLiteral("%1: %2").arg(QuotedName(path), QString::fromStdString(error)));
    return;
  }
  clock_.Core().StartPlayback(QDir::toNativeSeparators(path).toStdString(), std::move(script));
}

void GameKeeper::ShownChanged(Engine&, bool playback) {
  if (playback) {
    // Gives each playback shown its own number, by which PlaybackHalted's delayed call knows the
    // one it was meant for.
    ++playbacks_;
  } else {
    // A playback stopped (a state loaded, a game taken over): so does the
    // reading of another.
    StopReading();
  }
  // Stays enabled while a file is being read too, since the same item stops the reading.
  PM_StopPlayback->setEnabled(playback || reading_ != nullptr);
  PM_Save->setEnabled(!playback);  // the user's own run waits meanwhile
}

void GameKeeper::PlaybackHalted(ScriptPlayer::Halt why, int64_t at) {
  // At the end of the file the unit stays on its last picture until the
  // user stops the playback; draws that ran out stop it at once. Told from
  // inside the game's step: the game is left before anything goes.
  if (why != ScriptPlayer::Halt::DrawsRanOut) return;
  // A zero timer runs once control is back in the event loop. If playback 3 ran out and playback 4
  // is shown by then, shown is 3 and playbacks_ is 4, so nothing is stopped and no message comes.
  QTimer::singleShot(0, this, [this, shown = playbacks_, at] {
    if (shown != playbacks_ || !PlayingBack()) return;
    StopPlayback();
    hooks_.message(kPlayTitle,
                   QStringLiteral("The recorded random draws ran out at %1 ms: the playback stopped.").arg(at));
  });
}

void GameKeeper::StopPlayback() {
  StopReading();
  clock_.Core().StopPlayback();
}

bool GameKeeper::eventFilter(QObject* watched, QEvent* event) {
  // During a playback Esc stops it; only the next Esc is "Exit" again.
  if (watched == &form_ && PlayingBack() &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Accepting the ShortcutOverride makes Qt deliver Esc as an ordinary key press instead of
    // firing a shortcut. That press comes through here next, and only it stops the playback.
    event->accept();
    if (event->type() == QEvent::KeyPress) StopPlayback();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vinelark
