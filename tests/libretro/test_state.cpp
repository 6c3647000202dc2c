// The core's state and clock through the frontend: a state taken at any
// frame, put back, gives the same frames again; a damaged or foreign state
// is refused and changes nothing; 3,600 frames are 60,000 ms; the save RAM
// survives a reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "retro_core.h"
#include "retro_frontend.h"

namespace vinelark {
namespace {

// Each frame's picture and sound, as check sums.
struct Played {
  std::vector<uint64_t> pictures;
  std::vector<uint64_t> sounds;
};

// Gives a check sum that depends on order: each value is xored in before the multiply, so two
// swapped samples give another sum. It works on whole elements, not bytes; a negative sample is
// sign-extended first, so -1 enters as 64 set bits. The length goes in last.
template <typename T>
uint64_t Sum(const std::vector<T>& values) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const T v : values) h = (h ^ static_cast<uint64_t>(v)) * 0x100000001b3ull;
  return h ^ values.size();
}

// The buttons depend on the frame number alone, so two runs with the same from and frames press
// the same buttons. Any difference between their sums then comes from the core.
Played Play(RetroFrontend& f, int64_t from, int64_t frames) {
  Played run;
  for (int64_t i = 0; i < frames; ++i) {
    f.buttons = BusyThumb(from + i);
    f.Frame();
    run.pictures.push_back(Sum(f.picture));
    run.sounds.push_back(Sum(f.sound));
  }
  return run;
}

TEST(CoreState, ATakenStatePlaysOnIdenticallyFromAnyFrame) {
  RetroFrontend f(VINELARK_CORE);
  ASSERT_TRUE(f.Ok());
  ASSERT_TRUE(f.Load());
  int64_t frame = 0;
  for (const int64_t at : {0, 1, 7, 333, 1234, 4000, 9999}) {
    Play(f, frame, at - frame);
    frame = at;
    const std::vector<uint8_t> state = f.Save();
    ASSERT_FALSE(state.empty());
    const Played first = Play(f, frame, 300);
    ASSERT_TRUE(f.Restore(state)) << at;
    // Saving straight after the restore compares the state itself, before 300 more frames could
    // hide or blur what was not put back.
    EXPECT_EQ(f.Save(), state) << "the same state, the same bytes, at " << at;
    const Played again = Play(f, frame, 300);
    EXPECT_TRUE(first.pictures == again.pictures) << "pictures after a state of frame " << at;
    EXPECT_TRUE(first.sounds == again.sounds) << "sound after a state of frame " << at;
    frame += 300;
  }
}

TEST(CoreState, ADamagedOrForeignStateIsRefusedAndChangesNothing) {
  RetroFrontend f(VINELARK_CORE);
  ASSERT_TRUE(f.Load());
  Play(f, 0, 600);
  const std::vector<uint8_t> good = f.Save();
  std::vector<uint8_t> flipped = good, shorter(good.begin(), good.end() - 1), zeros(good.size(), 0);
  // One bit changes and the length stays right, so only a check of the contents can refuse this
  // one; shorter lacks just its last byte.
  flipped[good.size() / 2] ^= 0x10;
  // Moves the core past the good state, so that a refusal which had already put part of it back
  // would show in the next Save.
  Play(f, 600, 50);
  const std::vector<uint8_t> before = f.Save();
  for (const auto* bad : {&flipped, &shorter, &zeros}) {
    EXPECT_FALSE(f.Restore(*bad));
    EXPECT_EQ(f.Save(), before);
  }
  // The undamaged bytes still load, so the refusals above were due to the damage and not to the
  // moment.
  EXPECT_TRUE(f.Restore(good));
}

TEST(CoreClock, ThirtySixHundredFramesAreSixtyThousandMilliseconds) {
  RetroFrontend f(VINELARK_CORE);
  ASSERT_TRUE(f.Load());
  retro_system_av_info av{};
  f.av_info(&av);
  EXPECT_EQ(av.timing.fps, 60.0);
  EXPECT_EQ(av.timing.sample_rate, 48000.0);
  // The sound is mixed up to each frame's end on the game's clock: 48
  // frames of sound a millisecond, 16 or 17 ms a frame.
  size_t soundFrames = 0;
  for (int64_t frame = 0; frame < 3600; ++frame) {
    f.Frame();
    // The samples are interleaved left and right, two values to one sound frame: 16 ms give 16 *
    // 48 = 768 and 17 ms give 816.
    const size_t here = f.sound.size() / 2;
    EXPECT_EQ(here, size_t(48 * (RetroCore::FrameStartMs(frame + 1) - RetroCore::FrameStartMs(frame))));
    ASSERT_TRUE(here == 768 || here == 816) << frame;
    soundFrames += here;
  }
  EXPECT_EQ(soundFrames, 60'000u * 48);
  EXPECT_EQ(RetroCore::FrameStartMs(3600), 60'000);
  // An hour of frames, 60 * 3,600, still lands on the exact millisecond: the rounding to 16 or 17
  // ms does not add up.
  EXPECT_EQ(RetroCore::FrameStartMs(216'000), 3'600'000);
}

TEST(CoreSaveRam, TheHiScoresAreReadAtTheFirstFrameAndKeptThroughAReset) {
  RetroFrontend f(VINELARK_CORE);
  ASSERT_TRUE(f.Load());
  ASSERT_EQ(f.memory_size(RETRO_MEMORY_SAVE_RAM), RetroCore::kSaveRamSize);
  const char stored[] = "HiScoreA 4321\nHiScoreB 17\n";
  // sizeof counts the closing NUL too, which ends the text in the RAM; the comparison after the
  // reset reads it back as a C string.
  std::memcpy(f.memory_data(RETRO_MEMORY_SAVE_RAM), stored, sizeof stored);
  // Power on, start held: the hi-score of game A shows, with its zeros.
  for (int64_t frame = 0; frame < 40; ++frame) {
    // Frames 0 to 2 press power, 3 to 9 press nothing and 10 to 39 hold start, which is still down
    // when the picture is taken.
    f.buttons = frame < 3    ? PadButton(RETRO_DEVICE_ID_JOYPAD_Y)
                : frame < 10 ? 0
                             : PadButton(RETRO_DEVICE_ID_JOYPAD_START);
    f.Frame();
  }
  const std::vector<uint32_t> heldShowsA = f.picture;
  void* const ram = f.memory_data(RETRO_MEMORY_SAVE_RAM);
  f.reset();
  EXPECT_EQ(f.memory_data(RETRO_MEMORY_SAVE_RAM), ram) << "a frontend may keep the save RAM's address";
  EXPECT_EQ(std::string(static_cast<const char*>(f.memory_data(RETRO_MEMORY_SAVE_RAM))), stored);
  for (int64_t frame = 0; frame < 40; ++frame) {
    f.buttons = frame < 3    ? PadButton(RETRO_DEVICE_ID_JOYPAD_Y)
                : frame < 10 ? 0
                             : PadButton(RETRO_DEVICE_ID_JOYPAD_START);
    f.Frame();
  }
  EXPECT_EQ(f.picture, heldShowsA);
  // Another hi-score shows another picture.
  f.reset();
  const char other[] = "HiScoreA 1\n";
  // The new text is shorter: without the clearing, "1", a line end and the old HiScoreB line would
  // stay behind its NUL.
  std::memset(f.memory_data(RETRO_MEMORY_SAVE_RAM), 0, RetroCore::kSaveRamSize);
  std::memcpy(f.memory_data(RETRO_MEMORY_SAVE_RAM), other, sizeof other);
  for (int64_t frame = 0; frame < 40; ++frame) {
    f.buttons = frame < 3    ? PadButton(RETRO_DEVICE_ID_JOYPAD_Y)
                : frame < 10 ? 0
                             : PadButton(RETRO_DEVICE_ID_JOYPAD_START);
    f.Frame();
  }
  // Shows that the picture does depend on the stored score, without which the equality after the
  // first reset would prove little.
  EXPECT_NE(f.picture, heldShowsA);
}

TEST(CoreOptions, TheSizeChangesTheGeometryAndThePicture) {
  RetroFrontend f(VINELARK_CORE);
  ASSERT_TRUE(f.Load());
  f.Frame();
  EXPECT_EQ(f.width, 516u);
  f.sizeOption = "3x";
  // The new value is set before the flag and the frame, as the core takes up a changed option
  // while running a frame. The width then goes from 516 to 3 * 516 = 1548.
  f.optionsChanged = true;
  f.Frame();
  EXPECT_EQ(f.width, 1548u);
  EXPECT_EQ(f.height, 1737u);
  EXPECT_EQ(f.geometry.base_width, 1548u);
  EXPECT_EQ(f.geometry.max_width, 1548u);
}

}  // namespace
}  // namespace vinelark
