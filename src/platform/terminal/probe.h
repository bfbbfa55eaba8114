// The probe: what the terminal is asked at the start (whether it shows images, the pixels of a
// cell, the largest sixel image), only what the chosen mode needs, and what its replies say.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/sixelimage.h"

namespace kirvo {
class KeyInput;
class OutputQueue;
}  // namespace kirvo

namespace kirvo {

enum class Images { None, Sixel, Kitty };

// How images are shown, when the user decided it: KIRVO_GRAPHICS=sixel, kitty or blocks (any
// other value is the blocks), else KIRVO_SIXEL=1 or 0. Null or empty for unset.
struct ImagesChoice {
  bool chosen = false;
  Images images = Images::None;
  bool operator==(const ImagesChoice&) const = default;
};
ImagesChoice chosenImages(const char* graphics, const char* sixel);

// tmux and screen take the kitty query's APC string for a window title, and the Linux console
// shows it as text; none of them shows kitty's images. `tmux` and `sty` are TMUX and STY.
bool takesKittyQuery(const char* tmux, const char* sty, const char* term);

// The queries for a mode: none when images are chosen off; kitty's when nothing is chosen and
// the terminal takes it; the cell's pixels when the terminal's size does not give them; the
// largest sixel image unless kitty is chosen; the device attributes last (terminals answer in
// order, and all answer those).
std::string probeQueries(const ImagesChoice& choice, bool askKitty, bool cellKnown);

// What the terminal is asked, and what its replies told so far.
class TerminalProbe {
 public:
  void choose(const ImagesChoice& choice) {
    chosen_ = choice.chosen;
    images_ = choice.images;
  }
  // Sends the queries for `choice` (and kitty's when `askKitty`) through `out`; the replies
  // come in with the keys.
  void ask(const ImagesChoice& choice, bool askKitty, OutputQueue& out);
  // Waits for the replies the pictures need, reading `input`, until they came or their time is
  // up: the text screens go on meanwhile.
  void await(KeyInput& input);
  // Replies to the queries sent may still be on their way.
  bool awaiting() const { return deadline_ >= 0; }
  // What came of a reply: the picture shown must be sent again (its size changed), or images
  // were found and take the half blocks' place.
  struct News {
    bool resend = false;
    bool imagesFound = false;
    bool operator==(const News&) const = default;
  };
  // A late reply still counts: it came the slow way.
  News take(std::string_view reply);

  Images images() const { return images_; }
  // The terminal cannot take images after all: the half blocks from then on.
  void dropImages() { images_ = Images::None; }
  // The terminal told its device attributes, the last of the replies.
  bool answered() const { return answered_; }
  PixelSize cell() const { return cell_; }  // 0 x 0 until told
  PixelSize sixelLimit() const { return sixelLimit_; }

 private:
  Images images_ = Images::None;
  bool chosen_ = false;
  bool answered_ = false;
  PixelSize cell_;
  PixelSize sixelLimit_ = kDefaultSixelLimit;  // no sixel image larger; 0 x 0 for none
  double deadline_ = -1;                       // replies are awaited until then
};

}  // namespace kirvo
