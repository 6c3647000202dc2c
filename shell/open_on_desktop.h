// Files and links handed to the desktop's programs.
#pragma once

#include <QUrl>

class QProcess;
class QWidget;

namespace vinelark {

// Hands a file or a link to the desktop's program for it (xdg-open); when
// none opens it, a message says so, naming the file, whose text it shows
// when it is one of ours (.txt). The process, for tests to wait on.
QProcess* OpenOnDesktop(const QUrl& url, QWidget* parent);

}  // namespace vinelark
