// The SDL2 functions the window uses, taken from the SDL2 library when the window starts, so
// that the terminal and headless front ends run on machines without SDL2's runtime.
#pragma once

#include <SDL.h>

namespace kirvo {

// clang-format off
#define KIRVO_SDL_FUNCTIONS(X) \
  X(SDL_CloseAudioDevice) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_GetError) \
  X(SDL_GetRendererOutputSize) \
  X(SDL_GetTicks) \
  X(SDL_Init) \
  X(SDL_InitSubSystem) \
  X(SDL_OpenAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_PollEvent) \
  X(SDL_QueueAudio) \
  X(SDL_Quit) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_RenderReadPixels) \
  X(SDL_SetHint) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_StartTextInput) \
  X(SDL_UpdateTexture) \
  X(SDL_WaitEventTimeout)
// clang-format on

struct SdlApi {
#define KIRVO_SDL_POINTER(name) decltype(&::name) name = nullptr;
  KIRVO_SDL_FUNCTIONS(KIRVO_SDL_POINTER)
#undef KIRVO_SDL_POINTER
};

// The library's functions, loaded on the first call; throws std::runtime_error saying that the
// window needs SDL2 when the library or one of its functions cannot be found.
const SdlApi& sdl();

}  // namespace kirvo
