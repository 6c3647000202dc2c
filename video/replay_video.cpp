#include "replay_video.h"

#include <algorithm>
#include <vector>

#include "frame_renderer.h"
#include "output_file.h"
#include "quoted_name.h"
#include "sample_mixer.h"
#include "script_player.h"
#include "video_encoder.h"

namespace vinelark {
namespace {

// Progress is told this many frames apart.
constexpr int64_t kToldEvery = 30;

// Every segment lit, every digit an 8, the console's lit looks: the
// colours a GIF's palette must hold.
void DrawEverythingLit(FrameRenderer& renderer) {
  Screen screen;
  screen.lit.fill(true);
  screen.digitShown.fill(true);
  screen.digitGlyph.fill(8);
  Console console;
  console.powerOn = true;
  renderer.Draw(screen, console);
}

}  // namespace

VideoOutcome MakeReplayVideo(const ReplayScript& script, const VideoJob& job,
                             const std::function<bool(double)>& progress, VideoMade& made, std::string& error) {
  const std::string name = QuotedName(job.output);
  OutputFile file;
  if (!file.Open(job.output, error)) return VideoOutcome::Failed;

  // The mixer plays each sound at the game millisecond the player is at.
  const ScriptPlayer* playing = nullptr;
  SampleMixer mixer([&playing] { return playing->Now(); });
  ScriptPlayer player(script, mixer);
  playing = &player;
  FrameRenderer renderer(job.size, static_cast<UnlitLook>(job.unlit));

  VideoShape shape;
  shape.format = job.format;
  shape.width = renderer.Width();
  shape.height = renderer.Height();
  std::vector<uint32_t> everything;
  if (job.format == VideoFormat::Gif) {
    DrawEverythingLit(renderer);
    everything.assign(renderer.Pixels(), renderer.Pixels() + static_cast<size_t>(shape.width) * shape.height);
    shape.palettePixels = everything.data();
  }
  VideoEncoder encoder;
  const auto failed = [&] {
    error = "cannot make " + name + ": " + encoder.Error();
    return VideoOutcome::Failed;
  };
  if (!encoder.Open(file.Temporary(), shape)) return failed();

  const int fps = FramesPerSecond(job.format);
  const int64_t end = player.EndMs();
  // The last frame starts before the end: the video is as long as the
  // game, or less than a frame longer.
  const int64_t frames = std::max<int64_t>(1, (end * fps + 999) / 1000);
  std::vector<int16_t> sound;
  for (int64_t frame = 0; frame < frames; ++frame) {
    player.RunTo(frame * 1000 / fps);
    if (player.Halted() == ScriptPlayer::Halt::DrawsRanOut) {
      error = "the recorded game's random draws ran out at " + std::to_string(player.Now()) + " ms";
      return VideoOutcome::BadGame;
    }
    if (renderer.Draw(player.engine()) || frame == 0) {
      if (!encoder.Picture(renderer.Pixels(), frame)) return failed();
      ++made.pictures;
    }
    // The sound up to the next frame, once every sound started before it
    // is known.
    const int64_t next = std::min(end, (frame + 1) * 1000 / fps);
    if (next > frame * 1000 / fps) player.RunTo(next - 1);
    sound.clear();
    mixer.MixTo(next, sound);
    if (!encoder.Sound(sound.data(), sound.size() / SampleMixer::kChannels)) return failed();
    if (frame % kToldEvery == 0 && progress && !progress(static_cast<double>(frame) / frames)) {
      error = "cancelled";
      return VideoOutcome::Cancelled;
    }
  }
  made.width = encoder.StoredWidth();
  made.height = encoder.StoredHeight();
  if (!encoder.Finish(frames)) return failed();
  if (!file.Commit(error)) return VideoOutcome::Failed;
  made.gameMs = end;
  if (progress) progress(1.0);
  return VideoOutcome::Made;
}

}  // namespace vinelark
