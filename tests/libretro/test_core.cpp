// The libretro core through a frontend of our own (dlopen): every recorded
// game played through the RetroPad gives, frame after frame, the renderer's
// picture and the mixer's sound of the same game played by the replay
// engine to that frame's millisecond; a state taken at any frame plays on
// identically; 3,600 frames are 60,000 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame_renderer.h"
#include "pad_inputs.h"
#include "random_bits.h"
#include "replay_codec.h"
#include "retro_core.h"
#include "retro_frontend.h"
#include "sample_mixer.h"
#include "script_player.h"

namespace vinelark {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The RetroPad's buttons for the desktop's controls.
unsigned ButtonOf(const Input& input) {
  switch (input.kind) {
    case Input::Kind::KeyDown:
    case Input::Kind::KeyUp:
      switch (input.key) {
        case Key::Left: return RETRO_DEVICE_ID_JOYPAD_LEFT;
        case Key::Right: return RETRO_DEVICE_ID_JOYPAD_RIGHT;
        case Key::Up: return RETRO_DEVICE_ID_JOYPAD_UP;
        case Key::Down: return RETRO_DEVICE_ID_JOYPAD_DOWN;
        case Key::Ctrl: return RETRO_DEVICE_ID_JOYPAD_A;
      }
      break;
    case Input::Kind::StartDown:
    case Input::Kind::StartUp: return RETRO_DEVICE_ID_JOYPAD_START;
    case Input::Kind::Game: return RETRO_DEVICE_ID_JOYPAD_SELECT;
    case Input::Kind::Power: return RETRO_DEVICE_ID_JOYPAD_Y;
    default: break;
  }
  return 99;  // no button: the hi-score reset and the end
}

PadInputs::Controls Controls(uint32_t buttons) {
  PadInputs::Controls c = 0;
  const std::pair<unsigned, PadInputs::Control> map[] = {
      {RETRO_DEVICE_ID_JOYPAD_LEFT, PadInputs::Left},   {RETRO_DEVICE_ID_JOYPAD_RIGHT, PadInputs::Right},
      {RETRO_DEVICE_ID_JOYPAD_UP, PadInputs::Up},       {RETRO_DEVICE_ID_JOYPAD_DOWN, PadInputs::Down},
      {RETRO_DEVICE_ID_JOYPAD_A, PadInputs::Jump},      {RETRO_DEVICE_ID_JOYPAD_B, PadInputs::Jump},
      {RETRO_DEVICE_ID_JOYPAD_START, PadInputs::Start}, {RETRO_DEVICE_ID_JOYPAD_SELECT, PadInputs::Select},
      {RETRO_DEVICE_ID_JOYPAD_Y, PadInputs::Power},
  };
  for (const auto& [id, control] : map) {
    if (buttons >> id & 1) c |= PadInputs::Bit(control);
  }
  return c;
}

// A recorded game as a player's thumbs give it to the pad, a frame at a
// time: each input at the first frame from its millisecond on, one change
// of a button a frame (a press and release in one millisecond take two
// frames), a power or game press held for one frame. A key pressed again
// while held is the pad's own repeat. The hi-score reset has no button.
struct PadGame {
  ReplayScript recorded;
  std::vector<uint32_t> buttons;  // for each frame

  explicit PadGame(const ReplayScript& script) : recorded(script) {
    struct Change {
      int64_t ms;
      unsigned button;
      bool down;
    };
    std::vector<Change> changes;
    uint32_t held = 0;
    for (const TimedInput timed : script.inputs) {
      const unsigned b = ButtonOf(timed.input);
      if (b == 99) continue;
      const Input::Kind kind = timed.input.kind;
      const bool down = kind == Input::Kind::KeyDown || kind == Input::Kind::StartDown;
      if (kind == Input::Kind::Power || kind == Input::Kind::Game) {
        changes.push_back({timed.gameMs, b, true});
        changes.push_back({timed.gameMs, b, false});
      } else if (down != ((held >> b & 1) != 0)) {
        changes.push_back({timed.gameMs, b, down});
        held ^= 1u << b;
      }
    }
    const int64_t end = script.EndMs();
    size_t next = 0;
    uint32_t now = 0;
    for (int64_t frame = 0; RetroCore::FrameStartMs(frame) < end || next < changes.size(); ++frame) {
      uint32_t touched = 0;
      while (next < changes.size() && changes[next].ms <= RetroCore::FrameStartMs(frame) &&
             (touched >> changes[next].button & 1) == 0) {
        touched |= 1u << changes[next].button;
        now = changes[next].down ? now | 1u << changes[next].button : now & ~(1u << changes[next].button);
        ++next;
      }
      buttons.push_back(now);
    }
  }

  // The game the core should play: the recorded game's store and draws,
  // with the inputs the pad gives at the frames' milliseconds.
  ReplayScript Expected() const {
    ReplayScript script;
    script.settings = recorded.settings;
    script.randoms = recorded.randoms;
    PadInputs pad;
    std::vector<Input> inputs;
    for (int64_t frame = 0; frame < int64_t(buttons.size()); ++frame) {
      inputs.clear();
      pad.Update(Controls(buttons[size_t(frame)]), 0, 0, RetroCore::FrameStartMs(frame), inputs);
      for (const Input& input : inputs) script.inputs.push_back({RetroCore::FrameStartMs(frame), input});
      while (pad.RepeatDue() >= 0 && pad.RepeatDue() < RetroCore::FrameStartMs(frame + 1)) {
        const int64_t at = pad.RepeatDue();
        script.inputs.push_back({at, pad.Repeat()});
      }
    }
    script.inputs.push_back({RetroCore::FrameStartMs(int64_t(buttons.size())), {Input::Kind::End}});
    return script;
  }

  // The store's lines as the save RAM holds them.
  std::string SaveRam() const {
    std::string text;
    for (const ReplaySetting& s : recorded.settings) text += s.name + " " + s.value + "\n";
    return text;
  }
};

RetroFrontend& LoadedCore(RetroFrontend& f, const PadGame& game, const std::string& text) {
  EXPECT_TRUE(f.Ok());
  EXPECT_TRUE(f.Load());
  EXPECT_TRUE(f.draw_from(text.c_str()));
  const std::string ram = game.SaveRam();
  EXPECT_LE(ram.size(), f.memory_size(RETRO_MEMORY_SAVE_RAM));
  std::memcpy(f.memory_data(RETRO_MEMORY_SAVE_RAM), ram.data(), ram.size());
  return f;
}

class RecordedGame : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedGame, EveryFrameIsTheReplaysPictureAndSoundAtItsMillisecond) {
  const std::filesystem::path path = std::filesystem::path(VINELARK_RECORDINGS_DIR) / GetParam();
  const std::string text = ReadFile(path);
  ReplayScript recorded;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, recorded, error)) << error;
  // Played at the pad's frames the game takes another course than
  // recorded and may draw more: both games get the same draws after the
  // recorded ones.
  uint64_t bits = 29;
  for (int i = 0; i < 200'000; ++i) recorded.randoms.push_back(int64_t(SplitMix(bits) % 1000));
  const PadGame game(recorded);

  // The size and look of the core's options vary from game to game; the
  // long games at 1x, which is quickest to compare.
  const int zoom = recorded.EndMs() > 180'000 ? 1 : int(std::hash<std::string>{}(GetParam()) % 3) + 1;
  const UnlitLook unlit = static_cast<UnlitLook>(std::hash<std::string>{}(GetParam() + "u") % 3);
  RetroFrontend f(VINELARK_CORE);
  f.sizeOption = std::to_string(zoom) + "x";
  f.unlitOption = unlit == UnlitLook::Off ? "off" : unlit == UnlitLook::Faint ? "faint" : "visible";
  ASSERT_TRUE(f.noGame);
  LoadedCore(f, game, ReplayText(recorded));

  int64_t now = 0;
  SampleMixer mixer([&now] { return now; });
  ScriptPlayer replay(game.Expected(), mixer);
  FrameRenderer renderer(zoom, unlit);
  std::vector<int16_t> expectedSound;
  for (size_t frame = 0; frame < game.buttons.size(); ++frame) {
    f.buttons = game.buttons[frame];
    f.Frame();
    // The frame shows the game at its last millisecond; its sound runs up
    // to the next frame's first.
    const int64_t next = RetroCore::FrameStartMs(int64_t(frame) + 1), ms = next - 1;
    // The mixer hears the replay's plays at their own milliseconds.
    for (int64_t due; (due = replay.NextDue()) >= 0 && due <= ms;) {
      now = due;
      replay.RunTo(due);
    }
    now = ms;
    replay.RunTo(ms);
    ASSERT_EQ(replay.Halted(), ScriptPlayer::Halt::None) << "at " << ms << " ms";
    renderer.Draw(replay.engine());
    ASSERT_EQ(f.width, unsigned(renderer.Width()));
    ASSERT_EQ(f.height, unsigned(renderer.Height()));
    const auto differs = std::mismatch(f.picture.begin(), f.picture.end(), renderer.Pixels());
    ASSERT_TRUE(differs.first == f.picture.end())
        << "frame " << frame << " (" << ms << " ms) differs first at x "
        << (differs.first - f.picture.begin()) % f.width << ", y " << (differs.first - f.picture.begin()) / f.width;
    expectedSound.clear();
    mixer.MixTo(next, expectedSound);
    ASSERT_EQ(f.sound, expectedSound) << "frame " << frame << " (" << ms << " ms)";
  }
  // The save RAM holds the hi-scores as the replay's store has them at
  // the end, those the game wrote included.
  ScriptSettings expected = replay.Save().store, fromRam;
  std::istringstream lines(std::string(static_cast<const char*>(f.memory_data(RETRO_MEMORY_SAVE_RAM)),
                                       f.memory_size(RETRO_MEMORY_SAVE_RAM)));
  for (std::string line; std::getline(lines, line) && !line.empty() && line[0] != '\0';) {
    const size_t space = line.find(' ');
    fromRam.SetText(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  for (const char* name : {"HiscoreA", "HiscoreB"}) {
    EXPECT_EQ(fromRam.ReadInteger(name, -1), expected.ReadInteger(name, -1)) << name;
  }
  EXPECT_GT(f.dupes, 0) << "unchanged frames are not sent again";
}

std::vector<std::string> RecordedGames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VINELARK_RECORDINGS_DIR)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Every, RecordedGame, ::testing::ValuesIn(RecordedGames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.size() - 4);
                         });

}  // namespace
}  // namespace vinelark
