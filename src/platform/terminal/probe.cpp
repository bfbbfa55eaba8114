#include "platform/terminal/probe.h"

#include <cstring>

#include "platform/terminal/kittyimage.h"

namespace kirvo {

ImagesChoice chosenImages(const char* graphics, const char* sixel) {
  ImagesChoice c;
  if (graphics && *graphics) {
    c.chosen = true;
    if (std::strcmp(graphics, "sixel") == 0)
      c.images = Images::Sixel;
    else if (std::strcmp(graphics, "kitty") == 0)
      c.images = Images::Kitty;
  } else if (sixel && (std::strcmp(sixel, "0") == 0 || std::strcmp(sixel, "1") == 0)) {
    c.chosen = true;
    if (sixel[0] == '1') c.images = Images::Sixel;
  }
  return c;
}

bool takesKittyQuery(const char* tmux, const char* sty, const char* term) {
  if (tmux || sty) return false;
  for (const char* prefix : {"tmux", "screen", "linux"})
    if (term && std::strncmp(term, prefix, std::strlen(prefix)) == 0) return false;
  return true;
}

std::string probeQueries(const ImagesChoice& choice, bool askKitty, bool cellKnown) {
  if (choice.chosen && choice.images == Images::None) return {};
  std::string ask;
  if (!choice.chosen && askKitty) ask += kittyQuery();
  if (!cellKnown) ask += "\x1b[16t";
  if (choice.images != Images::Kitty) ask += kSixelLimitQuery;
  ask += "\x1b[c";
  return ask;
}

TerminalProbe::News TerminalProbe::take(std::string_view r) {
  News news;
  if (r.empty()) return news;
  if (auto cell = cellSizeReply(r)) {
    cell_ = *cell;
  } else if (auto limit = sixelLimitReply(r)) {
    // An image already shown at another size is sent again at this one.
    if (!(*limit == sixelLimit_)) news.resend = true;
    sixelLimit_ = *limit;
  } else if (!chosen_) {
    // kitty's answer comes before the attributes and wins over sixel.
    Images found = reportsKitty(r) ? Images::Kitty : reportsSixel(r) ? Images::Sixel : images_;
    if (r.back() == 'c') answered_ = true;
    if (found != Images::None && images_ == Images::None) {
      images_ = found;
      news.imagesFound = true;
    }
  } else {
    answered_ = answered_ || r.back() == 'c';
  }
  return news;
}

}  // namespace kirvo
