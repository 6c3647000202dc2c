/*
 * Keeps a table of up to two Qt key codes per action, with 0 for an empty slot, and keeps a key
 * from serving two actions. Set checks a new key, stores the slot and passes the action's keys on
 * to the bound menu items; Read rebuilds the table from a settings store, filling gaps with
 * defaults. Looking a key up goes the other way, from code to action. Changes are written only
 * once a store has been given through Read or StoreIn.
 */
#include "key_map.h"

#include <QAction>

#include <string>

namespace vinelark {

namespace {

// InfoOf indexes this table by the action's number, so the rows must stand in the order of the
// enum. No key may appear twice among the defaults, since the constructor and RestoreDefaults copy
// them without a conflict check.
const std::vector<KeyActionInfo>& Table() {
  static const std::vector<KeyActionInfo> table = {
      {KeyAction::Left, "KeyLeft", "Left", {Qt::Key_Left, 0}, true},
      {KeyAction::Right, "KeyRight", "Right", {Qt::Key_Right, 0}, true},
      {KeyAction::Up, "KeyUp", "Up", {Qt::Key_Up, 0}, true},
      {KeyAction::Down, "KeyDown", "Down", {Qt::Key_Down, 0}, true},
      {KeyAction::Jump, "KeyJump", "Jump", {Qt::Key_Control, 0}, true},
      {KeyAction::Power, "KeyPower", "Power", {0, 0}, true},
      {KeyAction::Game, "KeyGame", "Game", {0, 0}, true},
      {KeyAction::Start, "KeyStart", "Start", {0, 0}, true},
      {KeyAction::Larger, "KeyLarger", "Larger", {Qt::Key_Plus, Qt::Key_Equal}, true},
      {KeyAction::Smaller, "KeySmaller", "Smaller", {Qt::Key_Minus, 0}, true},
      {KeyAction::NormalSize, "KeyNormalSize", "Size 1x", {Qt::Key_0, 0}, true},
      {KeyAction::Pause, "KeyPause", "Pause", {Qt::Key_P, Qt::Key_Pause}, true},
      {KeyAction::FullScreen, "KeyFullScreen", "Full screen", {Qt::Key_F11, 0}, true},
      {KeyAction::Mute, "KeyMute", "Mute", {Qt::Key_M, 0}, true},
      {KeyAction::SaveGame, "KeySaveGame", "Save this game...", {Qt::Key_F6, 0}, true},
      {KeyAction::PlayBack, "KeyPlayBack", "Play back a game...", {Qt::Key_F8, 0}, true},
      {KeyAction::CopyPicture, "KeyCopyPicture", "Copy picture", {Qt::Key_F12, 0}, true},
      {KeyAction::Rewind, "KeyRewind", "Rewind", {Qt::Key_Backspace, 0}, true},
      {KeyAction::SaveState, "KeySaveState", "Save state", {Qt::Key_F5, 0}, true},
      {KeyAction::LoadState, "KeyLoadState", "Load state", {Qt::Key_F7, 0}, true},
  };
  return table;
}

// Held alone, Shift and CTRL are no shortcut: they serve the game and the
// console only.
bool HeldOnly(KeyAction action, int qtKey) {
  // The comparison relies on the enum's order: the game's and console's actions come first and end
  // with Start.
  return (qtKey == Qt::Key_Control || qtKey == Qt::Key_Shift) && action > KeyAction::Start;
}

// Slots count from 0 but stored names from 1, so slot 1 of Jump is KeyJump2.
std::string SettingName(KeyAction action, int slot) {
  return std::string(InfoOf(action).setting) + std::to_string(slot + 1);
}

}  // namespace

const std::vector<KeyActionInfo>& AllKeyActions() { return Table(); }

const KeyActionInfo& InfoOf(KeyAction action) { return Table()[static_cast<size_t>(action)]; }

std::optional<Key> GameKeyOf(KeyAction action) {
  switch (action) {
    case KeyAction::Left: return Key::Left;
    case KeyAction::Right: return Key::Right;
    case KeyAction::Up: return Key::Up;
    case KeyAction::Down: return Key::Down;
    case KeyAction::Jump: return Key::Ctrl;
    default: return std::nullopt;
  }
}

KeyMap::KeyMap() {
  for (const KeyActionInfo& info : Table()) {
    for (int slot = 0; slot < kKeySlots; ++slot) keys_[int(info.action)][slot] = info.defaults[slot];
  }
}

std::optional<KeyAction> KeyMap::ActionOf(int qtKey) const {
  // Without this test 0 would match the first empty slot, which is Left's second one by default.
  if (qtKey == 0) return std::nullopt;
  for (int a = 0; a < kKeyActionCount; ++a) {
    for (int slot = 0; slot < kKeySlots; ++slot) {
      if (keys_[a][slot] == qtKey) return static_cast<KeyAction>(a);
    }
  }
  return std::nullopt;
}

QString KeyMap::KeyText(int qtKey) {
  switch (qtKey) {
    case 0: return QString();
    case Qt::Key_Control: return QStringLiteral("CTRL");
    case Qt::Key_Shift: return QStringLiteral("Shift");
    default: return QKeySequence(qtKey).toString(QKeySequence::NativeText);
  }
}

QString KeyMap::Sentence(const QString& text) {
  return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString KeyMap::Unusable(int qtKey) {
  const QString name = KeyText(qtKey);
  switch (qtKey) {
    case Qt::Key_Escape: return QStringLiteral("Esc is the key of Exit.");
    case Qt::Key_F1: return QStringLiteral("F1 is the key of About...");
    case Qt::Key_F2: return QStringLiteral("F2 is the key of View 'Readme.txt'.");
    case Qt::Key_F3: return QStringLiteral("F3 is the key of View 'Whatsnew.txt'.");
    case Qt::Key_F4: return QStringLiteral("F4 is the key of Open 'Manual.exe'.");
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return QStringLiteral("%1 is kept for the window manager.").arg(name);
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return QStringLiteral("%1 locks instead of being held.").arg(name);
    default: break;
  }
  // Printable Latin-1 keys and the named keys; nothing else reaches a window
  // as one key.
  const bool printable = qtKey >= Qt::Key_Space && qtKey <= Qt::Key_ydiaeresis;
  // A code with modifier bits, such as Ctrl+S, lies above both ranges and is refused. So is 0,
  // which is why callers test for an empty slot first.
  const bool named = qtKey >= Qt::Key_Escape && qtKey < Qt::Key_unknown;
  if (!printable && !named) return QStringLiteral("This key cannot be used.");
  return QString();
}

bool KeyMap::Set(KeyAction action, int slot, int qtKey, QString* refusal) {
  if (slot < 0 || slot >= kKeySlots) return false;
  QString why;
  if (qtKey != 0) {
    why = Unusable(qtKey);
    if (why.isEmpty() && HeldOnly(action, qtKey)) {
      why = QStringLiteral("%1 only works for the game's and the console's keys.").arg(KeyText(qtKey));
    }
    // A key held by the same action is no conflict; it is moved between the slots further down.
    const std::optional<KeyAction> holder = ActionOf(qtKey);
    if (why.isEmpty() && holder && *holder != action) {
      why = Sentence(QStringLiteral("%1 is already the key of %2")
                         .arg(KeyText(qtKey), QString::fromLatin1(InfoOf(*holder).caption)));
    }
  }
  // Refusals come before any change, so the map and the store stay as they were. The refusal text
  // is left untouched on success and for a slot out of range.
  if (!why.isEmpty()) {
    if (refusal != nullptr) *refusal = why;
    return false;
  }
  int(&keys)[kKeySlots] = keys_[int(action)];
  if (keys[slot] == qtKey) return true;
  // The same key in the action's other slot moves here.
  const int other = 1 - slot;
  // With Plus and Equal on Larger, setting slot 0 to Equal empties slot 1 and drops Plus, leaving
  // Equal alone.
  if (qtKey != 0 && keys[other] == qtKey) {
    keys[other] = 0;
    Write(action, other);
  }
  keys[slot] = qtKey;
  Write(action, slot);
  // The items are updated once, after both slots are final.
  Apply(action);
  return true;
}

void KeyMap::RestoreDefaults() {
  for (const KeyActionInfo& info : Table()) {
    int(&keys)[kKeySlots] = keys_[int(info.action)];
    bool changed = false;
    for (int slot = 0; slot < kKeySlots; ++slot) {
      if (keys[slot] == info.defaults[slot]) continue;
      keys[slot] = info.defaults[slot];
      Write(info.action, slot);
      changed = true;
    }
    if (changed) Apply(info.action);
  }
}

void KeyMap::Read(SettingsStore& store) {
  store_ = &store;
  // Differs from 0, which is stored for a slot the user cleared: that slot stays empty, while a
  // missing one gets its default.
  constexpr int kMissing = -1;
  int stored[kKeyActionCount][kKeySlots];
  bool explicitly[kKeyActionCount][kKeySlots] = {};
  for (int a = 0; a < kKeyActionCount; ++a) {
    for (int slot = 0; slot < kKeySlots; ++slot) {
      stored[a][slot] = store.ReadInteger(SettingName(static_cast<KeyAction>(a), slot), kMissing);
      // Emptied before any key is claimed, so that ActionOf below finds only keys accepted in this
      // reading.
      keys_[a][slot] = 0;
    }
  }
  // Stored keys first, so a key the user moved from one action to another
  // is not lost to its old action's default; the first claim of a key wins.
  for (int a = 0; a < kKeyActionCount; ++a) {
    for (int slot = 0; slot < kKeySlots; ++slot) {
      const int key = stored[a][slot];
      // A rejected value is only passed over here; the store keeps it until that slot is next
      // written.
      if (key == kMissing || (key != 0 && (!Unusable(key).isEmpty() || HeldOnly(KeyAction(a), key)))) continue;
      if (key != 0 && (ActionOf(key) || keys_[a][1 - slot] == key)) continue;
      keys_[a][slot] = key;
      explicitly[a][slot] = true;
    }
  }
  // Then the defaults, where no usable stored key is and the key is free.
  for (const KeyActionInfo& info : Table()) {
    const int a = int(info.action);
    for (int slot = 0; slot < kKeySlots; ++slot) {
      // If P is stored for Left and nothing for Pause, P stays with Left, Pause's first slot is
      // empty and its second still gets the Pause key.
      if (!explicitly[a][slot] && !ActionOf(info.defaults[slot])) keys_[a][slot] = info.defaults[slot];
    }
  }
  for (int a = 0; a < kKeyActionCount; ++a) Apply(static_cast<KeyAction>(a));
}

void KeyMap::Write(KeyAction action, int slot) {
  // Without a store the change lasts only as long as this map.
  if (store_ != nullptr) store_->WriteInteger(SettingName(action, slot), keys_[int(action)][slot]);
}

QList<QKeySequence> KeyMap::Shortcuts(KeyAction action) const {
  QList<QKeySequence> list;
  for (int slot = 0; slot < kKeySlots; ++slot) {
    if (KeyOf(action, slot) != 0) list.append(QKeySequence(KeyOf(action, slot)));
  }
  return list;
}

QList<QKeySequence> KeyMap::Defaults(KeyAction action) {
  // This map is never read into or changed, so it keeps the table's keys whatever the user has
  // chosen elsewhere.
  static const KeyMap defaults;
  return defaults.Shortcuts(action);
}

void KeyMap::Bind(KeyAction action, QAction* item) {
  // Several items may follow one action. The pointer turns null when its item is deleted, and
  // Apply then skips the entry, so items need no unbinding.
  bound_.emplace_back(action, item);
  Apply(action);
}

void KeyMap::Apply(KeyAction action) {
  for (auto& [bound, item] : bound_) {
    // Replaces the item's whole shortcut list; an action with both slots empty leaves it with
    // none.
    if (bound == action && item) item->setShortcuts(Shortcuts(action));
  }
}

}  // namespace vinelark
