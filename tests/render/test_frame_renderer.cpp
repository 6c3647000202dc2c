// The renderer without the window: a frame drawn change by change is the
// frame drawn whole, at every size and look, through a recorded game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame_renderer.h"
#include "replay_codec.h"
#include "script_player.h"
#include "unit_pictures.h"

namespace vinelark {
namespace {

ReplayScript Recorded(const std::string& name) {
  std::ifstream in(std::string(VINELARK_RECORDINGS_DIR) + "/" + name);
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseReplay(in, script, error)) << error;
  return script;
}

bool SamePixels(const FrameRenderer& a, const FrameRenderer& b) {
  return std::equal(a.Pixels(), a.Pixels() + size_t(a.Width()) * a.Height(), b.Pixels());
}

class ChangeByChange : public ::testing::TestWithParam<int> {};

TEST_P(ChangeByChange, IsTheWholeFrame) {
  SilentSound silent;
  ScriptPlayer player(Recorded("b_six_rescues.txt"), silent);
  const int zoom = GetParam();
  FrameRenderer steps(zoom, UnlitLook::Faint), whole(zoom, UnlitLook::Faint);
  int changed = 0;
  for (int64_t t = 0; t <= 40000 && player.RunTo(t); t += 50) {
    if (steps.Draw(player.engine())) ++changed;
    // Taking the look away and back makes the next draw a whole one.
    whole.SetUnlit(UnlitLook::Off);
    whole.SetUnlit(steps.Unlit());
    whole.Draw(player.engine());
    ASSERT_TRUE(SamePixels(steps, whole)) << "at " << t << " ms";
    if (t == 20000) {
      // A change of look redraws the dark segments everywhere.
      steps.SetUnlit(UnlitLook::Visible);
      whole.SetUnlit(UnlitLook::Visible);
    }
  }
  EXPECT_GT(changed, 100);
  // Nothing changed, nothing drawn.
  EXPECT_FALSE(steps.Draw(player.engine()));
}

INSTANTIATE_TEST_SUITE_P(EverySize, ChangeByChange, ::testing::Values(1, 2, 3));

TEST(FrameRenderer, IsTheUnitsSizeAtAWholeZoomAndOneOtherwise) {
  for (const auto& [asked, zoom] : {std::pair{1, 1}, {2, 2}, {3, 3}, {0, 1}, {4, 1}, {-2, 1}}) {
    FrameRenderer frame(asked);
    EXPECT_EQ(frame.Zoom(), zoom);
    EXPECT_EQ(frame.Width(), 516 * zoom);
    EXPECT_EQ(frame.Height(), 579 * zoom);
  }
}

TEST(UnitPictures, BadBytesDecodeToNothing) {
  const unsigned char junk[] = {'B', 'M', 0, 1, 2, 3, 0xff, 0xd8, 0xff};
  EXPECT_TRUE(DecodeBitmap(junk, sizeof junk).Null());
  EXPECT_TRUE(DecodeJpeg(junk, sizeof junk).Null());
  EXPECT_TRUE(DecodeJpeg(junk + 6, 3).Null());
  EXPECT_TRUE(FacePicture("Im_Base", 4).Null());
  EXPECT_TRUE(SegmentPicture("Im_Nothing", 1).Null());
  EXPECT_FALSE(FacePicture("Im_Base", 3).Null());
}

}  // namespace
}  // namespace vinelark
