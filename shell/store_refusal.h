// The user is told, in a message box, that the settings store refused a
// write (the store reports only its first refusal of a run).
#pragma once

#include <QString>

class QWidget;

namespace vinelark {

// Shows the message from the event loop, never inside the step that wrote
// (a hi-score is written from inside a game tick), and without waiting for
// it: the game goes on behind it. Over the main window once it is on a
// screen, else centred on the screen.
void TellStoreRefusal(QWidget& mainWindow, const QString& location, const QString& reason);

}  // namespace vinelark
