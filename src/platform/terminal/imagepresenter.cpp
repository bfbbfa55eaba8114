#include "platform/terminal/imagepresenter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/terminal/kittyimage.h"
#include "platform/terminal/sixelimage.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

ImagePlace placeImage(int cols, int lines, PixelSize cell, PixelSize limit) {
  ImagePlace p;
  p.size = fourByThree({cols * cell.width, (lines - 1) * cell.height}, limit);
  int rows = (p.size.height + cell.height - 1) / cell.height;
  p.row = std::max(0, (lines - 1 - rows) / 2) + 1;
  p.col = (cols * cell.width - p.size.width) / 2 / cell.width + 1;
  return p;
}

PixelSize imageLimit(Images images, PixelSize sixelLimit) {
  PixelSize limit{1280, 960};
  if (images == Images::Sixel && sixelLimit.width > 0 && sixelLimit.height > 0)
    limit = {std::min(limit.width, sixelLimit.width), std::min(limit.height, sixelLimit.height)};
  return limit;
}

uint32_t KittyPatches::add(const PixelRect& r, std::string& text) {
  for (auto it = patches_.begin(); it != patches_.end();) {
    const PixelRect& o = it->first;
    if (o.x >= r.x && o.y >= r.y && o.x + o.width <= r.x + r.width &&
        o.y + o.height <= r.y + r.height) {
      text += kittyDelete(it->second);
      it = patches_.erase(it);
    } else {
      ++it;
    }
  }
  const uint32_t id = nextId_++;
  patches_.emplace_back(r, id);
  return id;
}

std::string KittyPatches::clear(bool restart) {
  std::string text;
  for (const auto& p : patches_) text += kittyDelete(p.second);
  patches_.clear();
  if (restart) nextId_ = 2;
  return text;
}

bool ImagePresenter::draw(const GraphicsScreen& g, Images images, PixelSize replyCell,
                          PixelSize sixelLimit) {
  PixelSize cell{8, 16};
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0 &&
      ws.ws_col > 0 && ws.ws_row > 0)
    cell = {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
  else if (replyCell.width > 0)
    cell = replyCell;
  if (cell.width <= 0 || cell.height <= 0) return false;
  const ImagePlace place = placeImage(COLS, LINES, cell, imageLimit(images, sixelLimit));
  const int row = place.row, col = place.col;
  IndexedImage image = scaleFrame(g.frame(), place.size);
  if (image.pixels.empty()) return false;
  const Palette16& palette = g.palette();
  auto at = [](int r, int c) {
    return "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
  };

  // A new mode, palette or size, or most of the picture changed: the whole picture.
  bool whole = !imageShown_ ||
               !(shownImage_.width == image.width && shownImage_.height == image.height) ||
               !(imageCell_ == cell) || imageRow_ != row || imageCol_ != col || wholeImage_ ||
               kittyPatches_.size() >= KittyPatches::kMax;
  std::vector<PixelRect> rects;
  if (!whole) {
    rects = changedRects(shownImage_, image, cell);
    long long area = 0;
    for (const PixelRect& r : rects) area += static_cast<long long>(r.width) * r.height;
    whole = 2 * area > static_cast<long long>(image.width) * image.height;
  }
  // The cursor is saved around each image, so ncurses finds it where it left it.
  std::string text;
  if (whole) {
    // ncurses' output first, then the image past it.
    out_.drain(true);
    wnoutrefresh(stdscr);
    doupdate();
    std::string data;
    if (images == Images::Kitty) {
      text += kittyPatches_.clear(true);
      data = kittyImage(image, palette, 1);
    } else {
      data = encodeSixel(image, palette);
    }
    if (data.empty()) return false;
    text += "\0337" + at(row, col) + data + "\0338";
  } else {
    for (const PixelRect& r : rects) {
      const int cellRow = row + r.y / cell.height, cellCol = col + r.x / cell.width;
      IndexedImage part = crop(image, r);
      std::string data;
      if (images == Images::Kitty)
        data = kittyImage(part, palette, kittyPatches_.add(r, text));
      else
        data = encodeSixel(part, palette);
      if (data.empty()) return false;
      text += "\0337" + at(cellRow, cellCol) + data + "\0338";
    }
  }
  wholeImage_ = false;
  out_.send(text);
  shownImage_ = std::move(image);
  imageCell_ = cell;
  imageRow_ = row;
  imageCol_ = col;
  imageShown_ = true;
  return true;
}

// ncurses may repaint a screen with blanks rather than clear it, and not every terminal takes
// blanks for the end of an image; erasing the display (cursor kept) does. kitty's images are
// deleted by id.
void ImagePresenter::erase(Images images) {
  if (!imageShown_) return;
  imageShown_ = false;
  std::string text;
  if (images == Images::Kitty) {
    text += kittyDelete(1);
    text += kittyPatches_.clear(false);
  }
  out_.send(text + "\0337\x1b[2J\0338");
  out_.drain(true);
}

}  // namespace kirvo
