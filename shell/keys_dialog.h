// "Options" > "Keys...": each action with its two keys. Click a key, then
// press the new one; a key already taken is refused with a line naming its
// action. "Clear" empties the chosen key, "Defaults" restores them all.
// Every change is stored at once.
#pragma once

#include <QDialog>

#include <map>
#include <utility>

class QLabel;
class QPushButton;

namespace vinelark {

class KeyMap;
enum class KeyAction : int;

class KeysDialog : public QDialog {
 public:
  KeysDialog(KeyMap& keys, QWidget* parent = nullptr);

  // What a slot without a key shows.
  static inline const QString kNoKey = QStringLiteral("none");
  QPushButton* SlotButton(KeyAction action, int slot) const { return slots_.at({action, slot}); }
  QLabel* Message = nullptr;
  QPushButton* Clear = nullptr;
  QPushButton* Defaults = nullptr;
  QPushButton* Close = nullptr;

  // The key pressed next goes to this slot.
  void Choose(KeyAction action, int slot);
  // A key pressed while a slot is chosen.
  void TakeKey(int qtKey);

 protected:
  bool event(QEvent* event) override;

 private:
  void ShowKeys();
  void Tell(const QString& text, bool refused);

  KeyMap& keys_;
  std::map<std::pair<KeyAction, int>, QPushButton*> slots_;
  bool chosen_ = false;
  KeyAction chosenAction_{};
  int chosenSlot_ = 0;
};

}  // namespace vinelark
