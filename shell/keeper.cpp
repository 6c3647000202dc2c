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
#include <QMessageBox>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <istream>
#include <thread>
#include <vector>

#include "Splash.h"
#include "Unit1.h"
#include "engine.h"
#include "key_map.h"
#include "live_game.h"
#include "program.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "saved_game.h"
#include "script_player.h"
#include "shown_name.h"
#include "sound_player.h"
#include "trace_writer.h"
#include "user_files.h"
#include "version.h"
#include "whole_file.h"

namespace vinelark {

namespace {

// A file up to this size is read at once (hours of play); a larger one is
// read off the window's thread.
constexpr int64_t kReadAtOnce = 1024 * 1024;

const QString kPlayTitle = QStringLiteral("Play back a game");
const QString kSaveTitle = QStringLiteral("Save this game");

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// A recorded game on its own engine and in-memory store, paced by the wall
// clock: the user's settings are never touched by it.
struct Playback {
  Playback(std::string fileName, ReplayScript&& script, SoundSink& realSound, bool soundOn, std::ostream* traceOut,
           const LiveGame::TimeSource& now)
      : name(std::move(fileName)), player(std::move(script), realSound, traceOut, soundOn), live(player, now) {}

  std::string name;  // the file, as the trace's marking lines name it
  bool traceEnded = false;
  ScriptPlayer player;
  LiveGame live;
};

GameKeeper::GameKeeper(Program& program, Hooks hooks)
    : QObject(nullptr),
      program_(program),
      form_(program.Form()),
      user_(program.UserGame()),
      recording_(program.Run().Recording()),
      sound_(program.Sound()),
      hooks_(std::move(hooks)) {
  QMenu& options = *program.Splash().PM_Options;
  if (!hooks_.savePath) {
    hooks_.savePath = [this](const QString& proposed) {
      QFileDialog dialog(&form_, kSaveTitle, QFileInfo(proposed).path(), QStringLiteral("Recorded games (*.txt)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("txt"));
      dialog.selectFile(QFileInfo(proposed).fileName());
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
  if (!hooks_.message) {
    hooks_.message = [this](const QString& title, const QString& text) {
      QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &form_);
      box.exec();
    };
  }
  auto add = [this, &options](const char* name, const QString& caption, const QList<QKeySequence>& keys) {
    return AddMenuItem(options, form_, caption, keys, name);
  };
  PM_Save = add("PM_Save", QStringLiteral("Save this game..."), KeyMap::Defaults(KeyAction::SaveGame));
  PM_PlayBack = add("PM_PlayBack", QStringLiteral("Play back a game..."), KeyMap::Defaults(KeyAction::PlayBack));
  PM_StopPlayback = add("PM_StopPlayback", QStringLiteral("Stop playback"), {});
  options.addSeparator();
  PM_Pause = add("PM_Pause", QStringLiteral("Pause"), KeyMap::Defaults(KeyAction::Pause));
  PM_Pause->setCheckable(true);
  PM_StopPlayback->setEnabled(false);
  connect(PM_Save, &QAction::triggered, this, [this] { Save(); });
  connect(PM_PlayBack, &QAction::triggered, this, [this] { Open(); });
  connect(PM_StopPlayback, &QAction::triggered, this, [this] { StopPlayback(); });
  connect(PM_Pause, &QAction::triggered, this, [this](bool checked) { program_.SetPaused(checked); });
  connect(&program_, &Program::pausedChanged, this, [this](bool paused) { PM_Pause->setChecked(paused); });
  form_.installEventFilter(this);
}

// A file being read off the window's thread.
struct GameKeeper::FileRead {
  uint64_t id = 0;
  QString path;
  std::atomic<bool> stop{false};
  ReplayScript script;
  std::string error;
  std::thread thread;
};

GameKeeper::~GameKeeper() {
  StopReading();
  if (!playback_) return;
  EndPlaybackTrace();
  program_.Show(user_);
}

void GameKeeper::EndPlaybackTrace() {
  if (playback_->traceEnded) return;
  playback_->traceEnded = true;
  if (playbackTrace_ == nullptr) return;
  // Halted, the player has printed its last millisecond itself.
  if (playback_->player.Halted() == ScriptPlayer::Halt::None) playback_->player.FlushTrace();
  *playbackTrace_ << "# playback of " << playback_->name << " ends at " << playback_->player.Now() << " ms\n";
  playbackTrace_->flush();
}

LiveGame* GameKeeper::PlaybackGame() { return playback_ ? &playback_->live : nullptr; }

template <typename F>
auto GameKeeper::PausedFor(F dialog) {
  LiveGame* shown = &program_.Shown();
  const bool wasPaused = shown->Paused();
  // Keys held are let go before the dialog takes the keyboard; the
  // game's time stands still under the dialog, which is no pause to show.
  form_.ReleaseKeys();
  shown->SetPaused(true);
  auto result = dialog();
  // The dialog may have started a playback: only the game paused here resumes.
  if (!wasPaused && shown == &program_.Shown()) shown->SetPaused(false);
  return result;
}

QString GameKeeper::ProposedPath() const {
  const std::string name = SavedGameName(user_.engine().State(), WallTimeOf(QDateTime::currentDateTime()));
  return QDir(UserFilesFolder()).filePath(QString::fromStdString(name));
}

std::string GameKeeper::ReplayText() {
  user_.Sync();  // every tick due by now has run: the end is now
  const EngineFields& s = user_.engine().State();
  const std::string saved = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
  return recording_.ReplayText(SavedGameHeader(s, kVersion, "the window", saved), user_.clock().Now(), s.SoundOn);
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
  StopReading();
  auto refuse = [&](const QString& text) {
    hooks_.message(kPlayTitle, text);
    return false;
  };
  // Opened without waiting: a pipe with no writer would hold the window for
  // good. Only a regular file is read, which ends where it says it does.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(QStringLiteral("Cannot read %1: %2.").arg(QuotedName(path), ErrorText(errno)));
  auto file = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in);
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return refuse(QStringLiteral("Cannot read %1: %2.").arg(QuotedName(path), ErrorText(errno)));
  if (S_ISDIR(st.st_mode)) return refuse(QStringLiteral("%1 is a folder, not a recorded game.").arg(QuotedName(path)));
  if (!S_ISREG(st.st_mode)) {
    return refuse(QStringLiteral("%1 is not a recorded game: only a file is played back, not a device or a pipe.")
                      .arg(QuotedName(path)));
  }
  if (st.st_size > kReplayLargestFile) {
    return refuse(QStringLiteral("%1 is too large for a recorded game (over %2 MB).")
                      .arg(QuotedName(path))
                      .arg(kReplayLargestFile / (1024 * 1024)));
  }
  if (st.st_size <= kReadAtOnce) {
    std::istream in(file.get());
    ReplayScript script;
    std::string error;
    ParseReplay(in, script, error);
    Read(path, std::move(script), error);
    return playback_ != nullptr;
  }
  reading_ = std::make_unique<FileRead>();
  FileRead* r = reading_.get();
  r->id = ++readings_;
  r->path = path;
  r->thread = std::thread([this, r, file = std::move(file)] {
    std::istream in(file.get());
    ParseReplay(in, r->script, r->error, &r->stop);
    QMetaObject::invokeMethod(
        this, [this, id = r->id] { ReadingDone(id); }, Qt::QueuedConnection);
  });
  PM_StopPlayback->setEnabled(true);  // stops the reading
  return true;
}

void GameKeeper::ReadingDone(uint64_t id) {
  if (!reading_ || reading_->id != id) return;  // stopped since
  reading_->thread.join();
  const std::unique_ptr<FileRead> r = std::move(reading_);
  PM_StopPlayback->setEnabled(playback_ != nullptr);
  Read(r->path, std::move(r->script), r->error);
}

void GameKeeper::StopReading() {
  if (!reading_) return;
  reading_->stop = true;
  reading_->thread.join();
  reading_.reset();
  PM_StopPlayback->setEnabled(playback_ != nullptr);
}

void GameKeeper::Read(const QString& path, ReplayScript&& script, const std::string& error) {
  if (!error.empty()) {
    // Worded as the replay program words it.
    hooks_.message(kPlayTitle, QStringLiteral("%1: %2").arg(QuotedName(path), QString::fromStdString(error)));
    return;
  }
  if (playback_) StopPlayback();
  // The unit goes to the recording; the user's game waits, paused, and is
  // given back as it was when the playback stops.
  if (!program_.Paused()) program_.SetPaused(true);

  const std::string name = QDir::toNativeSeparators(path).toStdString();
  if (playbackTrace_ != nullptr) {
    // The user's lines up to the power-off come first; the playback's own
    // times start again from 0.
    if (flushUsersTrace_) flushUsersTrace_();
    *playbackTrace_ << "# playback of " << name << " starts\n";
  }
  playback_ = std::make_unique<Playback>(name, std::move(script), sound_, user_.engine().State().SoundOn,
                                         playbackTrace_, hooks_.now);
  Playback* pb = playback_.get();
  pb->live.SetEndHandler([this, pb] {
    EndPlaybackTrace();
    // Told from inside the game's step: the game is left before anything goes.
    QTimer::singleShot(0, this, [this, pb] {
      if (playback_.get() == pb) PlaybackStopped();
    });
  });
  program_.Show(pb->live);
  PM_StopPlayback->setEnabled(true);
  PM_Save->setEnabled(false);  // the user's own run is powered off meanwhile
  pb->live.Sync();
}

void GameKeeper::PlaybackStopped() {
  // At the end of the file the unit stays on its last picture until the
  // user stops the playback; draws that ran out stop it at once.
  if (playback_->player.Halted() != ScriptPlayer::Halt::DrawsRanOut) return;
  const int64_t at = playback_->player.Now();
  StopPlayback();
  hooks_.message(kPlayTitle,
                 QStringLiteral("The recorded random draws ran out at %1 ms: the playback stopped.").arg(at));
}

void GameKeeper::StopPlayback() {
  StopReading();
  if (!playback_) return;
  EndPlaybackTrace();
  sound_.StopAll();
  program_.Show(user_);
  PM_StopPlayback->setEnabled(false);
  PM_Save->setEnabled(true);
  playback_.reset();
}

bool GameKeeper::eventFilter(QObject* watched, QEvent* event) {
  // During a playback Esc stops it; only the next Esc is "Exit" again.
  if (watched == &form_ && playback_ &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    if (event->type() == QEvent::KeyPress) StopPlayback();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vinelark
