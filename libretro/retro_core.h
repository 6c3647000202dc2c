// The game as a libretro core runs it, with no libretro in sight: 60 frames
// a second on the engine's millisecond clock (frame n ends at game
// millisecond n x 1000 / 60, so no remainder is ever lost), the pad read
// once a frame, the unit drawn and its sound mixed for every frame, the
// hi-scores kept in a save RAM as cores keep them, and the whole state as
// plain bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine.h"
#include "frame_renderer.h"
#include "pad_inputs.h"
#include "replay_lists.h"
#include "sample_mixer.h"

namespace vinelark {

class RetroCore {
 public:
  static constexpr int kFramesPerSecond = 60;
  // Lines of "NAME VALUE" text, the rest zeros.
  static constexpr size_t kSaveRamSize = 256;

  // A game whose own draws start from `seed`.
  explicit RetroCore(uint64_t seed);
  ~RetroCore();
  RetroCore(const RetroCore&) = delete;
  RetroCore& operator=(const RetroCore&) = delete;

  // The core's options: the unit's size (1, 2 or 3) and the dark segments.
  void SetZoom(int zoom);
  void SetUnlit(UnlitLook unlit);
  int Zoom() const { return renderer_->Zoom(); }

  // The unit taken out and put back: a new game from its first frame, the
  // save RAM (in the same place) and the options kept.
  void Reset();

  // The game draws these values first (each v gives v mod n), then its
  // own: for the tests, which play recorded games.
  void DrawFrom(DrawList draws);

  // One frame: the game's milliseconds from FrameStartMs(Frames()) up to
  // the next frame's start, the pad as held now (PadInputs' buttons, the
  // left stick) acting at the first of them, after its ticks, and any key
  // repeat where it falls due.
  void RunFrame(PadInputs::Controls buttons, int stickX = 0, int stickY = 0);
  // The game millisecond frame `frame` starts at.
  static int64_t FrameStartMs(int64_t frame) { return frame * 1000 / kFramesPerSecond; }

  // The last frame's picture, the game as it stands at the frame's last
  // millisecond, and whether it differs from the one before; and the
  // frame's sound: 48 kHz stereo, 768 or 816 frames (16 or 17 ms).
  const FrameRenderer& Picture() const { return *renderer_; }
  bool PictureChanged() const { return pictureChanged_; }
  const std::vector<int16_t>& Sound() const { return sound_; }

  int64_t Frames() const { return frames_; }
  const Engine& Game() const { return *engine_; }

  // The hi-scores' store, which the frontend keeps in its save file. The
  // frontend fills it after the core is made; a changed store is read at
  // the first frame, as the unit reads its hi-scores when it is made.
  unsigned char* SaveRam() { return saveRam_.data(); }

  // The whole state as bytes of a fixed size, and back: false, with
  // nothing changed, for bytes that are not a state of this core and these
  // rules, or that are damaged.
  static size_t StateSize();
  bool SaveState(void* data, size_t size) const;
  bool LoadState(const void* data, size_t size);

 private:
  class Store;
  class Random;
  void Build();

  std::array<unsigned char, kSaveRamSize> saveRam_{};
  std::array<unsigned char, kSaveRamSize> builtFrom_{};
  std::unique_ptr<Store> store_;
  std::unique_ptr<Random> random_;
  SampleMixer mixer_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<FrameRenderer> renderer_;
  PadInputs pad_;
  int64_t frames_ = 0;
  bool pictureChanged_ = true;
  std::vector<int16_t> sound_;
  std::vector<Input> inputs_;
};

}  // namespace vinelark
