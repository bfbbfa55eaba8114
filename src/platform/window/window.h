// The window front end (SDL2): the whole PC screen, text and graphics modes alike, in a window of
// its own, drawn with the VGA console fonts and scaled to the window with the PC's 4:3 aspect;
// keys as on the terminal, tones and beeps through SDL audio.
#pragma once

#include <memory>
#include <vector>

#include "platform/frontend.h"
#include "platform/render.h"

namespace kirvo {

// Thrown from a key read once the user has closed the window.
struct WindowClosed {};

class WindowFrontEnd : public FrontEnd {
 public:
  // Opens the window; throws std::runtime_error when SDL cannot show one. Sound is left out
  // quietly when there is no audio device.
  WindowFrontEnd();
  ~WindowFrontEnd() override;
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  void present(Display& display) override;
  std::optional<Key> peekKey() override;
  void popKey() override;
  void waitForInput(double seconds) override;
  void discardTypedKeys() override;
  void beep() override;
  void tone(double hz, double ticks) override;

  // Keys taken as typed before any from the keyboard (the --keys script of the command line),
  // each as if typed just when it is read: a discard of the keys typed so far keeps them.
  void typeAhead(const std::vector<Key>& keys);
  // The picture last shown, at the mode's own size before scaling, and whether blinking
  // characters were visible in it.
  const RgbImage& frame() const { return frame_; }
  bool blinkOn() const { return blinkOn_; }
  // The window's own pixels as last drawn, the picture scaled into it.
  RgbImage windowPixels() const;

 private:
  struct Sdl;
  void openAudio();
  void pump(bool wait, int timeoutMs);
  void redraw(bool force);
  std::unique_ptr<Sdl> sdl_;
  Display* display_ = nullptr;  // the last display presented; the machine outlives us
  RgbImage frame_;
  bool blinkOn_ = true;
};

}  // namespace kirvo
