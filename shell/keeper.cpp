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
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <vector>

#include "Splash.h"
#include "Unit1.h"
#include "engine.h"
#include "key_map.h"
#include "live_game.h"
#include "program.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "script_player.h"
#include "sound_player.h"
#include "trace_writer.h"
#include "version.h"

namespace vinelark {

namespace {

// Far beyond any game a person plays (a million inputs take about 20 MB):
// a larger file is not read into memory at all.
constexpr qint64 kLargestFile = 256LL * 1024 * 1024;

const QString kPlayTitle = QStringLiteral("Play back a game");
const QString kSaveTitle = QStringLiteral("Save this game");

char GameLetter(const EngineFields& s) { return s.GameMode == 2 ? 'B' : 'A'; }

}  // namespace

// A recorded game on its own engine and in-memory store, paced by the wall
// clock: the user's settings are never touched by it.
struct Playback {
  Playback(ReplayScript&& script, SoundSink& realSound, bool soundOn, std::ostream* traceOut,
           const LiveGame::TimeSource& now)
      : player(std::move(script), realSound, traceOut, soundOn), live(player, now) {}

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
      return QFileDialog::getSaveFileName(&form_, kSaveTitle, proposed, QStringLiteral("Recorded games (*.txt)"));
    };
  }
  if (!hooks_.playPath) {
    hooks_.playPath = [this] {
      const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      return QFileDialog::getOpenFileName(&form_, kPlayTitle, folder,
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

GameKeeper::~GameKeeper() {
  if (playback_) program_.Show(user_);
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
  const EngineFields& s = user_.engine().State();
  const QString name = QStringLiteral("vinelark-%1-%2-%3.txt")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmm")))
                           .arg(QChar::fromLatin1(GameLetter(s)))
                           .arg(s.Score);
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

std::string GameKeeper::ReplayText() {
  user_.Sync();  // every tick due by now has run: the end is now
  const EngineFields& s = user_.engine().State();
  const std::vector<std::string> comments = {
      std::string("Vinelark ") + kVersion + ", a game kept by the window",
      "saved " + QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(),
      std::string("game ") + GameLetter(s),
      "final score " + std::to_string(s.Score) + ", level " + std::to_string(s.Level),
  };
  return recording_.ReplayText(comments, user_.clock().Now(), s.SoundOn);
}

bool GameKeeper::SaveTo(const QString& path) {
  const std::string text = ReplayText();
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  ok = ok && file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  ok = ok && file.commit();
  if (!ok) {
    hooks_.message(kSaveTitle, QStringLiteral("The game could not be saved to %1: %2.\n"
                                              "It is still kept: save it in another folder.")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
  return ok;
}

void GameKeeper::Save() {
  PausedFor([this] {
    const QString path = hooks_.savePath(ProposedPath());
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
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    hooks_.message(kPlayTitle, QStringLiteral("Cannot read %1: %2.").arg(path, file.errorString()));
    return false;
  }
  if (file.size() > kLargestFile) {
    hooks_.message(kPlayTitle, QStringLiteral("%1 is too large for a recorded game (over %2 MB).")
                                   .arg(path)
                                   .arg(kLargestFile / (1024 * 1024)));
    return false;
  }
  const QByteArray bytes = file.readAll();
  ReplayScript script;
  std::string error;
  if (!ParseReplay(bytes.toStdString(), script, error)) {
    // Worded as the replay program words it.
    hooks_.message(kPlayTitle, QStringLiteral("%1: %2").arg(path, QString::fromStdString(error)));
    return false;
  }

  if (playback_) StopPlayback();
  // The unit goes to the recording; the user's game is turned off first,
  // as the user would do it, and that too is kept in the user's run.
  program_.SetPaused(false);
  if (user_.engine().State().GameState != GameState::Off) user_.Send({Input::Kind::Power});

  playback_ =
      std::make_unique<Playback>(std::move(script), sound_, user_.engine().State().SoundOn, playbackTrace_, hooks_.now);
  Playback* pb = playback_.get();
  pb->live.SetEndHandler([this, pb] {
    // Told from inside the game's step: the game is left before anything goes.
    QTimer::singleShot(0, this, [this, pb] {
      if (playback_.get() == pb) PlaybackStopped();
    });
  });
  program_.Show(pb->live);
  PM_StopPlayback->setEnabled(true);
  pb->live.Sync();
  return true;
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
  if (!playback_) return;
  sound_.StopAll();
  program_.Show(user_);
  PM_StopPlayback->setEnabled(false);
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
