// Place and size of every element of the main window, in stacking order
// (later entries are drawn over earlier ones). Plain data, no toolkit.
#pragma once

#include <span>
#include <string_view>

namespace vinelark {

struct ElementPlace {
  const char* name;  // component name, e.g. "Im_Man0805"
  int x, y, w, h;    // client pixels: left, top, width, height
};

// All elements of the window, bottom of the stack first.
std::span<const ElementPlace> AllElements();

// The element called `name`, or nullptr when there is none.
const ElementPlace* FindElement(std::string_view name);

// The element whose stored picture `name` shows: one rubber picture serves
// every rubber cell, one cake both cake items, one face every life; any
// other element shows its own.
const char* PictureSource(std::string_view name);

// Size of the window's client area, the size of the face picture.
inline constexpr int kFaceWidth = 516;
inline constexpr int kFaceHeight = 579;

}  // namespace vinelark
