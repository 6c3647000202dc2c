/*
 * Serves the menu and keys for rewinding, for saved states and for steering a playback; the game
 * itself changes only through the wall clock's core. States are text files in one folder: saving
 * asks the core for the text and writes it, loading reads the bytes and hands them to the core.
 * Failures of either are told in a message and leave the game as it was. The event filter on the
 * main window turns held keys into a start and an end, and RefreshSlots brings the items in line
 * with the files and with what is shown.
 */
#include "time_travel.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "Unit1.h"
#include "file_door.h"
#include "key_map.h"
#include "plain_message.h"
#include "popup_menu.h"
#include "settings_store.h"
#include "shown_name.h"
#include "state_file.h"
#include "user_files.h"
#include "wall_clock.h"

namespace vinelark {

namespace {

const QString kSaveTitle = QStringLiteral("Save state");
const QString kLoadTitle = QStringLiteral("Load state");
const char* const kSlotName = "StateSlot";

}  // namespace

TimeTravel::TimeTravel(TForm1& form, WallClock& clock, SettingsStore& settings, const KeyMap& keys, QMenu& options,
                       Hooks hooks)
    : form_(form), clock_(clock), settings_(settings), keys_(keys), hooks_(std::move(hooks)) {
  if (!hooks_.date) {
    hooks_.date = [] { return QString::fromStdString(SlotDate(WallTimeOf(QDateTime::currentDateTime()))); };
  }
  QString base = hooks_.folder;
  // Without a folder given, the states lie beside the settings file: settings in
  // /home/u/conf/a.ini give /home/u/conf/states.
  if (base.isEmpty()) base = QFileInfo(QString::fromStdString(QtSettingsStore().Location())).absolutePath();
  statesFolder_ = QDir(base).filePath(QStringLiteral("states"));
  lastSlot_ = StateSlotOf(settings_.ReadInteger(kSlotName, 1));

  options.addSeparator();
  // Its key is held on the unit, where the event filter takes it; from the
  // open menu it goes back ten seconds.
  PM_Rewind = options.addAction(QStringLiteral("Rewind"));
  PM_Rewind->setObjectName(QStringLiteral("PM_Rewind"));
  PM_Rewind->setShortcut(QKeySequence(Qt::Key_Backspace));
  // A window-wide shortcut would take the press before the event filter saw it, and a held key
  // could not be told from a tap.
  PM_Rewind->setShortcutContext(Qt::WidgetShortcut);
  connect(PM_Rewind, &QAction::triggered, this, [this] { clock_.Core().Act(PlayAction::RewindBack); });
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
  // lastSlot_ is read when the item is triggered, so the quick items follow the slot used last,
  // not the one known here.
  connect(PM_QuickSave, &QAction::triggered, this, [this] { SaveState(lastSlot_); });
  connect(PM_QuickLoad, &QAction::triggered, this, [this] { LoadState(lastSlot_); });
  for (int i = 0; i < kSlots; ++i) {
    // Slots count from 1 and the arrays from 0: index 0 is slot 1. The captions stay empty until
    // RefreshSlots fills them.
    PM_SaveSlot[i] = PM_SaveState->addAction(QString());
    PM_LoadSlot[i] = PM_LoadState->addAction(QString());
    connect(PM_SaveSlot[i], &QAction::triggered, this, [this, i] { SaveState(i + 1); });
    connect(PM_LoadSlot[i], &QAction::triggered, this, [this, i] { LoadState(i + 1); });
  }
  // Last in its submenu: the items after it in Options stay where they were.
  PM_SaveState->addSeparator();
  PM_UndoSave = PM_SaveState->addAction(QStringLiteral("Undo save state"));
  PM_UndoSave->setObjectName(QStringLiteral("PM_UndoSave"));
  PM_UndoSave->setEnabled(false);
  connect(PM_UndoSave, &QAction::triggered, this, [this] { UndoSave(); });
  PM_KeepAtExit = options.addAction(QStringLiteral("Keep my game at exit"));
  PM_KeepAtExit->setObjectName(QStringLiteral("PM_KeepAtExit"));
  PM_KeepAtExit->setCheckable(true);
  // Set before the connection, so the core is not told what it has just reported.
  PM_KeepAtExit->setChecked(clock_.Idle().KeepAtExit());
  connect(PM_KeepAtExit, &QAction::toggled, this, [this](bool on) { clock_.Core().SetKeepAtExit(on); });
  PM_Continue = options.addAction(QStringLiteral("Continue the last game"));
  PM_Continue->setObjectName(QStringLiteral("PM_Continue"));
  connect(PM_Continue, &QAction::triggered, this, [this] { ContinueLast(); });
  // The slots' captions are read as the menu opens, never before.
  connect(&options, &QMenu::aboutToShow, this, [this] { RefreshSlots(); });

  releaseTimer_.setSingleShot(true);
  // The key is cleared before it is handled, so a later press of it counts as new.
  connect(&releaseTimer_, &QTimer::timeout, this, [this] { Released(std::exchange(releasedKey_, 0)); });
  form.installEventFilter(this);
}

TimeTravel::~TimeTravel() = default;

void TimeTravel::Message(const QString& title, const QString& text) const {
  if (hooks_.message) {
    hooks_.message(title, text);
    return;
  }
  ShowPlainWarning(&form_, title, text);
}

// Questions about the state go through Idle(); acts and saves go through Core(), which first
// brings the game up to now.
bool TimeTravel::PlayingBack() const { return clock_.Idle().PlayingBack(); }

const Timeline& TimeTravel::Kept() const { return clock_.Idle().Kept(); }

// --- Rewind -------------------------------------------------------------------

bool TimeTravel::BeginRewind() { return clock_.Core().BeginRewind(); }

void TimeTravel::RewindStep() { clock_.Sync(); }

void TimeTravel::EndRewind() { clock_.Core().EndRewind(); }

bool TimeTravel::Rewinding() const { return clock_.Idle().Rewinding(); }

// --- States -------------------------------------------------------------------

QString TimeTravel::StatesFolder() const { return statesFolder_; }

// Slot 3 is "state3.txt" in the states folder.
QString TimeTravel::SlotPath(int slot) const {
  return QDir(StatesFolder()).filePath(QStringLiteral("state%1.txt").arg(slot));
}

QString TimeTravel::KeptPath() const { return QDir(StatesFolder()).filePath(QStringLiteral("kept.txt")); }

QString TimeTravel::SlotCaption(int slot) const {
  // The qualified name picks the free function over this method of the same name; a null text
  // stands for an empty slot.
  if (!UserFileExists(SlotPath(slot))) return QString::fromStdString(vinelark::SlotCaption(slot, nullptr));
  // Only its first lines, read without waiting: the menu opens at once
  // however long the games, whatever the file is.
  const std::string head = UserFileHead(SlotPath(slot), kStateHeadBytes).toStdString();
  return QString::fromStdString(vinelark::SlotCaption(slot, &head));
}

// Runs as the menu opens, when the shown game changes and after a save or an undo. A playback
// turns off saving and rewinding, while loading depends only on whether the file is there.
void TimeTravel::RefreshSlots() {
  const bool playback = PlayingBack();
  for (int i = 0; i < kSlots; ++i) {
    const QString caption = SlotCaption(i + 1);
    PM_SaveSlot[i]->setText(caption);
    PM_LoadSlot[i]->setText(caption);
    PM_SaveSlot[i]->setEnabled(!playback);
    PM_LoadSlot[i]->setEnabled(UserFileExists(SlotPath(i + 1)));
  }
  PM_Continue->setEnabled(UserFileExists(KeptPath()));
  PM_UndoSave->setEnabled(CanUndoSave());
  PM_Rewind->setEnabled(!playback);
}

// The folder is made on the first write. An empty `why` means success, whichever of the two steps
// ran.
bool TimeTravel::WriteState(const QString& path, const std::string& text) {
  QString why;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    why = QStringLiteral("the folder cannot be made");
  } else {
    WriteWholeFile(path, QByteArray::fromStdString(text), why);
  }
  if (!why.isEmpty()) {
    Message(kSaveTitle, QStringLiteral("The state could not be saved to %1: %2.\nThe game goes on as it was.")
                            .arg(QuotedName(path), why));
    return false;
  }
  return true;
}

// The order matters: the state's text is taken first, then the slot's old content is read, and
// only then is the file overwritten. The undo fields and the last slot change after a successful
// write, so a failed save leaves the earlier undo as it was.
bool TimeTravel::SaveState(int slot) {
  if (slot < 1 || slot > kSlots) return false;
  std::string text;
  if (!clock_.Core().StateText(hooks_.date().toStdString(), text)) {
    Message(kSaveTitle, QStringLiteral("A playback is shown: only your own game is saved as a state."));
    return false;
  }
  // What it overwrites is kept until the next save. A slot that cannot be
  // read (no state of ours, too big) is still overwritten, as ever, with
  // no undo.
  QByteArray before;
  QString unread;
  // An empty slot can be undone too: there is no content to read, and undoing removes the new
  // file.
  const bool wasEmpty = !UserFileExists(SlotPath(slot));
  const bool readable =
      wasEmpty || ReadUserFile(SlotPath(slot), PlayCore::kLargestState, "a saved state", before, unread);
  if (!WriteState(SlotPath(slot), text)) return false;
  // Slot 0 means there is nothing to undo.
  undoSlot_ = readable ? slot : 0;
  undoWasEmpty_ = wasEmpty;
  undoBytes_ = readable ? before : QByteArray();
  lastSlot_ = slot;
  settings_.WriteInteger(kSlotName, slot);
  RefreshSlots();
  return true;
}

// Goes back one save only. If slot 2 was empty before the save, its file is removed; otherwise its
// former bytes are written back. The slot is forgotten only on success, so a failed undo can be
// repeated.
bool TimeTravel::UndoSave() {
  if (!CanUndoSave()) return false;
  const QString path = SlotPath(undoSlot_);
  QString why;
  if (undoWasEmpty_) {
    RemoveUserFile(path, why);
  } else {
    WriteWholeFile(path, undoBytes_, why);
  }
  if (!why.isEmpty()) {
    // The number goes in first, then the path and the reason together, so a percent sign in the
    // path stays as it is.
    Message(QStringLiteral("Undo save state"),
            QStringLiteral("State %1 could not be put back in %2: %3.\nThe undo is kept: try it again.")
                .arg(undoSlot_)
                .arg(QuotedName(path), why));
    return false;
  }
  undoSlot_ = 0;
  undoBytes_.clear();
  RefreshSlots();
  return true;
}

bool TimeTravel::LoadState(int slot) {
  if (slot < 1 || slot > kSlots) return false;
  if (!UserFileExists(SlotPath(slot))) {
    Message(kLoadTitle, QStringLiteral("State %1 is empty: nothing was loaded.").arg(slot));
    return false;
  }
  // The slot becomes the last one used unless the load was refused at once.
  if (!LoadFile(SlotPath(slot), QStringLiteral("load state %1").arg(slot))) return false;
  lastSlot_ = slot;
  settings_.WriteInteger(kSlotName, slot);
  return true;
}

// Returns false only when the outcome is already known to be a refusal. A read still under way
// counts as true, and a later refusal shows only in LoadBytes' message.
bool TimeTravel::LoadFile(const QString& path, const QString& what) {
  // -1 while a big file is read off the window's thread.
  auto loaded = std::make_shared<int>(-1);
  // The result is shared with the callback, which may run after this method has returned and its
  // locals are gone.
  ReadUserFileSoon(path, PlayCore::kLargestState, "a saved state", this,
                   [this, path, what, loaded](const QByteArray& bytes, const QString& reason) {
                     *loaded = LoadBytes(path, what, bytes, reason) ? 1 : 0;
                   });
  return *loaded != 0;
}

bool TimeTravel::LoadBytes(const QString& path, const QString& what, const QByteArray& bytes, const QString& reason) {
  const QString shown = QuotedName(path);
  std::string error = reason.toStdString();
  // A reason means the read itself failed, so the core is not asked. Otherwise the core fills in
  // `error` when it refuses the text.
  if (error.empty()) {
    clock_.Core().LoadState(bytes.toStdString(), what.toStdString(), error);
  }
  if (!error.empty()) {
    Message(kLoadTitle,
            QStringLiteral("%1 cannot be loaded: %2.\nNothing was changed.").arg(shown, QString::fromStdString(error)));
    return false;
  }
  return true;
}

// An empty text means there is nothing to keep, and an earlier kept.txt is then left alone.
// Program::Exec calls this once the event loop has ended.
void TimeTravel::AtExit() {
  const std::string text = clock_.Core().KeptText(hooks_.date().toStdString());
  if (!text.empty()) WriteState(KeptPath(), text);
}

bool TimeTravel::ContinueLast() {
  if (!UserFileExists(KeptPath())) {
    Message(kLoadTitle, QStringLiteral("No game was kept at the last exit."));
    return false;
  }
  return LoadFile(KeptPath(), QStringLiteral("continue the last game"));
}

// --- A playback -------------------------------------------------------------------

void TimeTravel::ShownChanged(Engine&, bool) { RefreshSlots(); }

void TimeTravel::FastForward(bool on) { clock_.Core().FastForward(on); }

void TimeTravel::Back(int64_t ms) { clock_.Core().Back(ms); }

void TimeTravel::ToStart() { clock_.Core().ToStart(); }

void TimeTravel::ToEnd() { clock_.Core().ToEnd(); }

bool TimeTravel::TakeOver() { return clock_.Core().TakeOver(); }

// The key the user holds to rewind (Backspace unless chosen otherwise).
bool TimeTravel::IsRewindKey(int key) const { return keys_.ActionOf(key) == KeyAction::Rewind; }

// Runs when the grace has passed without a new press. It does not ask whether a playback is still
// shown, so fast forward also ends if the playback ended meanwhile.
void TimeTravel::Released(int key) {
  if (IsRewindKey(key)) EndRewind();
  if (key == Qt::Key_Right) FastForward(false);
}

// Returning true keeps a key from the window. The rewind key is taken in any game, the other
// player keys only during a playback, and the rest pass on.
bool TimeTravel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != &form_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool press = type == QEvent::KeyPress;
  bool repeat = key->isAutoRepeat();
  // The two keys whose release matters: rewind, and Right while playing back.
  const bool held = IsRewindKey(key->key()) || (PlayingBack() && key->key() == Qt::Key_Right);
  if (held && !repeat) {
    // A release may be half of a release and press pair sent while the key stays down, so it only
    // starts the timer. With a grace of 50 ms, a press 20 ms later carries the hold on; with none,
    // Released ends it at 50 ms.
    if (!press && hooks_.releaseGraceMs > 0) {
      releasedKey_ = key->key();
      releaseTimer_.start(hooks_.releaseGraceMs);
      return true;
    }
    if (press && releasedKey_ == key->key()) {
      // The key was never let go.
      releaseTimer_.stop();
      releasedKey_ = 0;
      // Treated as a repeat, the press does not start the rewind or the fast forward a second
      // time.
      repeat = true;
    }
  }
  if (IsRewindKey(key->key())) {
    if (!repeat && press) BeginRewind();
    // Reached by a release only when no grace is set; otherwise the timer ends the rewind.
    if (!repeat && !press) EndRewind();
    return true;
  }
  if (!PlayingBack()) return QObject::eventFilter(watched, event);
  // During a playback the game keys serve the player.
  switch (key->key()) {
    case Qt::Key_Right:
      // Down starts the fast forward and up ends it.
      if (!repeat) FastForward(press);
      return true;
    case Qt::Key_Left:
      // Repeats count here: holding the key goes back kBackMs with each one, so a press and two
      // repeats make three steps.
      if (press) Back(kBackMs);
      return true;
    case Qt::Key_Home:
      // Once per press; repeats and the release are still taken, so the window never sees half a
      // keystroke.
      if (press && !repeat) ToStart();
      return true;
    case Qt::Key_End:
      if (press && !repeat) ToEnd();
      return true;
    case Qt::Key_Space:
      if (press && !repeat) clock_.Core().Act(PlayAction::Pause);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (press && !repeat) TakeOver();
      return true;
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace vinelark
