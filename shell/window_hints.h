// What the window manager may draw on a dialog's caption bar, told to it in
// the hints window managers read on X11 (elsewhere nothing is done).
#pragma once

class QWidget;

namespace vinelark {

enum class CaptionButtons {
  None,       // a caption bar and a fixed border: no buttons, no menu, no close box
  CloseOnly,  // the same with a close box
};

// Applied each time the window is shown, before the window manager maps it.
void SetCaptionButtons(QWidget& window, CaptionButtons buttons);

}  // namespace vinelark
