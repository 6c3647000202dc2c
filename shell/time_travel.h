// Time travel on the shown game, by the play core: the user's game rewinds
// while Backspace is held, is saved to and loaded from five state slots, is
// kept at exit and continued at the next start; a playback is steered with
// the arrows, Home, End and Space, and taken over with Enter. Here are its
// keys, items and files; the items sit in the popup menu's "Options"; when
// none is used nothing here acts.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "play_core.h"
#include "state_file.h"

class QAction;
class QMenu;

namespace vinelark {

class KeyMap;
class SettingsStore;
class TForm1;
class WallClock;

class TimeTravel : public QObject, public PlayView {
 public:
  static constexpr int kSlots = kStateSlots;
  static constexpr int kRewindSpeed = PlayCore::kRewindSpeed;
  static constexpr int kFastForward = PlayCore::kFastForward;
  static constexpr int64_t kBackMs = PlayCore::kBackMs;

  struct Hooks {
    QString folder;  // where states/ goes; empty: the settings file's folder
    std::function<void(const QString& title, const QString& text)> message;
    std::function<QString()> date;  // the date a state is saved at, as shown
    // An X server may repeat a held key as releases each followed at once
    // by a press: a release of a held key counts once no press has come
    // after it for this long (0: at once).
    int releaseGraceMs = 60;
  };

  // Its items go in `options`; the keys the user chose say which one rewinds.
  TimeTravel(TForm1& form, WallClock& clock, SettingsStore& settings, const KeyMap& keys, QMenu& options, Hooks hooks);
  ~TimeTravel() override;

  QMenu* PM_SaveState = nullptr;
  QMenu* PM_LoadState = nullptr;
  QAction* PM_Rewind = nullptr;
  QAction* PM_QuickSave = nullptr;
  QAction* PM_QuickLoad = nullptr;
  QAction* PM_UndoSave = nullptr;
  QAction* PM_KeepAtExit = nullptr;
  QAction* PM_Continue = nullptr;
  std::array<QAction*, kSlots> PM_SaveSlot{};
  std::array<QAction*, kSlots> PM_LoadSlot{};

  // --- The user's game ---
  // Starts a rewind (Backspace pressed); false when there is no past to go to.
  bool BeginRewind();
  // One step of it, by the wall clock since it began (the rewind's timer).
  void RewindStep();
  // Ends it (Backspace released): the game goes on from the moment shown.
  void EndRewind();
  bool Rewinding() const;

  QString StatesFolder() const;
  QString SlotPath(int slot) const;  // 1..kSlots
  QString KeptPath() const;
  // Saves the user's game to a slot; false with a message when it cannot.
  bool SaveState(int slot);
  // Puts back what the last save overwrote (or empties the slot again when
  // it was empty); false with a message, and the undo still at hand, when
  // it cannot be written.
  bool UndoSave();
  bool CanUndoSave() const { return undoSlot_ != 0; }
  // Loads a slot: the game there goes on from its end, paused; false with a
  // message (and nothing changed) when the file is no state of this game.
  // A big file is read off the window's thread: true then means it is being
  // read, and it loads (or its message comes) once it is.
  bool LoadState(int slot);
  bool LoadFile(const QString& path, const QString& what);
  int LastSlot() const { return lastSlot_; }
  // What a slot's item says: its game, score and date, or "empty".
  QString SlotCaption(int slot) const;
  // The slots' items as the menu shows them when it opens.
  void RefreshSlotsForTest() { RefreshSlots(); }

  // At exit: the user's game in play is kept when "Keep my game at exit" is on.
  void AtExit();
  // Brings the kept game back, paused.
  bool ContinueLast();

  // --- A playback ---
  void FastForward(bool on);
  void Back(int64_t ms);
  void ToStart();
  void ToEnd();
  // The user plays on from the moment shown, as one game.
  bool TakeOver();
  const Timeline& Kept() const;

  // PlayView
  void ShownChanged(Engine& shown, bool playback) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsRewindKey(int key) const;
  bool PlayingBack() const;
  void Released(int key);
  void RefreshSlots();
  bool WriteState(const QString& path, const std::string& text);
  // The file's bytes read (or the reason they could not be): loaded, or told.
  bool LoadBytes(const QString& path, const QString& what, const QByteArray& bytes, const QString& reason);
  void Message(const QString& title, const QString& text) const;

  TForm1& form_;
  WallClock& clock_;
  SettingsStore& settings_;
  const KeyMap& keys_;
  Hooks hooks_;
  QTimer releaseTimer_;
  int releasedKey_ = 0;
  QString statesFolder_;
  int lastSlot_ = 1;
  // What the last save overwrote, until the next save: its slot (0: none),
  // and its bytes, or none when the slot was empty.
  int undoSlot_ = 0;
  bool undoWasEmpty_ = false;
  QByteArray undoBytes_;
};

}  // namespace vinelark
