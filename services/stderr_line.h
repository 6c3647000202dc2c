// A line of the program's own on standard error, written at once: how the
// services tell what they refused when nobody asks.
#pragma once

#include <QString>

#include <cstdio>

namespace vinelark {

inline void SayOnStderr(const QString& line) {
  std::fputs((line + QStringLiteral("\n")).toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

}  // namespace vinelark
