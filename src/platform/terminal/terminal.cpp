#include "platform/terminal/terminal.h"

#include <string>

#include "platform/terminal/altkeys.h"
#include "platform/terminal/colorpairs.h"
#include "platform/terminal/halfblockpresenter.h"
#include "platform/terminal/imagepresenter.h"
#include "platform/terminal/keyinput.h"
#include "platform/terminal/outputqueue.h"
#include "platform/terminal/probe.h"
#include "platform/terminal/session.h"
#include "platform/terminal/textpresenter.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

namespace {

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes the terminal; throws std::runtime_error when it cannot.
  TerminalFrontEnd(Clock& clock, const HostConfig& host);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void present(Display& display) override { show(display, false); }
  std::optional<Key> peekKey() override;
  void popKey() override;
  void waitForInput(double seconds) override;
  void discardTypedKeys() override;
  // What was held back is shown before the program waits: one frame per wait.
  void beforeKeyWait(Display& display) override { flush(display); }
  // Graphics drawn step by step between timed waits go out at most a frame's time apart;
  // the text screen, and the text of a graphics screen whose picture is passed over, whole.
  void beforeTimedWait(Display& display) override {
    if (display.mode == VideoMode::Text80x25 || passOverGraphics_) {
      flush(display);
    } else {
      atWait_ = true;
      present(display);
      atWait_ = false;
    }
  }
  void passOverGraphics() override { passOverGraphics_ = true; }
  // The bell goes in order with the images, never inside one.
  void beep() override { out_.send(bell_); }
  // The terminal has no tones: the bell stands for one, and the machine waits out its length.
  void tone(double /*hz*/, double /*ticks*/) override { out_.send(bell_); }

 private:
  // Drawing a map point by point changes the screen far more often than a terminal can show.
  static constexpr double kFrameSeconds = 1.0 / 15;
  static constexpr double kLongWorkSeconds = 0.5;

  // Frames are timed on the machine's clock, so a virtual run shows the frames it would show in
  // real time; replies and keys are timed on the real one.
  double frameSeconds() { return clock_.secondsSinceMidnight(); }
  void checkSignal() const;

 public:
  void typeAhead(const std::vector<Key>& keys) { input_.typeAhead(keys); }

 private:
  void layOut();
  void takeReply(const std::string& reply);
  void show(Display& display, bool force);
  void presentText(TextScreen& s);
  void presentGraphics(const GraphicsScreen& g, bool force);
  // Only the graphics screen's text, as characters where the half blocks would put them: the
  // picture is passed over.
  void presentGraphicsText(const GraphicsScreen& g);
  void flush(Display& display) { show(display, true); }
  void eraseImage() { image_.erase(probe_.images()); }
  void writeAll(const std::string& s) {
    out_.send(s);
    out_.drain(true);
  }
  // The terminal cleared for a graphics mode, once.
  void startGraphics();

  Clock& clock_;
  OutputQueue out_;
  TerminalColors colors_;
  TerminalProbe probe_;
  TextPresenter text_{colors_};
  ImagePresenter image_{out_};
  HalfBlockPresenter halfBlocks_{colors_};
  bool resized_ = true;
  KeyInput input_{resized_, [this](const std::string& r) { takeReply(r); },
                  // ncurses repaints the resized screen at its next read: an image the terminal
                  // is in the middle of goes first, or the repaint would land inside it.
                  [this] { out_.drain(true); }};
  bool tooSmall_ = false;
  // True while the size notice is up, or a change of size has not been laid out yet.
  bool screenHidden() const {
    return tooSmall_ || resized_ || LINES != laidOutRows_ || COLS != laidOutCols_;
  }
  int laidOutRows_ = 0, laidOutCols_ = 0;

  std::string bell_ = "\a";
  bool graphicsShown_ = false;  // the terminal shows a graphics mode
  bool frameValid_ = false;     // what it shows is the frame of shownGeneration_
  uint64_t shownGeneration_ = 0, shownPaletteGeneration_ = 0;
  VideoMode shownMode_ = VideoMode::Text80x25;
  double lastFrame_ = 0;
  bool atWait_ = false;  // the program waits on the clock
  // A whole image wanted during long work, since when: it waits longer than a frame's time,
  // since a picture drawn without waits is mostly drawn over before anyone sees it.
  double wholeHeldSince_ = -1;
  // Changes the terminal has not been sent yet are held until the program waits, or until
  // they are a frame's time old: a screen built in many steps goes out once, whole.
  double heldSince_ = -1;
  bool passOverGraphics_ = false;  // graphics frames are not sent until the text screen returns
};

TerminalFrontEnd::TerminalFrontEnd(Clock& clock, const HostConfig& host) : clock_(clock) {
  beginSession(valueOrNull(host.term), valueOrNull(host.xtermVersion), valueOrNull(host.colorTerm),
               valueOrNull(host.mlterm));
  out_.setStops(endSignalFlag(), resumedFlag());
  leaveok(stdscr, FALSE);
  colors_ = setUpColors();
  halfBlocks_.start();
  setRestoreText();
  if (const char* b = tigetstr("bel"); b && b != reinterpret_cast<const char*>(-1)) bell_ = b;
  writeAll(kAltSendsEscOn);
  // KIRVO_GRAPHICS=sixel, kitty or blocks decides instead of the terminal's replies (as
  // KIRVO_SIXEL=1 or 0 does).
  probe_.ask(chosenImages(valueOrNull(host.graphics), valueOrNull(host.sixel)),
             takesKittyQuery(valueOrNull(host.tmux), valueOrNull(host.sty), valueOrNull(host.term)),
             out_);
}

TerminalFrontEnd::~TerminalFrontEnd() {
  endSession(out_);
}

void TerminalFrontEnd::takeReply(const std::string& reply) {
  TerminalProbe::News news = probe_.take(reply);
  if (news.resend) frameValid_ = false;
  if (news.imagesFound) {
    // The half blocks shown so far give way to the image.
    frameValid_ = false;
    halfBlocks_.forget();
    if (graphicsShown_) werase(stdscr);
  }
}

void TerminalFrontEnd::checkSignal() const {
  if (int sig = endSignal()) throw TerminalSignal{sig};
}

void TerminalFrontEnd::layOut() {
  laidOutRows_ = LINES;
  laidOutCols_ = COLS;
  tooSmall_ = LINES < TextScreen::kRows || COLS < TextScreen::kCols;
  text_.forget();
  frameValid_ = false;
  halfBlocks_.forget();
  eraseImage();
  werase(stdscr);
  clearok(curscr, TRUE);
  if (tooSmall_)
    text_.showSizeNotice();
  else
    text_.setOrigin((LINES - TextScreen::kRows) / 2, (COLS - TextScreen::kCols) / 2);
}

void TerminalFrontEnd::show(Display& display, bool force) {
  TextScreen& s = display.text;
  if (takeResumed()) {
    // Back after a stop: ncurses has repainted its text, but not the images, and the rest of
    // one cut short must not follow. The screen is laid out again (what images are left go)
    // and the whole picture follows.
    out_.abandon();
    image_.wantWhole();
    resized_ = true;
  }
  out_.drain(false);
  if (resized_ || LINES != laidOutRows_ || COLS != laidOutCols_) {
    resized_ = false;
    layOut();
  }
  if (tooSmall_) {
    s.takeChanges();
    s.takeCursorChange();
    return;
  }
  if (!force) {
    double now = frameSeconds();
    if (heldSince_ < 0) heldSince_ = now;
    if (secondsBetween(heldSince_, now) < kFrameSeconds) return;
  }
  heldSince_ = -1;
  if (display.mode != VideoMode::Text80x25) {
    if (passOverGraphics_)
      presentGraphicsText(display.graphics);
    else
      presentGraphics(display.graphics, force);
    return;
  }
  passOverGraphics_ = false;
  presentText(s);
}

void TerminalFrontEnd::presentText(TextScreen& s) {
  out_.drain(true);
  if (graphicsShown_) {
    // Back from a graphics mode: the whole text screen, nothing of the picture left.
    graphicsShown_ = false;
    text_.forget();
    eraseImage();
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  text_.present(s);
}

void TerminalFrontEnd::startGraphics() {
  if (graphicsShown_) return;
  graphicsShown_ = true;
  frameValid_ = false;
  halfBlocks_.forget();
  werase(stdscr);
  clearok(curscr, TRUE);
  text_.hideCursor();
}

void TerminalFrontEnd::presentGraphics(const GraphicsScreen& g, bool force) {
  startGraphics();
  probe_.await(input_);
  bool changed = !frameValid_ || g.frame().generation() != shownGeneration_ ||
                 g.paletteGeneration() != shownPaletteGeneration_ || g.mode() != shownMode_;
  if (!changed) return;
  double now = frameSeconds();
  if (!force && frameValid_ && secondsBetween(lastFrame_, now) < kFrameSeconds) return;
  // The terminal has not taken the last image yet: this frame is left out, never queued, and
  // the next one shows what changed since the last that went.
  const Images images = probe_.images();
  if (!force && images != Images::None && out_.busy()) return;
  if (!force && !atWait_ && images != Images::None &&
      (!image_.shown() || image_.wantsWhole() || g.mode() != shownMode_ ||
       g.paletteGeneration() != shownPaletteGeneration_)) {
    if (wholeHeldSince_ < 0) wholeHeldSince_ = now;
    if (secondsBetween(wholeHeldSince_, now) < kLongWorkSeconds) return;
  }
  wholeHeldSince_ = -1;
  lastFrame_ = now;
  if (g.mode() != shownMode_ || g.paletteGeneration() != shownPaletteGeneration_) {
    halfBlocks_.forgetCells();
    image_.wantWhole();
  }
  shownGeneration_ = g.frame().generation();
  shownPaletteGeneration_ = g.paletteGeneration();
  shownMode_ = g.mode();
  frameValid_ = true;
  // A terminal that cannot take the image after all gets the half blocks from then on.
  if (images != Images::None && !image_.draw(g, images, probe_.cell(), probe_.sixelLimit()))
    probe_.dropImages();
  if (probe_.images() == Images::None) halfBlocks_.draw(g);
}

void TerminalFrontEnd::presentGraphicsText(const GraphicsScreen& g) {
  const bool fresh = !graphicsShown_;
  startGraphics();
  halfBlocks_.drawTextOnly(g, fresh);
}

std::optional<Key> TerminalFrontEnd::peekKey() {
  checkSignal();
  return input_.peek([this] { return screenHidden(); });
}

void TerminalFrontEnd::popKey() {
  input_.pop(tooSmall_);
}

void TerminalFrontEnd::waitForInput(double seconds) {
  checkSignal();
  input_.wait(seconds, screenHidden());
  checkSignal();
}

void TerminalFrontEnd::discardTypedKeys() {
  input_.discardTyped(probe_.answered() || !probe_.awaiting());
}

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd(Clock& clock, const HostConfig& host,
                                               const std::vector<Key>& typeAhead) {
  auto frontEnd = std::make_unique<TerminalFrontEnd>(clock, host);
  frontEnd->typeAhead(typeAhead);
  return frontEnd;
}

}  // namespace kirvo
