// Files the user saves (a game, a picture) are written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace vinelark {

// Writes bytes to path through a temporary file beside it, which takes the
// name only when every write and the flush went through: otherwise the old
// file (or none) stays. Refuses a path that names anything but a regular
// file (a device, a pipe, a folder), which the new file would replace. On
// failure reason says why, in the system's words.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason);

}  // namespace vinelark
