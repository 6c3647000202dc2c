/*
 * Builds the view items of the options menu and carries the user's choices to the form and the
 * settings. The constructor applies the stored size, unlit level and on-top flag first; AddTo then
 * reads the form to set the first check marks. Later choices of these three go through the Choose
 * methods, which change the form and write the setting only when the value differs. The form
 * reports back through two handlers, so the size and full-screen marks follow it. Pictures go from
 * the form's UnitPicture to the clipboard or a PNG file.
 */
#include "view_options.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>

#include <iterator>

#include "Unit1.h"
#include "assets.h"
#include "engine.h"
#include "file_door.h"
#include "key_map.h"
#include "plain_message.h"
#include "popup_menu.h"
#include "shown_name.h"
#include "user_files.h"

namespace vinelark {
namespace {

constexpr int kZoomCount = int(std::size(kZooms));

int IndexOfZoom(double zoom) { return ZoomIndexOf(ZoomPercent(zoom)); }

}  // namespace

ViewOptions::ViewOptions(TForm1& form, SettingsStore& settings, Hooks hooks)
    : form_(form), settings_(settings), hooks_(std::move(hooks)) {
  if (!hooks_.askSavePath) {
    hooks_.askSavePath = [this](const QString& proposed) {
      QFileDialog dialog(&form_, QStringLiteral("Save picture"), QFileInfo(proposed).path(),
                         QStringLiteral("PNG pictures (*.png)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("png"));
      dialog.selectFile(QFileInfo(proposed).fileName());
      return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                     : QString();
    };
  }
  if (!hooks_.tell) {
    hooks_.tell = [this](const QString& text) { ShowPlainWarning(&form_, QStringLiteral("Save picture"), text); };
  }
  // A missing or unusable value leaves the default, and nothing is written.
  const int zoom = ZoomIndexOf(settings_.ReadInteger("Zoom", 100));
  // Index 0 is the normal size and needs no call; only a later entry does.
  if (zoom > 0) form_.SetZoom(kZooms[zoom]);
  const int unlit = UnlitLevelOf(settings_.ReadInteger("UnlitSegments", 0));
  if (unlit > 0) form_.SetUnlitSegments(unlit);
  if (settings_.ReadInteger("OnTop", 0) == 1) form_.SetAlwaysOnTop(true);
}

QAction* ViewOptions::Item(QMenu* menu, const QString& caption, const QList<QKeySequence>& keys) {
  return AddMenuItem(*menu, form_, caption, keys);
}

void ViewOptions::AddTo(QMenu* options) {
  QMenu* size = options->addMenu(QStringLiteral("Size"));
  auto* sizes = new QActionGroup(size);
  for (int i = 0; i < kZoomCount; ++i) {
    const QString caption = QStringLiteral("%1x").arg(kZooms[i]);
    SizeItems[i] = Item(size, caption, i == 0 ? KeyMap::Defaults(KeyAction::NormalSize) : QList<QKeySequence>());
    SizeItems[i]->setCheckable(true);
    SizeItems[i]->setChecked(IndexOfZoom(form_.Zoom()) == i);
    sizes->addAction(SizeItems[i]);
    connect(SizeItems[i], &QAction::triggered, this, [this, i] { ChooseZoom(i); });
  }
  size->addSeparator();
  // = is + without Shift on most keyboards; the keypad's keys work too.
  Larger = Item(size, QStringLiteral("Larger"), KeyMap::Defaults(KeyAction::Larger));
  Smaller = Item(size, QStringLiteral("Smaller"), KeyMap::Defaults(KeyAction::Smaller));
  // Both steps count from the windowed size's index. A step past either end, such as -1 from index
  // 0, is refused by ChooseZoom, so no range test is needed here.
  connect(Larger, &QAction::triggered, this, [this] { ChooseZoom(WindowedIndex() + 1); });
  connect(Smaller, &QAction::triggered, this, [this] { ChooseZoom(WindowedIndex() - 1); });

  QMenu* unlit = options->addMenu(QStringLiteral("Unlit segments"));
  auto* levels = new QActionGroup(unlit);
  const QString captions[3] = {QStringLiteral("Off"), QStringLiteral("Faint"), QStringLiteral("Visible")};
  for (int level = 0; level < 3; ++level) {
    UnlitItems[level] = Item(unlit, captions[level]);
    UnlitItems[level]->setCheckable(true);
    UnlitItems[level]->setChecked(form_.UnlitSegments() == level);
    levels->addAction(UnlitItems[level]);
    connect(UnlitItems[level], &QAction::triggered, this, [this, level] { ChooseUnlit(level); });
  }

  OnTop = Item(options, QStringLiteral("Always on top"));
  OnTop->setCheckable(true);
  OnTop->setChecked(form_.windowFlags() & Qt::WindowStaysOnTopHint);
  // Connected after the first setChecked, because toggled also fires for changes made by code; the
  // starting mark thus writes no setting.
  connect(OnTop, &QAction::toggled, this, [this](bool on) { ChooseOnTop(on); });
  FullScreen = Item(options, QStringLiteral("Full screen"), KeyMap::Defaults(KeyAction::FullScreen));
  FullScreen->setCheckable(true);
  // The triggered signal comes from the user's choice and not from setChecked, so the form's
  // handler below can move the mark without calling SetFullScreen again.
  connect(FullScreen, &QAction::triggered, this, [this](bool on) { form_.SetFullScreen(on); });
  form_.SetFullScreenHandler([this](bool on) { FullScreen->setChecked(on); });
  form_.SetZoomShownHandler([this] { ShowSizes(); });
  ShowSizes();

  options->addSeparator();
  CopyPicture = Item(options, QStringLiteral("Copy picture"), KeyMap::Defaults(KeyAction::CopyPicture));
  connect(CopyPicture, &QAction::triggered, this,
          [this] { QGuiApplication::clipboard()->setImage(form_.UnitPicture()); });
  SavePicture = Item(options, QStringLiteral("Save picture..."));
  connect(SavePicture, &QAction::triggered, this, [this] { SavePictureAsked(); });
}

void ViewOptions::ChooseZoom(int which) {
  if (which < 0 || which >= kZoomCount || !form_.Fits(kZooms[which])) return;
  // Compared with the wanted zoom, not the windowed one, so choosing the wanted size again writes
  // nothing.
  if (kZooms[which] != form_.WantedZoom()) {
    form_.SetZoom(kZooms[which]);
    settings_.WriteInteger("Zoom", ZoomPercent(kZooms[which]));
  }
  // Runs even when the zoom was not changed: the click may already have moved the check mark, and
  // this puts it back on the windowed size.
  ShowSizes();
}

int ViewOptions::WindowedIndex() const { return IndexOfZoom(form_.WindowedZoom()); }

void ViewOptions::ShowSizes() {
  // Larger is created after all the size items, so once it is set they exist too; before AddTo
  // there is nothing to mark.
  if (Larger == nullptr) return;
  const int windowed = WindowedIndex();
  for (int i = 0; i < kZoomCount; ++i) {
    SizeItems[i]->setEnabled(form_.Fits(kZooms[i]));
    SizeItems[i]->setChecked(i == windowed);
  }
  // The range test comes first: at the last size windowed + 1 equals kZoomCount, and kZooms has no
  // such entry.
  Larger->setEnabled(windowed + 1 < kZoomCount && form_.Fits(kZooms[windowed + 1]));
  Smaller->setEnabled(windowed > 0);
}

void ViewOptions::ChooseUnlit(int level) {
  if (level == form_.UnlitSegments()) return;
  form_.SetUnlitSegments(level);
  settings_.WriteInteger("UnlitSegments", level);
}

void ViewOptions::ChooseOnTop(bool on) {
  // The window flag itself is the current state, so a toggle that matches it neither touches the
  // window nor writes the setting.
  if (bool(form_.windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  form_.SetAlwaysOnTop(on);
  settings_.WriteInteger("OnTop", on ? 1 : 0);
}

bool ViewOptions::SavePictureTo(const QString& path, QString* error) {
  // Made in memory first: the file is then written whole or not at all.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  QString reason;
  // Encoding and writing put their failure into the same reason, so one message below serves both;
  // when encoding fails the file is not touched.
  if (!writer.write(form_.UnitPicture())) {
    reason = writer.errorString();
  } else if (WriteWholeFile(path, png, reason)) {
    return true;
  }
  // The error pointer may be null; the caller then learns of the failure from the result alone.
  if (error != nullptr)
    *error = QStringLiteral("The picture could not be saved to %1: %2.").arg(QuotedName(path), reason);
  return false;
}

void ViewOptions::SavePictureAsked() {
  // Dated as a saved game is.
  const QString path = hooks_.askSavePath(
      QDir::home().filePath(QStringLiteral("vinelark-%1.png").arg(FileNameTime(QDateTime::currentDateTime()))));
  if (path.isEmpty()) return;
  QString error;
  // Only a failure is told; a picture that was saved gives no message.
  if (!SavePictureTo(path, &error)) hooks_.tell(error);
}

}  // namespace vinelark
