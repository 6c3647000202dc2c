// The values some stored settings may take and how a stored one is read:
// the window and the page offer the same choices.
#pragma once

namespace vinelark {

// The sizes the unit is shown at, times its stored size; "Zoom" keeps the
// percentage.
inline constexpr double kZooms[] = {1.0, 1.5, 2.0, 3.0};
// The volumes offered, in percent ("Volume").
inline constexpr int kVolumeLevels[] = {25, 50, 75, 100};

int ZoomPercent(double zoom);
// The place in kZooms of a stored percentage; -1 when it is none of them.
int ZoomIndexOf(int percent);
// Only an offered level counts; anything else stored leaves the full level.
bool IsVolumeLevel(int percent);
// "UnlitSegments": 1 faint, 2 visible; anything else stored is off (0).
int UnlitLevelOf(int stored);
// How strongly an unlit segment shows at a level above 0.
double UnlitOpacity(int level);

}  // namespace vinelark
