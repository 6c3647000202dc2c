// The window's own options in the popup menu's "Options": the size the unit
// is shown at, unlit segments, always on top, full screen and a picture of
// the unit.
// Each choice is stored when the user changes it and read back at start.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace vinelark {

class TForm1;
class SettingsStore;

class ViewOptions : public QObject {
 public:
  // The hooks let tests answer the file dialog and see the messages; the
  // program uses QFileDialog and a message box.
  struct Hooks {
    std::function<QString(const QString& proposed)> askSavePath;  // empty: cancelled
    std::function<void(const QString&)> tell;
  };

  // Shows the window as the stored choices say; all at their defaults, it
  // changes nothing.
  ViewOptions(TForm1& form, SettingsStore& settings, Hooks hooks = {});

  // Puts the items in `options` and their shortcuts on the main window.
  void AddTo(QMenu* options);

  // Writes the unit as shown to `path` as PNG; false, with `error` set, when
  // the file cannot be written.
  bool SavePictureTo(const QString& path, QString* error);

  QAction* SizeItems[4] = {};  // 1x, 1.5x, 2x, 3x
  QAction* Larger = nullptr;
  QAction* Smaller = nullptr;
  QAction* UnlitItems[3] = {};  // Off, Faint, Visible
  QAction* OnTop = nullptr;
  QAction* FullScreen = nullptr;
  QAction* CopyPicture = nullptr;
  QAction* SavePicture = nullptr;

 private:
  void ChooseZoom(int which);
  void ChooseUnlit(int level);
  void ChooseOnTop(bool on);
  void SavePictureAsked();
  QAction* Item(QMenu* menu, const QString& caption, const QList<QKeySequence>& keys = {});
  // Checks the size shown and offers only the sizes that fit.
  void ShowSizes();
  // The size of the window, also while full screen shows another.
  int WindowedIndex() const;

  TForm1& form_;
  SettingsStore& settings_;
  Hooks hooks_;
};

}  // namespace vinelark
