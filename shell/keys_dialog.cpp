/*
 * Lets the user rebind keys in a grid of buttons, one for each slot of each offered action. A
 * click runs Choose, which marks the slot; event then catches the next key press and hands it to
 * TakeKey, which asks the KeyMap to store it. The choice lives in chosen_, chosenAction_ and
 * chosenSlot_, the last two counting only while chosen_ is true. ShowKeys redraws every button
 * from the KeyMap and the choice, so it has to follow each change to either.
 */
#include "keys_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "key_map.h"

namespace vinelark {

namespace {

QFont ArialOf(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The checked look marks the slot waiting for a key.
const QString kKeyLook = QStringLiteral(
    "QPushButton { color: black; background: white; border: 1px solid #808080; padding: 1px 6px; }"
    "QPushButton:checked { background: #ffe25c; border: 1px solid #ec8c14; }");
const QString kButtonLook = QStringLiteral(
    "QPushButton { color: white; background: #5a5a5a; border: 1px solid #808080; padding: 3px 10px; }"
    "QPushButton:pressed { background: #303030; }");

}  // namespace

KeysDialog::KeysDialog(KeyMap& keys, QWidget* parent) : QDialog(parent), keys_(keys) {
  setWindowTitle(QStringLiteral("Keys"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  setPalette(black);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 10, 12, 10);
  outer->setSpacing(6);
  auto* title = new QLabel(QStringLiteral("Click a key, then press the new one"), this);
  title->setFont(ArialOf(12, true));
  title->setStyleSheet(QStringLiteral("color: white;"));
  outer->addWidget(title);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  int row = 0;
  const char* group = nullptr;
  for (const KeyActionInfo& info : AllKeyActions()) {
    // An action skipped here gets no entry in slots_, and SlotButton throws std::out_of_range for
    // it.
    if (!info.offered) continue;
    // A heading before the game's, the console's and the extras' keys.
    const char* heading = GameKeyOf(info.action)            ? "The game"
                          : info.action <= KeyAction::Start ? "The console"
                                                            : "Options";
    // Comparing pointers is enough, as each heading comes from a single literal. Actions of one
    // group must stand together in AllKeyActions, or its heading would appear again.
    if (heading != group) {
      group = heading;
      auto* head = new QLabel(QString::fromLatin1(heading), this);
      head->setFont(ArialOf(11, true));
      head->setStyleSheet(QStringLiteral("color: yellow;"));
      grid->addWidget(head, row++, 0, 1, 3);
    }
    auto* caption = new QLabel(QString::fromLatin1(info.caption), this);
    caption->setFont(ArialOf(11));
    caption->setStyleSheet(QStringLiteral("color: white;"));
    grid->addWidget(caption, row, 0);
    for (int slot = 0; slot < kKeySlots; ++slot) {
      auto* button = new QPushButton(this);
      button->setFont(ArialOf(11));
      button->setStyleSheet(kKeyLook);
      button->setCheckable(true);
      button->setFocusPolicy(Qt::NoFocus);  // every key goes to the dialog
      button->setMinimumWidth(96);
      button->setCursor(Qt::PointingHandCursor);
      // Copied so that the click handler, which runs long after the loop, holds its own value and
      // not a reference to info.
      const KeyAction action = info.action;
      connect(button, &QPushButton::clicked, this, [this, action, slot] { Choose(action, slot); });
      slots_[{action, slot}] = button;
      // Column 0 holds the caption, so slot 0 lands in column 1 and slot 1 in column 2.
      grid->addWidget(button, row, 1 + slot);
    }
    ++row;
  }
  outer->addLayout(grid);

  Message = new QLabel(this);
  Message->setFont(ArialOf(11));
  Message->setWordWrap(true);
  Message->setMinimumHeight(30);
  outer->addWidget(Message);

  auto* buttons = new QHBoxLayout;
  Clear = new QPushButton(QStringLiteral("Clear"), this);
  Defaults = new QPushButton(QStringLiteral("Defaults"), this);
  Close = new QPushButton(QStringLiteral("Close"), this);
  for (QPushButton* b : {Clear, Defaults, Close}) {
    b->setFont(ArialOf(11, true));
    b->setStyleSheet(kButtonLook);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
  }
  buttons->addWidget(Clear);
  buttons->addWidget(Defaults);
  buttons->addStretch();
  buttons->addWidget(Close);
  outer->addLayout(buttons);
  connect(Clear, &QPushButton::clicked, this, [this] {
    // Key 0 means no key: it empties the slot. With no slot chosen the button does nothing.
    if (chosen_) TakeKey(0);
  });
  connect(Defaults, &QPushButton::clicked, this, [this] {
    keys_.RestoreDefaults();
    // The pending choice is dropped as well, so the next key press is not taken as a new binding.
    chosen_ = false;
    ShowKeys();
    Tell(QStringLiteral("Every key is back to its default."), false);
  });
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);
  ShowKeys();
  Tell(QString(), false);
  // The window follows its contents' size hint, so it adapts when key names or the message change,
  // and the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void KeysDialog::ShowKeys() {
  for (auto& [slot, button] : slots_) {
    const QString text = KeyMap::KeyText(keys_.KeyOf(slot.first, slot.second));
    // Not "-": that is the Minus key's name.
    button->setText(text.isEmpty() ? KeysDialog::kNoKey : text);
    // A click toggles a checkable button by itself; setting the state here for every button leaves
    // the chosen one alone marked, even when it is clicked twice.
    button->setChecked(chosen_ && slot.first == chosenAction_ && slot.second == chosenSlot_);
  }
}

void KeysDialog::Tell(const QString& text, bool refused) {
  Message->setStyleSheet(refused ? QStringLiteral("color: #ff8080;") : QStringLiteral("color: silver;"));
  Message->setText(text);
}

void KeysDialog::Choose(KeyAction action, int slot) {
  chosen_ = true;
  chosenAction_ = action;
  chosenSlot_ = slot;
  ShowKeys();
  Tell(QStringLiteral("Press the new key for %1, or Clear.").arg(QString::fromLatin1(InfoOf(action).caption)), false);
  // Key presses go to the focused widget, so the dialog takes the focus for event to see them.
  setFocus();
}

void KeysDialog::TakeKey(int qtKey) {
  if (!chosen_) return;
  QString refusal;
  // On a refusal chosen_ stays true: the reason is shown and the next key press is another try for
  // the same slot.
  if (!keys_.Set(chosenAction_, chosenSlot_, qtKey, &refusal)) {
    Tell(refusal, true);
    return;
  }
  // Choosing ends only after the key is stored, and before ShowKeys, which would otherwise still
  // draw the slot as chosen.
  const QString caption = QString::fromLatin1(InfoOf(chosenAction_).caption);
  chosen_ = false;
  ShowKeys();
  Tell(qtKey == 0 ? QStringLiteral("%1 has one key less.").arg(caption)
                  : KeyMap::Sentence(QStringLiteral("%1 is now the key of %2").arg(KeyMap::KeyText(qtKey), caption)),
       false);
}

// Handled here and not in keyPressEvent, because QWidget::event uses Tab and Backtab to move the
// focus before that handler would see them.
bool KeysDialog::event(QEvent* event) {
  // While a key is chosen, every key (Tab, the arrows, CTRL) is the answer,
  // but Esc, which no action can take, cancels the choice.
  if (chosen_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    event->accept();
    // The ShortcutOverride is only accepted, which keeps shortcuts from firing; the key press
    // after it does the work. Repeats of a held key are swallowed, so holding a refused key does
    // not try it again and again.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
      if (key->key() == Qt::Key_Escape) {
        chosen_ = false;
        ShowKeys();
        Tell(QStringLiteral("No key was changed."), false);
      } else {
        TakeKey(key->key());
      }
    }
    return true;
  }
  // With no slot chosen the usual handling applies, so Esc closes the dialog.
  return QDialog::event(event);
}

}  // namespace vinelark
