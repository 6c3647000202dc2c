#include "time_travel.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

#include <algorithm>
#include <string>
#include <utility>

#include "Splash.h"
#include "Unit1.h"
#include "keeper.h"
#include "program.h"
#include "recorded_run.h"
#include "settings_store.h"
#include "sound_player.h"
#include "state_file.h"
#include "user_files.h"

namespace vinelark {

namespace {

// A state is a game up to a moment: far below this even after a day of play.
constexpr qint64 kLargestState = 64LL * 1024 * 1024;

const QString kSaveTitle = QStringLiteral("Save state");
const QString kLoadTitle = QStringLiteral("Load state");
const char* const kKeepName = "KeepGameAtExit";
const char* const kSlotName = "StateSlot";

QString Minutes(int64_t ms) {
  const int64_t s = std::max<int64_t>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool Playing(const EngineFields& s) { return s.GameState == GameState::GameA || s.GameState == GameState::GameB; }

}  // namespace

TimeTravel::TimeTravel(Program& program, Hooks hooks)
    : program_(program), hooks_(std::move(hooks)), user_(program.UserGame()) {
  timeline_ = std::make_unique<Timeline>(program.Run(), program.UserEngine());
  user_.AddStepObserver([this] { timeline_->Stepped(); });
  elapsed_.start();
  if (!hooks_.date) {
    hooks_.date = [] { return QString::fromStdString(SlotDate(WallTimeOf(QDateTime::currentDateTime()))); };
  }
  QString base = hooks_.folder;
  if (base.isEmpty()) base = QFileInfo(QString::fromStdString(QtSettingsStore().Location())).absolutePath();
  statesFolder_ = QDir(base).filePath(QStringLiteral("states"));
  lastSlot_ = StateSlotOf(program_.Settings().ReadInteger(kSlotName, 1));

  TForm1& form = program_.Form();
  QMenu& options = *program_.Splash().PM_Options;
  options.addSeparator();
  // Its key is held on the unit, where the event filter takes it; from the
  // open menu it goes back ten seconds.
  PM_Rewind = options.addAction(QStringLiteral("Rewind"));
  PM_Rewind->setObjectName(QStringLiteral("PM_Rewind"));
  PM_Rewind->setShortcut(QKeySequence(Qt::Key_Backspace));
  PM_Rewind->setShortcutContext(Qt::WidgetShortcut);
  connect(PM_Rewind, &QAction::triggered, this, [this] {
    if (!BeginRewind()) return;
    rewindWallStart_ = WallNow() - kBackMs / kRewindSpeed;
    EndRewind();
  });
  PM_SaveState = options.addMenu(QStringLiteral("Save state"));
  PM_SaveState->setObjectName(QStringLiteral("PM_SaveState"));
  PM_LoadState = options.addMenu(QStringLiteral("Load state"));
  PM_LoadState->setObjectName(QStringLiteral("PM_LoadState"));
  PM_QuickSave = AddMenuItem(*PM_SaveState, form, QStringLiteral("Save to the last slot used"),
                             {QKeySequence(Qt::Key_F5)}, "PM_QuickSave");
  PM_QuickLoad = AddMenuItem(*PM_LoadState, form, QStringLiteral("Load from the last slot used"),
                             {QKeySequence(Qt::Key_F7)}, "PM_QuickLoad");
  PM_SaveState->addSeparator();
  PM_LoadState->addSeparator();
  connect(PM_QuickSave, &QAction::triggered, this, [this] { SaveState(lastSlot_); });
  connect(PM_QuickLoad, &QAction::triggered, this, [this] { LoadState(lastSlot_); });
  for (int i = 0; i < kSlots; ++i) {
    PM_SaveSlot[i] = PM_SaveState->addAction(QString());
    PM_LoadSlot[i] = PM_LoadState->addAction(QString());
    connect(PM_SaveSlot[i], &QAction::triggered, this, [this, i] { SaveState(i + 1); });
    connect(PM_LoadSlot[i], &QAction::triggered, this, [this, i] { LoadState(i + 1); });
  }
  PM_KeepAtExit = options.addAction(QStringLiteral("Keep my game at exit"));
  PM_KeepAtExit->setObjectName(QStringLiteral("PM_KeepAtExit"));
  PM_KeepAtExit->setCheckable(true);
  PM_KeepAtExit->setChecked(program_.Settings().ReadInteger(kKeepName, 0) == 1);
  connect(PM_KeepAtExit, &QAction::toggled, this,
          [this](bool on) { program_.Settings().WriteInteger(kKeepName, on ? 1 : 0); });
  PM_Continue = options.addAction(QStringLiteral("Continue the last game"));
  PM_Continue->setObjectName(QStringLiteral("PM_Continue"));
  connect(PM_Continue, &QAction::triggered, this, [this] { ContinueLast(); });
  connect(&options, &QMenu::aboutToShow, this, [this] { RefreshSlots(); });
  RefreshSlots();

  releaseTimer_.setSingleShot(true);
  connect(&releaseTimer_, &QTimer::timeout, this, [this] { Released(std::exchange(releasedKey_, 0)); });
  rewindTimer_.setInterval(20);
  connect(&rewindTimer_, &QTimer::timeout, this, [this] { RewindStep(); });
  connect(&program_, &Program::shownChanged, this, [this] { Shown(); });
  connect(&program_, &Program::pausedChanged, this, [this](bool paused) {
    if (!paused) waitingAfterLoad_ = false;
    ShowSign();
  });
  form.installEventFilter(this);
}

TimeTravel::~TimeTravel() = default;

int64_t TimeTravel::WallNow() const { return program_.Now() ? program_.Now()() : elapsed_.elapsed(); }

void TimeTravel::Message(const QString& title, const QString& text) const {
  if (hooks_.message) {
    hooks_.message(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &program_.Form());
  box.exec();
}

LiveGame* TimeTravel::Playback() const { return steered_; }

ScriptPlayer* TimeTravel::PlaybackPlayer() const { return steered_ != nullptr ? steered_->Player() : nullptr; }

// --- Rewind -------------------------------------------------------------------

bool TimeTravel::BeginRewind() {
  if (rewinding_ || &program_.Shown() != &user_) return false;
  user_.Sync();
  const int64_t now = user_.clock().Now();
  if (timeline_->Floor() >= now) return false;
  wasPaused_ = user_.Paused();
  program_.Form().ReleaseKeys();
  // The game's own time stands still under the rewind: no pause to show.
  user_.SetPaused(true);
  program_.Sound().StopAll();
  rewindFrom_ = now;
  rewindWallStart_ = WallNow();
  rewinding_ = true;
  waitingAfterLoad_ = false;
  RewindStep();
  rewindTimer_.start();
  return true;
}

void TimeTravel::RewindStep() {
  if (!rewinding_) return;
  timeline_->RewindTo(rewindFrom_ - kRewindSpeed * (WallNow() - rewindWallStart_));
  ShowSign();
}

void TimeTravel::EndRewind() {
  if (!rewinding_) return;
  rewindTimer_.stop();
  RewindStep();
  timeline_->EndRewind();
  rewinding_ = false;
  user_.Moved();
  if (!wasPaused_ && !program_.Paused()) user_.SetPaused(false);
  ShowSign();
}

// --- States -------------------------------------------------------------------

QString TimeTravel::StatesFolder() const { return statesFolder_; }

QString TimeTravel::SlotPath(int slot) const {
  return QDir(StatesFolder()).filePath(QStringLiteral("state%1.txt").arg(slot));
}

QString TimeTravel::KeptPath() const { return QDir(StatesFolder()).filePath(QStringLiteral("kept.txt")); }

QString TimeTravel::SlotCaption(int slot) const {
  QFile file(SlotPath(slot));
  if (!file.open(QIODevice::ReadOnly)) return QString::fromStdString(vinelark::SlotCaption(slot, nullptr));
  // Only its first lines: the menu opens at once however long the games.
  const std::string head = file.read(kStateHeadBytes).toStdString();
  return QString::fromStdString(vinelark::SlotCaption(slot, &head));
}

void TimeTravel::RefreshSlots() {
  const bool playback = steered_ != nullptr;
  for (int i = 0; i < kSlots; ++i) {
    const QString caption = SlotCaption(i + 1);
    PM_SaveSlot[i]->setText(caption);
    PM_LoadSlot[i]->setText(caption);
    PM_SaveSlot[i]->setEnabled(!playback);
    PM_LoadSlot[i]->setEnabled(QFile::exists(SlotPath(i + 1)));
  }
  PM_Continue->setEnabled(QFile::exists(KeptPath()));
  PM_Rewind->setEnabled(!playback);
}

bool TimeTravel::WriteState(const QString& path) {
  user_.Sync();  // every tick due by now has run: the state ends now
  const std::string text =
      StateText(program_.Run().Recording(), user_.engine().State(), user_.clock().Now(), hooks_.date().toStdString());
  QString why;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    why = QStringLiteral("the folder cannot be made");
  } else {
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    ok = ok && file.commit();
    if (!ok) why = file.errorString();
  }
  if (!why.isEmpty()) {
    Message(kSaveTitle, QStringLiteral("The state could not be saved to %1: %2.\nThe game goes on as it was.")
                            .arg(QDir::toNativeSeparators(path), why));
    return false;
  }
  return true;
}

bool TimeTravel::SaveState(int slot) {
  if (slot < 1 || slot > kSlots) return false;
  if (steered_ != nullptr) {
    Message(kSaveTitle, QStringLiteral("A playback is shown: only your own game is saved as a state."));
    return false;
  }
  if (rewinding_) EndRewind();
  if (!WriteState(SlotPath(slot))) return false;
  lastSlot_ = slot;
  program_.Settings().WriteInteger(kSlotName, slot);
  RefreshSlots();
  return true;
}

bool TimeTravel::LoadState(int slot) {
  if (slot < 1 || slot > kSlots) return false;
  if (!QFile::exists(SlotPath(slot))) {
    Message(kLoadTitle, QStringLiteral("State %1 is empty: nothing was loaded.").arg(slot));
    return false;
  }
  if (!LoadFile(SlotPath(slot), QStringLiteral("load state %1").arg(slot))) return false;
  lastSlot_ = slot;
  program_.Settings().WriteInteger(kSlotName, slot);
  return true;
}

bool TimeTravel::LoadFile(const QString& path, const QString& what) {
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  std::string error;
  ReplayScript script;
  StateInfo info;
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString().toStdString();
  } else if (file.size() > kLargestState) {
    error = "it is far too large for a saved state";
  } else {
    ReadState(file.readAll().toStdString(), script, info, error);
  }
  if (error.empty()) {
    // Checked in full before anything changes: a playback stops only for a
    // state that loads.
    if (rewinding_) EndRewind();
    if (steered_ != nullptr) program_.Keeper().StopPlayback();
    if (!timeline_->Load(script, what.toStdString(), error)) error = "it is damaged: " + error;
  }
  if (!error.empty()) {
    Message(kLoadTitle,
            QStringLiteral("%1 cannot be loaded: %2.\nNothing was changed.").arg(shown, QString::fromStdString(error)));
    return false;
  }
  program_.Sound().StopAll();
  user_.Moved();
  program_.SetPaused(true);
  waitingAfterLoad_ = true;
  ShowSign();
  return true;
}

void TimeTravel::AtExit() {
  if (!PM_KeepAtExit->isChecked() || !Playing(user_.engine().State())) return;
  WriteState(KeptPath());
}

bool TimeTravel::ContinueLast() {
  if (!QFile::exists(KeptPath())) {
    Message(kLoadTitle, QStringLiteral("No game was kept at the last exit."));
    return false;
  }
  return LoadFile(KeptPath(), QStringLiteral("continue the last game"));
}

// --- A playback -------------------------------------------------------------------

void TimeTravel::Shown() {
  LiveGame& shown = program_.Shown();
  if (&shown == &user_ || shown.Player() == nullptr) {
    steered_ = nullptr;
  } else if (&shown != steered_) {
    steered_ = &shown;
    playbackMoments_.Clear();
    ScriptPlayer* player = shown.Player();
    playbackMoments_.Keep(player->Save());
    shown.SetSkipIdle(true);
    skippedShown_ = 0;
    shown.AddStepObserver([this, player] {
      if (playbackMoments_.Due(player->Now())) playbackMoments_.Keep(player->Save());
      ShowSign();
    });
  }
  RefreshSlots();
  ShowSign();
}

void TimeTravel::Seek(int64_t t) {
  ScriptPlayer* player = PlaybackPlayer();
  if (player == nullptr) return;
  steered_->Sync();
  // Passed through without a sound; the moment reached sounds on from there.
  Engine& engine = player->engine();
  const bool soundOn = engine.State().SoundOn;
  engine.SetSoundOn(false);
  player->Seek(std::clamp<int64_t>(t, 0, player->EndMs()), playbackMoments_);
  engine.SetSoundOn(soundOn);
  program_.Sound().StopAll();
  steered_->Moved();
  ShowSign();
}

void TimeTravel::FastForward(bool on) {
  if (steered_ == nullptr) return;
  steered_->SetSpeed(on ? kFastForward : 1);
  ShowSign();
}

void TimeTravel::Back(int64_t ms) {
  if (ScriptPlayer* player = PlaybackPlayer()) Seek(player->Now() - ms);
}

void TimeTravel::ToStart() { Seek(0); }

void TimeTravel::ToEnd() {
  if (ScriptPlayer* player = PlaybackPlayer()) Seek(player->EndMs());
}

bool TimeTravel::TakeOver() {
  ScriptPlayer* player = PlaybackPlayer();
  if (player == nullptr) return false;
  steered_->Sync();
  if (player->Halted() == ScriptPlayer::Halt::DrawsRanOut) return false;
  timeline_->Adopt(player->Script(), *player, playbackMoments_, "take over at " + std::to_string(player->Now()));
  program_.Keeper().StopPlayback();
  user_.Moved();
  program_.SetPaused(false);
  return true;
}

void TimeTravel::ShowSign() {
  QString text;
  if (rewinding_) {
    text = QStringLiteral("\u25C0\u25C0 %1").arg(Minutes(user_.clock().Now()));
  } else if (ScriptPlayer* player = PlaybackPlayer()) {
    if (steered_->Skipped() != skippedShown_) {
      skippedShown_ = steered_->Skipped();
      fastUntilWall_ = WallNow() + 1000;
    }
    QString mark = QStringLiteral("\u25B6");
    if (steered_->Speed() > 1) {
      mark = QStringLiteral("\u25B6\u25B6 \u00D7%1").arg(steered_->Speed());
    } else if (WallNow() < fastUntilWall_) {
      mark = QStringLiteral("\u25B6\u25B6");
    }
    text = QStringLiteral("%1 %2 / %3").arg(mark, Minutes(player->Now()), Minutes(player->EndMs()));
  } else if (waitingAfterLoad_ && program_.Paused()) {
    text = QStringLiteral("Loaded: P plays on");
  }
  program_.Form().SetSign(text);
}

// The key the user holds to rewind (Backspace unless chosen otherwise).
bool TimeTravel::IsRewindKey(int key) const { return program_.Control().Keys().ActionOf(key) == KeyAction::Rewind; }

void TimeTravel::Released(int key) {
  if (IsRewindKey(key)) EndRewind();
  if (key == Qt::Key_Right) FastForward(false);
}

bool TimeTravel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != &program_.Form() || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool press = type == QEvent::KeyPress;
  bool repeat = key->isAutoRepeat();
  const bool held = IsRewindKey(key->key()) || (steered_ != nullptr && key->key() == Qt::Key_Right);
  if (held && !repeat) {
    if (!press && hooks_.releaseGraceMs > 0) {
      releasedKey_ = key->key();
      releaseTimer_.start(hooks_.releaseGraceMs);
      return true;
    }
    if (press && releasedKey_ == key->key()) {
      // The key was never let go.
      releaseTimer_.stop();
      releasedKey_ = 0;
      repeat = true;
    }
  }
  if (IsRewindKey(key->key())) {
    if (!repeat && press) BeginRewind();
    if (!repeat && !press) EndRewind();
    return true;
  }
  if (steered_ == nullptr) return QObject::eventFilter(watched, event);
  // During a playback the game keys serve the player.
  switch (key->key()) {
    case Qt::Key_Right:
      if (!repeat) FastForward(press);
      return true;
    case Qt::Key_Left:
      if (press) Back(kBackMs);
      return true;
    case Qt::Key_Home:
      if (press && !repeat) ToStart();
      return true;
    case Qt::Key_End:
      if (press && !repeat) ToEnd();
      return true;
    case Qt::Key_Space:
      if (press && !repeat) program_.SetPaused(!program_.Paused());
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (press && !repeat) TakeOver();
      return true;
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace vinelark
