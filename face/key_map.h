// Which key does what on the main window: the game's keys, the console's
// and the shortcuts of the extras, each action with up to two keys. The
// game is always sent its own keys (Left, Right, Up, Down, Ctrl), whatever
// key the user chose for them, so recorded games stay the same everywhere.
// Keys are Qt key codes; each is stored as a settings value of its own.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

#include "engine.h"

class QAction;

namespace vinelark {

enum class KeyAction : int {
  // The game's keys.
  Left,
  Right,
  Up,
  Down,
  Jump,
  // The console's controls.
  Power,
  Game,
  Start,
  // The extras' shortcuts.
  Larger,
  Smaller,
  NormalSize,
  Pause,
  FullScreen,
  Mute,
  SaveGame,
  PlayBack,
  CopyPicture,
  // Rewinding (held) and saved states.
  Rewind,
  SaveState,
  LoadState,
};
inline constexpr int kKeyActionCount = int(KeyAction::LoadState) + 1;
inline constexpr int kKeySlots = 2;

struct KeyActionInfo {
  KeyAction action;
  const char* setting;  // "KeyJump" is stored as KeyJump1 and KeyJump2
  const char* caption;  // as the Keys dialog shows it
  int defaults[kKeySlots];
  bool offered;  // shown in the Keys dialog
};
const KeyActionInfo& InfoOf(KeyAction action);
// Every action, in the order the Keys dialog lists them.
const std::vector<KeyActionInfo>& AllKeyActions();

// The game key an action sends, if it is one of the game's.
std::optional<Key> GameKeyOf(KeyAction action);

class KeyMap {
 public:
  // Every action on its default keys.
  KeyMap();

  // The key in a slot, 0 for none.
  int KeyOf(KeyAction action, int slot) const { return keys_[int(action)][slot]; }
  // The action a key is set for, if any.
  std::optional<KeyAction> ActionOf(int qtKey) const;

  // Sets a slot to a key (0 clears it). Refused, with a line saying why,
  // when the key belongs to another action, to the menu or to the window
  // manager. On success the stored value is written and bound items follow.
  bool Set(KeyAction action, int slot, int qtKey, QString* refusal = nullptr);
  // Every action back on its default keys; only changed slots are written.
  void RestoreDefaults();

  // Reads every stored key: a missing value is the default, and so is a
  // bad one (not a usable key, or taken by another action's stored key).
  // A default that a stored key has taken is left empty.
  void Read(SettingsStore& store);
  // Writes from now on go to this store (Read sets it too).
  void StoreIn(SettingsStore* store) { store_ = store; }

  // The item's shortcuts follow the action's keys from now on.
  void Bind(KeyAction action, QAction* item);
  QList<QKeySequence> Shortcuts(KeyAction action) const;
  // An action's keys before the user changes any.
  static QList<QKeySequence> Defaults(KeyAction action);

  // The key's name as the user sees it ("CTRL", "Space", "F5", "Z").
  static QString KeyText(int qtKey);
  // Why a key can never be set (the menu's own keys, Alt and the like);
  // empty when it can.
  static QString Unusable(int qtKey);
  // A sentence ending in a caption: its full stop, unless the caption
  // ends in "..." already.
  static QString Sentence(const QString& text);

 private:
  void Apply(KeyAction action);
  void Write(KeyAction action, int slot);

  int keys_[kKeyActionCount][kKeySlots] = {};
  SettingsStore* store_ = nullptr;
  std::vector<std::pair<KeyAction, QPointer<QAction>>> bound_;
};

}  // namespace vinelark
