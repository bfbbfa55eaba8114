#include "platform/window/sdlapi.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kirvo {

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

SdlApi load() {
  void* lib = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = ::dlerror();
    throw std::runtime_error(std::string("the window needs SDL2, and ") + kSdlLibrary +
                             " cannot be loaded" + (why ? std::string(": ") + why : ""));
  }
  SdlApi api;
  // Kept loaded for the rest of the run: the window's objects live until exit.
#define KIRVO_SDL_LOAD(name)                                                             \
  api.name = reinterpret_cast<decltype(api.name)>(::dlsym(lib, #name));                  \
  if (!api.name)                                                                         \
    throw std::runtime_error(std::string("the window needs SDL2 2.0.4 or later, and ") + \
                             kSdlLibrary + " has no " #name);
  KIRVO_SDL_FUNCTIONS(KIRVO_SDL_LOAD)
#undef KIRVO_SDL_LOAD
  return api;
}

}  // namespace

const SdlApi& sdl() {
  static const SdlApi api = load();
  return api;
}

}  // namespace kirvo
