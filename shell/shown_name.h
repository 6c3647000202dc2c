// A file name as the window's messages and the program's complaints show it.
#pragma once

#include <QDir>
#include <QString>

#include "quoted_name.h"

namespace vinelark {

// Quoted, whole, with no control codes.
inline QString QuotedName(const QString& path) {
  return QString::fromStdString(QuotedName(QDir::toNativeSeparators(path).toStdString()));
}

}  // namespace vinelark
