// SDL2 and SDL2_mixer, opened once the start-up dialog is painted (or the
// first time the sound player or the gamepads need them), not when the
// program starts: with the dozens of libraries they bring (decoders, sound
// servers, Wayland) they would otherwise load before the start-up dialog.
//
// Each function used is a pointer here of the same name, in the program's
// namespace: inside it, a call such as SDL_InitSubSystem(...) is a call
// through the pointer, and the program does not link SDL at all (a call
// not listed here would fail to link). The pointers are null until
// LoadSdl() has returned true.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

// One function a line (clang-format would fold them unevenly).
// clang-format off
#define VINELARK_SDL_FUNCTIONS(X) \
  X(SDL_SetHint) \
  X(SDL_SetHintWithPriority) \
  X(SDL_ResetHint) \
  X(SDL_InitSubSystem) \
  X(SDL_QuitSubSystem) \
  X(SDL_GetPlatform) \
  X(SDL_GetCurrentAudioDriver) \
  X(SDL_RWFromFile) \
  X(SDL_RWread) \
  X(SDL_RWseek) \
  X(SDL_RWtell) \
  X(SDL_RWsize) \
  X(SDL_RWclose) \
  X(SDL_PollEvent) \
  X(SDL_NumJoysticks) \
  X(SDL_JoystickInstanceID) \
  X(SDL_JoystickGetDeviceInstanceID) \
  X(SDL_IsGameController) \
  X(SDL_GameControllerOpen) \
  X(SDL_GameControllerClose) \
  X(SDL_GameControllerName) \
  X(SDL_GameControllerGetJoystick) \
  X(SDL_GameControllerAddMapping)
#define VINELARK_MIXER_FUNCTIONS(X) \
  X(Mix_OpenAudio) \
  X(Mix_CloseAudio) \
  X(Mix_QuerySpec) \
  X(Mix_AllocateChannels) \
  X(Mix_LoadWAV_RW) \
  X(Mix_FreeChunk) \
  X(Mix_PlayChannel) \
  X(Mix_HaltChannel) \
  X(Mix_Pause) \
  X(Mix_Resume) \
  X(Mix_Volume)
// clang-format on

namespace vinelark {

#define VINELARK_SDL_POINTER(name) inline decltype(&::name) name = nullptr;
VINELARK_SDL_FUNCTIONS(VINELARK_SDL_POINTER)
VINELARK_MIXER_FUNCTIONS(VINELARK_SDL_POINTER)
#undef VINELARK_SDL_POINTER

// Opens both libraries once and fills the pointers; false (and the same
// on every later call) when either cannot be opened or lacks a function,
// the reason then in SdlLoadError().
bool LoadSdl();
const std::string& SdlLoadError();

}  // namespace vinelark
