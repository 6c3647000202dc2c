// Work that can wait until a window has been seen.
#pragma once

#include <functional>

class QWidget;

namespace vinelark {

// Runs `work` once, from the event loop, after the widget's next paint
// event (or after a second, should none come).
void RunAfterNextPaint(QWidget& widget, std::function<void()> work);

}  // namespace vinelark
