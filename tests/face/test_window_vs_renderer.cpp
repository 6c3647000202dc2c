// The renderer's frame against the window's own picture of the same moment,
// at every whole size and every look of the dark segments: the same pixels
// everywhere inside the unit's outline (outside it the window is see-through
// and the frame shows the face's white).
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <QTest>

#include <memory>
#include <string>
#include <tuple>

#include "assets.h"
#include "frame_renderer.h"
#include "window_rig.h"

namespace vinelark {
namespace {

using Case = std::tuple<int, int>;  // zoom, unlit level

class WindowPicture : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    rig = std::make_unique<WindowRig>();
    rig->form->SetZoom(std::get<0>(GetParam()));
    rig->form->SetUnlitSegments(std::get<1>(GetParam()));
    rig->form->show();
    rig->form->move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig->form.get()));
  }
  void Send(Input::Kind kind, Key key = Key::Left) { rig->form->UserInput({kind, key}); }

  // The frame and the window's picture agree inside the outline; the
  // outline is the same.
  void ExpectSame(const char* moment) {
    const int zoom = std::get<0>(GetParam());
    FrameRenderer frame(zoom, static_cast<UnlitLook>(std::get<1>(GetParam())));
    frame.Draw(rig->engine);
    const QImage shot = rig->form->UnitPicture().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.width(), frame.Width());
    ASSERT_EQ(shot.height(), frame.Height());
    const QRegion outline = LoadOutline(zoom);
    int differ = 0, shapeDiffers = 0;
    for (int y = 0; y < frame.Height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = 0; x < frame.Width(); ++x) {
        const bool inside = outline.contains(QPoint(x, y));
        if (inside != frame.InsideOutline(x, y)) ++shapeDiffers;
        if (!inside || line[x] == frame.PixelAt(x, y)) continue;
        if (++differ <= 3) {
          ADD_FAILURE() << moment << ": at " << x << "," << y << " the window shows " << std::hex << line[x]
                        << ", the frame " << frame.PixelAt(x, y);
        }
      }
    }
    EXPECT_EQ(differ, 0) << moment;
    EXPECT_EQ(shapeDiffers, 0) << moment;
  }

  std::unique_ptr<WindowRig> rig;
};

TEST_P(WindowPicture, EveryPixelInsideTheOutlineIsTheWindows) {
  ExpectSame("off");
  // On, a game started and its climb under way: the monkey, the woman, the
  // items, the lives, the time bar, the score and rubbers lit.
  Send(Input::Kind::Power);
  Send(Input::Kind::StartDown);
  rig->Step(200);
  Send(Input::Kind::StartUp);
  rig->Step(9000);
  ASSERT_EQ(rig->state().GameState, GameState::GameA);
  // The console's other looks: jump held, start held, game B selected.
  Send(Input::Kind::KeyDown, Key::Ctrl);
  Send(Input::Kind::StartDown);
  Send(Input::Kind::Game);
  rig->Step(1);
  ExpectSame("during a climb");
}

INSTANTIATE_TEST_SUITE_P(EverySizeAndLook, WindowPicture,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "x" + std::to_string(std::get<0>(info.param)) + "_unlit" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vinelark
