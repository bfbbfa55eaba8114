#include "platform/terminal/probe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/terminal/keyinput.h"
#include "platform/terminal/kittyimage.h"
#include "platform/terminal/outputqueue.h"

namespace kirvo {

namespace {

constexpr double kReplySeconds = 0.5;

double secondsNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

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

void TerminalProbe::ask(const ImagesChoice& choice, bool askKitty, OutputQueue& out) {
  choose(choice);
  winsize ws{};
  const bool cellKnown =
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0;
  std::string queries = probeQueries(choice, askKitty, cellKnown);
  if (queries.empty()) return;
  out.send(queries);
  out.drain(true);
  deadline_ = secondsNow() + kReplySeconds;
}

void TerminalProbe::await(KeyInput& input) {
  while (!answered_ && deadline_ >= 0) {
    double left = deadline_ - secondsNow();
    if (left <= 0) break;
    if (!input.readOne(static_cast<int>(std::ceil(left * 1000.0)))) break;
  }
  deadline_ = -1;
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
