/*
 * Opens SDL2 and then its mixer at run time and fills the header's function pointers by name. This
 * happens once per process, and the result and the first error are kept for later callers.
 */
#include "sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace vinelark {

namespace {

// The libraries' Debian names (their sonames), as the linker would ask.
const char* const kSdl = "libSDL2-2.0.so.0";
const char* const kMixer = "libSDL2_mixer-2.0.so.0";

std::string loadError;

bool Open() {
  // Global: the mixer finds SDL's own functions in the one loaded here.
  void* sdl = dlopen(kSdl, RTLD_NOW | RTLD_GLOBAL);
  // When SDL itself did not open, the mixer is not tried, so dlerror() below still tells of SDL's
  // failure.
  void* mixer = sdl != nullptr ? dlopen(kMixer, RTLD_NOW | RTLD_GLOBAL) : nullptr;
  if (mixer == nullptr) {
    const char* why = dlerror();
    loadError = why != nullptr ? why : "cannot open SDL2";
    return false;
  }
  bool all = true;
  auto find = [&](void* library, const char* name) {
    void* f = dlsym(library, name);
    // Only the first missing name is reported; the search goes on and still fills the other
    // pointers.
    if (f == nullptr && all) {
      all = false;
      loadError = std::string(name) + " is missing from SDL2";
    }
    return f;
  };
#define VINELARK_FIND(library, name) name = reinterpret_cast<decltype(name)>(find(library, #name));
#define VINELARK_FIND_SDL(name) VINELARK_FIND(sdl, name)
#define VINELARK_FIND_MIXER(name) VINELARK_FIND(mixer, name)
  VINELARK_SDL_FUNCTIONS(VINELARK_FIND_SDL)
  VINELARK_MIXER_FUNCTIONS(VINELARK_FIND_MIXER)
#undef VINELARK_FIND_MIXER
#undef VINELARK_FIND_SDL
#undef VINELARK_FIND
  return all;
}

}  // namespace

bool LoadSdl() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = Open(); });
  return loaded;
}

// Empty until a load has failed.
const std::string& SdlLoadError() { return loadError; }

}  // namespace vinelark
