// The libretro API over RetroCore: the frontend (RetroArch, or the tests'
// own) paces, feeds and presents; the game is RetroCore's.
#include <libretro-common/libretro.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "replay_codec.h"
#include "retro_core.h"

using vinelark::PadInputs;
using vinelark::RetroCore;
using vinelark::UnlitLook;

namespace {

// Filled in by the retro_set_ functions. Only Variable checks its callback for null; the other
// users need theirs set beforehand.
retro_environment_t environ_cb = nullptr;
retro_video_refresh_t video_cb = nullptr;
retro_audio_sample_batch_t audio_batch_cb = nullptr;
retro_input_poll_t input_poll_cb = nullptr;
retro_input_state_t input_state_cb = nullptr;
// Made by retro_load_game, dropped by retro_unload_game or retro_deinit. Entry points that reach
// into the game check it first.
std::unique_ptr<RetroCore> core;
// Whether the frontend can show its last picture again when handed null pixels.
bool canDupe = false;
// False after a load, a reset, a restored state or a change of size, so that the next frame sends
// its pixels even if the renderer reports no change.
bool pictureSent = false;

constexpr int kBaseWidth = 516, kBaseHeight = 579, kLargest = 3;

constexpr char kSizeOption[] = "vinelark_size";
constexpr char kUnlitOption[] = "vinelark_unlit";

// Null when there is no callback or the frontend does not answer for the key; ApplyOptions then
// leaves that setting as it is.
const char* Variable(const char* key) {
  retro_variable var{key, nullptr};
  if (environ_cb == nullptr || !environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &var)) return nullptr;
  return var.value;
}

// The options as the frontend holds them now; true when the size changed.
bool ApplyOptions() {
  int zoom = core->Zoom();
  // Only the first character counts: "2x" gives 2, and a text that does not begin with 1, 2 or 3
  // gives 1.
  if (const char* size = Variable(kSizeOption)) zoom = size[0] >= '1' && size[0] <= '3' ? size[0] - '0' : 1;
  if (const char* unlit = Variable(kUnlitOption)) {
    const std::string v = unlit;
    // Any text other than the two named ones turns the unlit segments off.
    core->SetUnlit(v == "visible" ? UnlitLook::Visible : v == "faint" ? UnlitLook::Faint : UnlitLook::Off);
  }
  // The result speaks of the size alone: a new unlit look redraws the picture but leaves the
  // geometry as it was.
  if (zoom == core->Zoom()) return false;
  core->SetZoom(zoom);
  pictureSent = false;
  return true;
}

uint64_t Seed() {
  std::random_device device;
  // The shift binds tighter than the xor, so one draw fills the upper 32 bits and the other the
  // lower. The clock is mixed in because the standard lets random_device give the same sequence on
  // every run.
  return (uint64_t{device()} << 32 ^ device()) ^
         static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Replaces any core still there. The size result can be ignored here, as a frontend asks for the
// geometry after loading.
void MakeCore() {
  core = std::make_unique<RetroCore>(Seed());
  ApplyOptions();
}

void DescribeInputs() {
  // Static, so the pointers stay valid after the call; the entry with the null description ends
  // the list.
  static const retro_input_descriptor descriptors[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Left"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Right"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Up (climb)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Down"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Jump"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Jump"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Start"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Game A / B"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "Power"},
      {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, "Move"},
      {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y, "Move"},
      {0, 0, 0, 0, nullptr},
  };
  environ_cb(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));
}

// A and B share the Jump bit: letting go of one while the other is held leaves the bit set, so no
// key up follows.
PadInputs::Controls HeldButtons() {
  auto held = [](unsigned id) { return input_state_cb(0, RETRO_DEVICE_JOYPAD, 0, id) != 0; };
  PadInputs::Controls c = 0;
  const auto set = [&c](PadInputs::Control control, bool on) {
    if (on) c |= PadInputs::Bit(control);
  };
  set(PadInputs::Left, held(RETRO_DEVICE_ID_JOYPAD_LEFT));
  set(PadInputs::Right, held(RETRO_DEVICE_ID_JOYPAD_RIGHT));
  set(PadInputs::Up, held(RETRO_DEVICE_ID_JOYPAD_UP));
  set(PadInputs::Down, held(RETRO_DEVICE_ID_JOYPAD_DOWN));
  set(PadInputs::Jump, held(RETRO_DEVICE_ID_JOYPAD_A) || held(RETRO_DEVICE_ID_JOYPAD_B));
  set(PadInputs::Start, held(RETRO_DEVICE_ID_JOYPAD_START));
  set(PadInputs::Select, held(RETRO_DEVICE_ID_JOYPAD_SELECT));
  set(PadInputs::Power, held(RETRO_DEVICE_ID_JOYPAD_Y));
  return c;
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t cb) {
  environ_cb = cb;
  // The game needs no content file, which is why retro_load_game ignores its argument.
  bool noGame = true;
  cb(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  // The values follow the semicolon, separated by bars, and the first is the default: 1x and off.
  static const retro_variable variables[] = {
      {kSizeOption, "Size of the unit; 1x|2x|3x"},
      {kUnlitOption, "Unlit segments; off|faint|visible"},
      {nullptr, nullptr},
  };
  cb(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video_cb = cb; }
// Sound goes out through the batch callback only, so this one is not kept.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio_batch_cb = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { input_poll_cb = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { input_state_cb = cb; }

RETRO_API void retro_init(void) {}
RETRO_API void retro_deinit(void) { core.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = "Vinelark";
  info->library_version = "1.0";
  info->valid_extensions = "";
  info->need_fullpath = false;
  info->block_extract = true;
}

// Also called by retro_run after a change of size. The maximum is that of the largest zoom, 1548
// by 1737, whatever the present one, because SET_GEOMETRY cannot raise it later.
RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  const int zoom = core ? core->Zoom() : 1;
  info->geometry.base_width = kBaseWidth * zoom;
  info->geometry.base_height = kBaseHeight * zoom;
  info->geometry.max_width = kBaseWidth * kLargest;
  info->geometry.max_height = kBaseHeight * kLargest;
  info->geometry.aspect_ratio = float(kBaseWidth) / float(kBaseHeight);
  info->timing.fps = RetroCore::kFramesPerSecond;
  info->timing.sample_rate = vinelark::SampleMixer::kRate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset(void) {
  // The save RAM stays where it is: a frontend may hold on to its address.
  if (!core) return;
  core->Reset();
  pictureSent = false;
}

// One call is one game frame: options first, then the pad, the game, its picture and its sound. A
// new size is thus announced before the first picture drawn at it.
RETRO_API void retro_run(void) {
  if (!core) return;
  bool updated = false;
  // The short circuit matters: options are read again only when the frontend reports a change, and
  // the geometry is sent only when the size differs.
  if (environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated && ApplyOptions()) {
    retro_system_av_info av;
    retro_get_system_av_info(&av);
    environ_cb(RETRO_ENVIRONMENT_SET_GEOMETRY, &av.geometry);
  }
  // The frontend refreshes its input state here, so the poll must come before the reads below and
  // in HeldButtons.
  input_poll_cb();
  const int x = input_state_cb(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X);
  const int y = input_state_cb(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y);
  core->RunFrame(HeldButtons(), x, y);

  const vinelark::FrameRenderer& picture = core->Picture();
  // Bytes per row: four to a pixel, matching the XRGB8888 format set in retro_load_game.
  const size_t pitch = size_t(picture.Width()) * 4;
  // An unchanged picture is not sent again where the frontend shows the last one.
  if (core->PictureChanged() || !pictureSent || !canDupe) {
    video_cb(picture.Pixels(), unsigned(picture.Width()), unsigned(picture.Height()), pitch);
    pictureSent = true;
  } else {
    // Null pixels ask for the last picture again; the size and pitch still describe it.
    video_cb(nullptr, unsigned(picture.Width()), unsigned(picture.Height()), pitch);
  }
  const std::vector<int16_t>& sound = core->Sound();
  // A frame is a left and a right sample, so 1536 values are 768 frames. sent counts frames too,
  // hence the factor 2 on the pointer.
  size_t frames = sound.size() / 2, sent = 0;
  // A frontend may take the frames in parts; one that takes none is left.
  while (sent < frames) {
    const size_t took = audio_batch_cb(sound.data() + 2 * sent, frames - sent);
    if (took == 0) break;
    sent += took;
  }
}

// The size is the same for every state, so it can be asked for without a core.
RETRO_API size_t retro_serialize_size(void) { return RetroCore::StateSize(); }
RETRO_API bool retro_serialize(void* data, size_t size) { return core && core->SaveState(data, size); }
RETRO_API bool retro_unserialize(const void* data, size_t size) {
  // On failure the running game is unchanged, so pictureSent keeps its value.
  if (!core || !core->LoadState(data, size)) return false;
  pictureSent = false;
  return true;
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  // The renderer's pixels are passed on unconverted, so a frontend that refuses this format cannot
  // run the core and the load fails before one is made.
  if (!environ_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) return false;
  // A failed query counts as no, and every frame then sends its pixels.
  if (!environ_cb(RETRO_ENVIRONMENT_GET_CAN_DUPE, &canDupe)) canDupe = false;
  DescribeInputs();
  MakeCore();
  pictureSent = false;
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game(void) { core.reset(); }
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }

// The address points into the core itself: it survives a reset and a restored state, but not an
// unload or another load.
RETRO_API void* retro_get_memory_data(unsigned id) {
  return core && id == RETRO_MEMORY_SAVE_RAM ? core->SaveRam() : nullptr;
}
RETRO_API size_t retro_get_memory_size(unsigned id) {
  // Zero in just the cases where retro_get_memory_data gives null.
  return core && id == RETRO_MEMORY_SAVE_RAM ? RetroCore::kSaveRamSize : 0;
}

// Not libretro's: the tests hand a loaded core a recorded game's text, and
// the game takes that game's random draws first. False for a text that is
// not a recorded game, or with no game loaded.
RETRO_API bool vinelark_draw_from(const char* recorded_game) {
  if (!core || recorded_game == nullptr) return false;
  vinelark::ReplayScript script;
  std::string error;
  if (!vinelark::ParseReplay(std::string(recorded_game), script, error)) return false;
  // Only the draws are taken from the recording; its inputs are not played here, so the caller has
  // to supply them through the pad.
  core->DrawFrom(script.randoms);
  return true;
}

}  // extern "C"
