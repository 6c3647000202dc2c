/*
 * Draws the unit into a pixel buffer from pictures decoded once per renderer. MakeArt loads them
 * at the zoom and turns the layout into a stack of elements, bottom first. Draw works out what
 * each element should show, compares that with shown_ from the last call, and hands the changed
 * rectangles to Paint, which rebuilds them from the face up. Paint reads shown_ and unlit_, so
 * both must be up to date before it runs. The outline serves InsideOutline alone.
 */
#include "frame_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "embedded_files.h"
#include "layout.h"
#include "unit_pictures.h"

namespace vinelark {
namespace {

// The window paints a dark segment at opacity 0.07 (faint) or 0.18
// (visible); its painter takes them as 16 and 45 of 255.
constexpr uint32_t kFaintAlpha = 16;
constexpr uint32_t kVisibleAlpha = 45;

// c x a / 255, rounded as the window's painter rounds it.
inline uint32_t Mul(uint32_t c, uint32_t a) {
  // For c = 200 and a = 16, t is 3200 and (3200 + 12 + 128) >> 8 gives 13, where the exact value
  // is 12.55.
  const uint32_t t = c * a;
  return (t + (t >> 8) + 0x80) >> 8;
}

// Mixes the three colour channels one by one and sets the alpha to 255. The two weights add up to
// 255, and at alpha 45 full channels give 45 + 210, so a sum never passes 255 and cannot carry
// into the next channel.
inline uint32_t Blend(uint32_t src, uint32_t dst, uint32_t alpha) {
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = src >> shift & 0xff, d = dst >> shift & 0xff;
    out |= (Mul(s, alpha) + Mul(d, 255 - alpha)) << shift;
  }
  return out;
}

enum class Kind { Jump, Power, Start, Game, Segment, Digit };

}  // namespace

struct FrameRenderer::Art {
  struct Element {
    Kind kind;
    int x, y, w, h;          // the element's rectangle at the zoom
    // Digit positions count from 1 and index the Screen's arrays directly; buttons keep -1.
    int index;               // segment id, or digit position
    const Picture* picture;  // a segment's
  };
  Picture base, jump, start, off, on, gameA, gameB;
  std::vector<Picture> segments;  // by segment id, for the shared ones their source's
  std::array<Picture, 10> glyphs;
  std::vector<Element> stack;             // bottom first
  std::vector<std::pair<int, int>> rows;  // the outline: left, right (exclusive) of each row
};

// What one element shows: the lit or button image, and the dark one under it. Comparing pointers
// is enough because the pictures do not change after MakeArt.
struct FrameRenderer::Shown {
  const Picture* picture = nullptr;
  const Picture* shadow = nullptr;
  bool operator==(const Shown&) const = default;
};

namespace {

// Each line holds y0 y1 left right and sets the rows from y0 up to but not including y1: "10 12 5
// 300" puts columns 5 to 299 of rows 10 and 11 inside. Rows that no line names stay {0, 0}, which
// holds no column, and a later line overwrites an earlier one.
std::vector<std::pair<int, int>> ReadOutline(int zoom) {
  const auto bytes =
      EmbeddedBytes(zoom == 1 ? std::string("outline.txt") : "outline@" + std::to_string(zoom) + "x.txt");
  std::vector<std::pair<int, int>> rows;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int y0 = 0, y1 = 0, left = 0, right = 0;
    // A line that does not parse or has a bad range is skipped; the cap also bounds the resize
    // below.
    if (!(words >> y0 >> y1 >> left >> right) || y0 < 0 || y1 < y0 || y1 > 100000) continue;
    if (rows.size() < size_t(y1)) rows.resize(size_t(y1), {0, 0});
    for (int y = y0; y < y1; ++y) rows[size_t(y)] = {left, right};
  }
  return rows;
}

std::unique_ptr<const FrameRenderer::Art> MakeArt(int zoom) {
  auto art = std::make_unique<FrameRenderer::Art>();
  art->base = FacePicture("Im_Base", zoom);
  art->jump = FacePicture("Puls_Jump", zoom);
  art->start = FacePicture("Puls_Start", zoom);
  art->off = FacePicture("Puls_Off", zoom);
  art->on = FacePicture("Puls_On", zoom);
  art->gameA = FacePicture("Puls_GameA", zoom);
  art->gameB = FacePicture("Puls_GameB", zoom);
  for (int d = 0; d <= 9; ++d) art->glyphs[d] = SegmentPicture("Im_Num" + std::to_string(d), zoom);
  // Elements point into this vector, so it gets its final size before the stack is filled and must
  // not grow afterwards.
  art->segments.resize(kSegmentCount);
  for (SegmentId id = 0; id < kSegmentCount; ++id)
    art->segments[id] = SegmentPicture(PictureSource(SegmentName(id)), zoom);

  std::vector<std::string> digitNames;
  for (int pos = 1; pos <= kDigitPositions; ++pos) digitNames.push_back(DigitPositionName(pos));
  for (const ElementPlace& place : AllElements()) {
    const std::string name = place.name;
    FrameRenderer::Art::Element e{Kind::Segment, place.x * zoom, place.y * zoom, place.w * zoom, place.h * zoom, -1,
                                  nullptr};
    if (name == "Puls_Jump") {
      e.kind = Kind::Jump;
    } else if (name == "Puls_GameOn") {
      e.kind = Kind::Power;
    } else if (name == "Puls_Start") {
      e.kind = Kind::Start;
    } else if (name == "Puls_Game") {
      e.kind = Kind::Game;
    } else if (const auto d = std::find(digitNames.begin(), digitNames.end(), name); d != digitNames.end()) {
      e.kind = Kind::Digit;
      e.index = int(d - digitNames.begin()) + 1;
    } else {
      // The face, the glyph sources, the look sources and the areas that
      // only take the mouse are never drawn over the face.
      SegmentId id = 0;
      while (id < kSegmentCount && SegmentName(id) != name) ++id;
      if (id == kSegmentCount) continue;
      e.index = id;
      e.picture = &art->segments[id];
    }
    art->stack.push_back(e);
  }
  art->rows = ReadOutline(zoom);
  return art;
}

}  // namespace

// Members initialise in the order of their declaration, and this list relies on it: the sizes need
// the checked zoom_, and shown_ needs the finished stack.
FrameRenderer::FrameRenderer(int zoom, UnlitLook unlit)
    : zoom_(zoom >= 1 && zoom <= 3 ? zoom : 1),
      width_(kFaceWidth * zoom_),
      height_(kFaceHeight * zoom_),
      unlit_(unlit),
      art_(MakeArt(zoom_)),
      pixels_(static_cast<size_t>(width_) * height_, 0xffffffffu),
      shown_(art_->stack.size()) {}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::SetUnlit(UnlitLook unlit) {
  if (unlit == unlit_) return;
  unlit_ = unlit;
  // Faint and Visible use the same shadow pictures, so Draw's comparison cannot notice a switch
  // between them; the flag forces a full repaint.
  unlitChanged_ = true;
}

bool FrameRenderer::InsideOutline(int x, int y) const {
  // The sign is tested before the cast, which would turn a negative y into a huge index.
  if (y < 0 || size_t(y) >= art_->rows.size()) return false;
  return x >= art_->rows[size_t(y)].first && x < art_->rows[size_t(y)].second;
}

bool FrameRenderer::Draw(const Screen& screen, const Console& console) {
  const Art& art = *art_;
  const bool shadows = unlit_ != UnlitLook::Off;
  const bool all = !drawn_ || unlitChanged_;
  drawn_ = true;
  unlitChanged_ = false;
  bool changed = all;
  std::vector<size_t> dirty;
  // All of shown_ is settled before anything is painted, because painting one rectangle also draws
  // the neighbours that overlap it.
  for (size_t i = 0; i < art.stack.size(); ++i) {
    const Art::Element& e = art.stack[i];
    Shown now;
    switch (e.kind) {
      case Kind::Jump: now.picture = console.jumpShown ? &art.jump : nullptr; break;
      case Kind::Power: now.picture = console.powerOn ? &art.on : &art.off; break;
      case Kind::Start: now.picture = console.startShown ? &art.start : nullptr; break;
      case Kind::Game: now.picture = console.gameLook == 2 ? &art.gameB : &art.gameA; break;
      case Kind::Digit: {
        // A digit position's dark bars are the 8's; the lit glyph goes over them.
        const int glyph = screen.digitGlyph[e.index];
        if (screen.digitShown[e.index] && glyph >= 0 && glyph <= 9) now.picture = &art.glyphs[glyph];
        if (shadows) now.shadow = &art.glyphs[8];
        break;
      }
      case Kind::Segment:
        if (screen.Lit(e.index)) {
          now.picture = e.picture;
        } else if (shadows) {
          now.shadow = e.picture;
        }
        break;
    }
    if (now == shown_[i]) continue;
    shown_[i] = now;
    changed = true;
    if (!all) dirty.push_back(i);
  }
  if (all) {
    Paint(0, 0, width_, height_);
  } else {
    for (const size_t i : dirty) {
      const Art::Element& e = art.stack[i];
      Paint(e.x, e.y, e.x + e.w, e.y + e.h);
    }
  }
  return changed;
}

// Rebuilds the half-open rectangle from (x0, y0) to (x1, y1) after clipping it to the picture. It
// has to begin with the face because shadows blend into what is already there: a second blend over
// old pixels would deepen them. For the same reason overlapping rectangles can be painted in turn.
void FrameRenderer::Paint(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const Art& art = *art_;
  // The face first, then every element over the place, in stacking order.
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
    if (y < art.base.height) {
      const int copyTo = std::min(x1, art.base.width);
      std::copy(&art.base.pixels[static_cast<size_t>(y) * art.base.width + x0],
                &art.base.pixels[static_cast<size_t>(y) * art.base.width + std::max(x0, copyTo)], row + x0);
      std::fill(row + std::max(x0, copyTo), row + x1, 0xffffffffu);
    } else {
      std::fill(row + x0, row + x1, 0xffffffffu);
    }
  }
  const uint32_t alpha = unlit_ == UnlitLook::Faint ? kFaintAlpha : kVisibleAlpha;
  auto put = [&](const Picture& p, int px, int py, bool shadow, bool opaque) {
    const int fromX = std::max(x0, px), toX = std::min(x1, px + p.width);
    const int fromY = std::max(y0, py), toY = std::min(y1, py + p.height);
    for (int y = fromY; y < toY; ++y) {
      uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
      const uint32_t* src = &p.pixels[static_cast<size_t>(y - py) * p.width - px];
      for (int x = fromX; x < toX; ++x) {
        const uint32_t s = src[x];
        if (opaque) {
          row[x] = s | 0xff000000u;
        } else if (s != 0) {
          // Keyed-out pixels are 0 and leave the place as it is; black in the art is 0xff000000
          // and is still drawn.
          row[x] = shadow ? Blend(s, row[x], alpha) : s;
        }
      }
    }
  };
  for (size_t i = 0; i < art.stack.size(); ++i) {
    const Art::Element& e = art.stack[i];
    if (e.x >= x1 || e.y >= y1 || e.x + e.w <= x0 || e.y + e.h <= y0) continue;
    const Shown& s = shown_[i];
    // Button pictures are JPEGs with no keyed pixels, so they overwrite whatever lies under them.
    const bool button = e.kind != Kind::Segment && e.kind != Kind::Digit;
    if (s.shadow != nullptr && !s.shadow->Null()) put(*s.shadow, e.x, e.y, true, false);
    if (s.picture != nullptr && !s.picture->Null()) put(*s.picture, e.x, e.y, false, button);
  }
}

}  // namespace vinelark
