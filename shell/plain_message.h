// A warning box whose text is shown as it is: a file's name or contents
// never taken for markup.
#pragma once

#include <QString>

class QWidget;

namespace vinelark {

// Shown over parent and waited for.
void ShowPlainWarning(QWidget* parent, const QString& title, const QString& text);

}  // namespace vinelark
