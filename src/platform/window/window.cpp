#include "platform/window/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/window/keymap.h"
#include "platform/window/sdlapi.h"

namespace kirvo {

namespace {

constexpr int kSampleRate = 22050;
constexpr double kBeepHz = 800, kBeepSeconds = 0.25;
constexpr Uint32 kBlinkMs = 267;  // about the PC's blink rate

Uint32 blinkPhaseAt(Uint32 ms) {
  return ms / kBlinkMs;
}

}  // namespace

struct WindowFrontEnd::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  SDL_AudioDeviceID audio = 0;
  double audioPhase = 0;
  std::deque<Key> keys;
  // The script's keys: read before the keyboard's as if typed just when they are read, so a
  // discard of the keys typed so far does not drop them.
  std::deque<Key> scripted;
  bool skipText = false;  // the text that follows an Alt key the program took as a key
  bool closed = false;
  // What the frame shows, so that it is drawn again only when something changed.
  VideoMode mode = VideoMode::Text80x25;
  uint64_t generation = ~0ull, paletteGeneration = ~0ull;
  Uint32 blinkPhase = ~0u;

  ~Sdl() {
    if (audio) sdl().SDL_CloseAudioDevice(audio);
    if (texture) sdl().SDL_DestroyTexture(texture);
    if (renderer) sdl().SDL_DestroyRenderer(renderer);
    if (window) sdl().SDL_DestroyWindow(window);
    sdl().SDL_Quit();
  }
};

// The library is loaded before anything of it is held, so a machine without it gets the
// message and nothing to undo.
WindowFrontEnd::WindowFrontEnd() : sdl_((sdl(), std::make_unique<Sdl>())) {
  if (sdl().SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL: ") + sdl().SDL_GetError());
  sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  sdl_->window = sdl().SDL_CreateWindow("KIRVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        960, 720, SDL_WINDOW_RESIZABLE);
  if (!sdl_->window)
    throw std::runtime_error(std::string("cannot open a window: ") + sdl().SDL_GetError());
  sdl_->renderer = sdl().SDL_CreateRenderer(sdl_->window, -1, 0);
  if (!sdl_->renderer)
    sdl_->renderer = sdl().SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_->renderer)
    throw std::runtime_error(std::string("cannot draw in the window: ") + sdl().SDL_GetError());
  sdl().SDL_StartTextInput();

  openAudio();
}

// Sound is a nicety: without an audio device the tones and beeps are silent, and the sound
// libraries' complaints (ALSA writes a screenful to the standard error) are kept off the
// terminal, with one line in their place.
void WindowFrontEnd::openAudio() {
  int savedErr = ::dup(STDERR_FILENO);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedErr >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    sdl_->audio = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdl_->audio) sdl().SDL_PauseAudioDevice(sdl_->audio, 0);
  }
  if (savedErr >= 0) {
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);
  }
  if (!sdl_->audio) std::fprintf(stderr, "kirvo: no sound device, tones and beeps are silent\n");
}

WindowFrontEnd::~WindowFrontEnd() = default;

void WindowFrontEnd::typeAhead(const std::vector<Key>& keys) {
  sdl_->scripted.insert(sdl_->scripted.end(), keys.begin(), keys.end());
}

void WindowFrontEnd::pump(bool wait, int timeoutMs) {
  SDL_Event e;
  bool got = wait ? sdl().SDL_WaitEventTimeout(&e, timeoutMs) : sdl().SDL_PollEvent(&e);
  while (got) {
    switch (e.type) {
      case SDL_QUIT:
        sdl_->closed = true;
        break;
      case SDL_KEYDOWN: {
        auto k = windowKey(e.key.keysym.sym, e.key.keysym.mod);
        if (k) sdl_->keys.push_back(*k);
        // Alt+1 also arrives as the text "1"; AltGr's characters are text and stay.
        sdl_->skipText = k && (e.key.keysym.mod & KMOD_ALT);
        break;
      }
      case SDL_TEXTINPUT:
        if (!sdl_->skipText)
          for (Key k : windowText(e.text.text)) sdl_->keys.push_back(k);
        sdl_->skipText = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          redraw(true);
        break;
      default:
        break;
    }
    got = sdl().SDL_PollEvent(&e);
  }
  if (sdl_->closed) throw WindowClosed{};
}

void WindowFrontEnd::redraw(bool force) {
  if (!display_) return;
  Display& d = *display_;
  Sdl& s = *sdl_;
  Uint32 phase = blinkPhaseAt(sdl().SDL_GetTicks());
  bool text = d.mode == VideoMode::Text80x25;
  bool changed = force || d.mode != s.mode;
  if (text) {
    changed = changed || d.text.anyChanges() || (phase & 1) != (s.blinkPhase & 1);
    d.text.takeChanges();
    d.text.takeCursorChange();
  } else {
    changed = changed || d.graphics.frame().generation() != s.generation ||
              d.graphics.paletteGeneration() != s.paletteGeneration;
  }
  if (!changed) return;
  s.mode = d.mode;
  s.generation = d.graphics.frame().generation();
  s.paletteGeneration = d.graphics.paletteGeneration();
  s.blinkPhase = phase;
  blinkOn_ = (phase & 1) == 0;
  frame_ = renderDisplay(d, blinkOn_);
  if (text && d.text.cursorVisible() && blinkOn_) {
    // The cursor: the two bottom lines of its cell in the cell's foreground colour.
    int r = d.text.cursorRow(), c = std::min(d.text.cursorCol(), TextScreen::kCols);
    Rgb fg = textColorRgb(d.text.at(r, c).attr & 15);
    for (int y = r * 16 - 3; y < r * 16 - 1; ++y)
      for (int x = (c - 1) * 8; x < c * 8; ++x) {
        uint8_t* p =
            frame_.rgb.data() + (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
        p[0] = fg.r;
        p[1] = fg.g;
        p[2] = fg.b;
      }
  }

  if (!s.texture || s.textureW != frame_.width || s.textureH != frame_.height) {
    if (s.texture) sdl().SDL_DestroyTexture(s.texture);
    s.texture = sdl().SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24,
                                        SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
    s.textureW = frame_.width;
    s.textureH = frame_.height;
  }
  if (!s.texture) return;
  sdl().SDL_UpdateTexture(s.texture, nullptr, frame_.rgb.data(), frame_.width * 3);
  // Every mode fills a 4:3 picture, as on the PC's monitor, as large as the window allows.
  int ww = 0, wh = 0;
  sdl().SDL_GetRendererOutputSize(s.renderer, &ww, &wh);
  int w = std::min(ww, wh * 4 / 3), h = std::min(wh, ww * 3 / 4);
  SDL_Rect dst{(ww - w) / 2, (wh - h) / 2, w, h};
  sdl().SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  sdl().SDL_RenderClear(s.renderer);
  sdl().SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
  sdl().SDL_RenderPresent(s.renderer);
}

RgbImage WindowFrontEnd::windowPixels() const {
  RgbImage img;
  if (sdl().SDL_GetRendererOutputSize(sdl_->renderer, &img.width, &img.height) != 0) return {};
  img.rgb.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3);
  if (sdl().SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_RGB24, img.rgb.data(),
                                 img.width * 3) != 0)
    return {};
  return img;
}

void WindowFrontEnd::present(Display& display) {
  display_ = &display;
  redraw(false);
}

std::optional<Key> WindowFrontEnd::peekKey() {
  pump(false, 0);
  if (!sdl_->scripted.empty()) return sdl_->scripted.front();
  if (sdl_->keys.empty()) return std::nullopt;
  return sdl_->keys.front();
}

void WindowFrontEnd::popKey() {
  if (!sdl_->scripted.empty())
    sdl_->scripted.pop_front();
  else if (!sdl_->keys.empty())
    sdl_->keys.pop_front();
}

void WindowFrontEnd::waitForInput(double seconds) {
  if (!sdl_->keys.empty() || !sdl_->scripted.empty()) return;
  // Wakes up at the next change of the blink too.
  Uint32 now = sdl().SDL_GetTicks();
  Uint32 toBlink = kBlinkMs - now % kBlinkMs;
  int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, static_cast<double>(toBlink)));
  pump(true, std::max(ms, 1));
  redraw(false);
}

void WindowFrontEnd::discardTypedKeys() {
  pump(false, 0);
  sdl_->keys.clear();
}

void WindowFrontEnd::tone(double hz, double ticks) {
  if (!sdl_->audio || ticks <= 0) return;
  size_t n = static_cast<size_t>(ticks / 18.2 * kSampleRate);
  std::vector<int16_t> samples(n, 0);
  // A square wave; frequencies out of hearing are silence of the same length.
  if (hz >= 20 && hz <= 20000) {
    double step = hz / kSampleRate;
    double& phase = sdl_->audioPhase;
    for (int16_t& v : samples) {
      v = phase < 0.5 ? 6000 : -6000;
      phase += step;
      if (phase >= 1) phase -= 1;
    }
  }
  sdl().SDL_QueueAudio(sdl_->audio, samples.data(), static_cast<Uint32>(samples.size() * 2));
}

void WindowFrontEnd::beep() {
  tone(kBeepHz, kBeepSeconds * 18.2);
}

}  // namespace kirvo
