// The program's title: the task bar's name for it and the first-run note's
// and the desktop messages' caption.
#pragma once

namespace vinelark {

inline constexpr char kApplicationTitle[] = "Vinelark (Ortix, Tabletop) Simulator";

}  // namespace vinelark
