/*
 * Matches stored numbers to the offered choices.
 */
#include "settings_choices.h"

#include <algorithm>
#include <iterator>

namespace vinelark {

// Half is added because int() truncates: 1.5 gives 150.5, then 150.
int ZoomPercent(double zoom) { return int(zoom * 100 + 0.5); }

int ZoomIndexOf(int percent) {
  for (int i = 0; i < int(std::size(kZooms)); ++i) {
    if (ZoomPercent(kZooms[i]) == percent) return i;
  }
  return -1;
}

bool IsVolumeLevel(int percent) {
  return std::find(std::begin(kVolumeLevels), std::end(kVolumeLevels), percent) != std::end(kVolumeLevels);
}

int UnlitLevelOf(int stored) { return stored == 1 || stored == 2 ? stored : 0; }

// Level 0 gets 0.18 too, so rule out off before calling.
double UnlitOpacity(int level) { return level == 1 ? 0.07 : 0.18; }

}  // namespace vinelark
