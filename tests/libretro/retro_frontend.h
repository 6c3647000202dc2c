// A small libretro frontend of our own for the tests: loads the core with
// dlopen, answers its environment calls, feeds a RetroPad's state and keeps
// the last picture and the sound of each frame.
#pragma once

#include <dlfcn.h>
#include <libretro-common/libretro.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vinelark {

// Stands in for a libretro host: a core's shared object is opened, its entry points are bound to
// function pointers, and static callbacks answer it. Callers set the held buttons, the stick and
// the options as plain fields, then run one frame; the callbacks read those fields and write
// picture, sound and counters back during that call. libretro callbacks carry no user pointer, so
// they reach the object through one static pointer, which allows a single live instance at a time.
constexpr uint32_t PadButton(unsigned id) { return 1u << id; }

// A game played by a busy thumb: power on, start, then walks, jumps and
// climbs held for a while (so keys repeat), changing every few frames.
inline uint32_t BusyThumb(int64_t frame) {
  // Frames 0 and 1 hold Y, 2 to 4 hold nothing, 5 to 11 hold START and 12 to 19 nothing; the gaps
  // make each press end in a release. The result depends on the frame number alone, so runs can be
  // repeated.
  if (frame < 5) return frame < 2 ? PadButton(RETRO_DEVICE_ID_JOYPAD_Y) : 0;
  if (frame < 20) return frame < 12 ? PadButton(RETRO_DEVICE_ID_JOYPAD_START) : 0;
  static const uint32_t moves[] = {
      PadButton(RETRO_DEVICE_ID_JOYPAD_LEFT),
      PadButton(RETRO_DEVICE_ID_JOYPAD_LEFT) | PadButton(RETRO_DEVICE_ID_JOYPAD_B),
      0,
      PadButton(RETRO_DEVICE_ID_JOYPAD_UP),
      PadButton(RETRO_DEVICE_ID_JOYPAD_RIGHT),
      PadButton(RETRO_DEVICE_ID_JOYPAD_A),
      PadButton(RETRO_DEVICE_ID_JOYPAD_DOWN),
  };
  const int64_t step = (frame * 7919) / 97;  // changes every 12 frames or so, irregularly
  return moves[step % 7];
}

class RetroFrontend {
 public:
  // Off, the pictures are counted but not kept (for measuring the core alone).
  bool keepPictures = true;
  // Joypad ids held, as a bit per RETRO_DEVICE_ID_JOYPAD_*.
  uint32_t buttons = 0;
  // Handed to the core unscaled as the left stick of port 0; zero is centred.
  int16_t stickX = 0, stickY = 0;
  std::string sizeOption = "1x", unlitOption = "off";
  // Set this after changing an option string; the core's next update query clears it.
  bool optionsChanged = false;

  // Packed rows, width x height pixels without padding; stays empty while keepPictures is off.
  std::vector<uint32_t> picture;  // the last one sent
  unsigned width = 0, height = 0;
  int picturesSent = 0, dupes = 0;
  std::vector<int16_t> sound;  // this frame's
  bool noGame = false;
  // All zero until the core sends a geometry change; loading does not fill it.
  retro_game_geometry geometry{};

  explicit RetroFrontend(const char* path) {
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a run.
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    Bind(set_environment, "retro_set_environment");
    Bind(set_video, "retro_set_video_refresh");
    Bind(set_audio_batch, "retro_set_audio_sample_batch");
    Bind(set_audio, "retro_set_audio_sample");
    Bind(set_poll, "retro_set_input_poll");
    Bind(set_state, "retro_set_input_state");
    Bind(init, "retro_init");
    Bind(deinit, "retro_deinit");
    Bind(load_game, "retro_load_game");
    Bind(unload_game, "retro_unload_game");
    Bind(run, "retro_run");
    Bind(reset, "retro_reset");
    Bind(serialize_size, "retro_serialize_size");
    Bind(serialize, "retro_serialize");
    Bind(unserialize, "retro_unserialize");
    Bind(memory_data, "retro_get_memory_data");
    Bind(memory_size, "retro_get_memory_size");
    Bind(av_info, "retro_get_system_av_info");
    // Not part of the libretro API, yet required by Ok() like the others.
    Bind(draw_from, "vinelark_draw_from");
    // Must precede the setters, since a core may make environment calls from inside
    // retro_set_environment.
    current_ = this;
    set_environment(&Environment);
    set_video(&Video);
    set_audio_batch(&AudioBatch);
    set_audio(&Audio);
    set_poll(&Poll);
    set_state(&State);
    init();
  }
  ~RetroFrontend() {
    if (handle_ == nullptr) return;
    // The core can still call back while it shuts down, so current_ is cleared last, after the
    // library is closed.
    if (loaded_) unload_game();
    deinit();
    dlclose(handle_);
    current_ = nullptr;
  }
  bool Ok() const { return handle_ != nullptr && bound_; }
  // Passes no content, which suits a core that runs without a game; the result decides whether the
  // destructor unloads.
  bool Load() { return loaded_ = load_game(nullptr); }
  // One frame, with the pad as held now.
  void Frame() {
    // The audio callbacks append, so without this the samples of earlier frames would pile up.
    sound.clear();
    run();
  }
  std::vector<uint8_t> Save() {
    std::vector<uint8_t> state(serialize_size());
    // An empty vector means that the core refused to save.
    if (!serialize(state.data(), state.size())) state.clear();
    return state;
  }
  bool Restore(const std::vector<uint8_t>& state) { return unserialize(state.data(), state.size()); }

  void (*set_environment)(retro_environment_t) = nullptr;
  void (*set_video)(retro_video_refresh_t) = nullptr;
  void (*set_audio_batch)(retro_audio_sample_batch_t) = nullptr;
  void (*set_audio)(retro_audio_sample_t) = nullptr;
  void (*set_poll)(retro_input_poll_t) = nullptr;
  void (*set_state)(retro_input_state_t) = nullptr;
  void (*init)() = nullptr;
  void (*deinit)() = nullptr;
  bool (*load_game)(const retro_game_info*) = nullptr;
  void (*unload_game)() = nullptr;
  void (*run)() = nullptr;
  void (*reset)() = nullptr;
  size_t (*serialize_size)() = nullptr;
  bool (*serialize)(void*, size_t) = nullptr;
  bool (*unserialize)(const void*, size_t) = nullptr;
  void* (*memory_data)(unsigned) = nullptr;
  size_t (*memory_size)(unsigned) = nullptr;
  void (*av_info)(retro_system_av_info*) = nullptr;
  bool (*draw_from)(const char*) = nullptr;

 private:
  template <typename F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle_, name));
    // One missing symbol keeps this false for good, whatever binds afterwards.
    bound_ = bound_ && f != nullptr;
  }

  static bool Environment(unsigned cmd, void* data) {
    RetroFrontend& f = *current_;
    switch (cmd) {
      case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME: f.noGame = *static_cast<bool*>(data); return true;
      case RETRO_ENVIRONMENT_SET_VARIABLES:
      case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: return true;
      case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        // Only 32-bit pixels are accepted, because Video copies four bytes per pixel.
        return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
      case RETRO_ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool*>(data) = true; return true;
      case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* var = static_cast<retro_variable*>(data);
        const std::string key = var->key;
        // The core gets a pointer into our string, good only until that option is next assigned;
        // an unknown key yields null and false.
        var->value = key == "vinelark_size"    ? f.sizeOption.c_str()
                     : key == "vinelark_unlit" ? f.unlitOption.c_str()
                                               : nullptr;
        return var->value != nullptr;
      }
      case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = f.optionsChanged;
        // Each change is reported once.
        f.optionsChanged = false;
        return true;
      case RETRO_ENVIRONMENT_SET_GEOMETRY: f.geometry = *static_cast<retro_game_geometry*>(data); return true;
      // False tells the core that the call is unsupported.
      default: return false;
    }
  }
  static void Video(const void* data, unsigned width, unsigned height, size_t pitch) {
    RetroFrontend& f = *current_;
    // A null picture means "show the last one again", which the GET_CAN_DUPE answer permits.
    if (data == nullptr) {
      ++f.dupes;
      return;
    }
    ++f.picturesSent;
    if (!f.keepPictures) return;
    f.width = width;
    f.height = height;
    f.picture.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
      // Pitch is in bytes and may exceed the row: at width 100 and pitch 512, 400 bytes are copied
      // and 112 skipped.
      std::memcpy(&f.picture[size_t(y) * width], static_cast<const uint8_t*>(data) + y * pitch, width * 4);
    }
  }
  static size_t AudioBatch(const int16_t* data, size_t frames) {
    // A frame here is a left and right pair, so 800 frames append 1600 samples.
    current_->sound.insert(current_->sound.end(), data, data + frames * 2);
    return frames;
  }
  static void Audio(int16_t left, int16_t right) {
    current_->sound.push_back(left);
    current_->sound.push_back(right);
  }
  static void Poll() {}
  static int16_t State(unsigned port, unsigned device, unsigned index, unsigned id) {
    const RetroFrontend& f = *current_;
    if (port != 0) return 0;
    if (device == RETRO_DEVICE_JOYPAD) return (f.buttons >> id & 1) != 0;
    if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT)
      return id == RETRO_DEVICE_ID_ANALOG_X ? f.stickX : f.stickY;
    return 0;
  }

  void* handle_ = nullptr;
  bool bound_ = true;
  bool loaded_ = false;
  static inline RetroFrontend* current_ = nullptr;
};

}  // namespace vinelark
