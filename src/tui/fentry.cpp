#include "tui/fentry.h"

#include <vector>

namespace kirvo {

namespace {

// The cursor is the field attribute with intensity and blink set.
constexpr uint8_t kCursorBits = 136;
constexpr uint8_t kNoCursorBits = 119;

std::string placeholders(int length) {
  return std::string(static_cast<size_t>(length > 0 ? length : 0), kPlaceholder);
}

// Builds the mask and the length from the type; "S" types become their class letter.
void shapeField(FieldEntry& f) {
  if (f.type == "P") {
    f.mask = "(" + placeholders(3) + ") " + placeholders(3) + "-" + placeholders(4);
  } else if (f.type == "D") {
    f.mask = placeholders(2) + "/" + placeholders(2) + "/" + placeholders(2);
  } else if (f.type == "Y") {
    f.mask = placeholders(2) + "/" + placeholders(2) + "/" + placeholders(4);
  } else if (!f.type.empty() && f.type[0] == 'S') {
    f.type = f.type.size() > 1 ? f.type.substr(1, 1) : "L";
  } else {
    f.mask = placeholders(f.length);
  }
  f.length = static_cast<int>(f.mask.size());
}

// The key as it is stored, or 0 when the class does not take it.
uint8_t acceptedChar(const std::string& cls, uint8_t ch) {
  auto isDigit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  char k = cls.empty() ? 'L' : cls[0];
  switch (k) {
    case 'U':
      if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
      return ch >= 32 && ch <= 126 ? ch : 0;
    case 'N':
      if (isDigit(ch)) return ch;
      for (char c : std::string_view("-./+ eE"))
        if (ch == static_cast<uint8_t>(c)) return ch;
      return 0;
    case 'P':
    case 'D':
    case 'Y':
      return isDigit(ch) ? ch : 0;
    default:
      return ch >= 32 && ch <= 126 ? ch : 0;
  }
}

class FieldEditor {
 public:
  FieldEditor(Machine& m, FieldEntry& f)
      : m_(m), f_(f), fieldAttr_(makeAttribute(f.fg, f.bg)), textAttr_(makeAttribute(f.fg2, f.bg)) {
    for (int i = 0; i < f.length; ++i)
      if (f.mask[static_cast<size_t>(i)] == kPlaceholder) places_.push_back(i);
  }

  void draw() {
    for (int i = 0; i < f_.length; ++i) {
      uint8_t shown = static_cast<uint8_t>(f_.mask[static_cast<size_t>(i)]);
      if (f_.hasDefault == 1 && static_cast<size_t>(i) < f_.defaultText.size() &&
          f_.defaultText[static_cast<size_t>(i)] != ' ')
        shown = static_cast<uint8_t>(f_.defaultText[static_cast<size_t>(i)]);
      put(i, shown, shown == static_cast<uint8_t>(kPlaceholder) ? fieldAttr_ : textAttr_);
    }
  }

  // Runs the main loop until an exit key.
  void edit() {
    advance();
    for (;;) {
      Key key = m_.waitKey();
      if (key.isExtended()) {
        if (handleExtended(key.scan)) return;
        continue;
      }
      switch (key.ch) {
        case ascii::Enter:
          collect(fentry::Enter);
          return;
        case ascii::Esc:
          m_.tone(600, 6);
          f_.exitCode = fentry::Esc;
          f_.result.clear();
          return;
        case ascii::Backspace:
          moveLeft();
          break;
        default:
          type(key.ch);
      }
    }
  }

 private:
  int offset(int i) const { return (f_.row - 1) * TextScreen::kCols + f_.column - 1 + i; }
  Cell cell(int i) const {
    int o = offset(i);
    if (o < 0 || o >= TextScreen::kCells) return Cell{' ', 0};
    return m_.text().cells()[static_cast<size_t>(o)];
  }
  void put(int i, uint8_t ch, uint8_t attr) { m_.text().put(offset(i), ch, attr); }
  void setAttr(int i, uint8_t attr) { put(i, cell(i).ch, attr); }
  void highlight() {
    if (pos_ >= 0) setAttr(pos_, fieldAttr_ | kCursorBits);
  }
  void unhighlight() {
    if (pos_ >= 0) setAttr(pos_, fieldAttr_);
  }
  // Index in places_ of the cursor.
  size_t place() const {
    size_t k = 0;
    while (places_[k] != pos_) ++k;
    return k;
  }

  // To the next placeholder, staying on the last one.
  void advance() {
    for (int i : places_)
      if (i > pos_) {
        pos_ = i;
        break;
      }
    highlight();
  }

  void type(uint8_t ch) {
    uint8_t stored = acceptedChar(f_.type, ch);
    if (stored == 0 || pos_ < 0) {
      m_.beep();
      return;
    }
    if (pos_ > 0 && (cell(pos_ - 1).attr & kCursorBits) != 0)
      setAttr(pos_ - 1, cell(pos_ - 1).attr & kNoCursorBits);
    put(pos_, stored, fieldAttr_);
    advance();
  }

  void moveLeft() {
    if (pos_ < 0) return;
    unhighlight();
    size_t k = place();
    if (k == 0)
      m_.beep();
    else
      pos_ = places_[k - 1];
    highlight();
  }

  // Opens an empty place at the cursor; the character on the last place is lost.
  void insert() {
    if (pos_ < 0 || pos_ == f_.length - 1) return;
    for (size_t k = places_.size() - 1; k > place(); --k) {
      put(places_[k], cell(places_[k - 1]).ch, cell(places_[k]).attr);
      setAttr(places_[k - 1], fieldAttr_);
    }
    put(pos_, static_cast<uint8_t>(kPlaceholder), fieldAttr_ | kCursorBits);
  }

  // Closes the place at the cursor; the last place becomes empty.
  void remove() {
    if (pos_ < 0) return;
    for (size_t k = place(); k + 1 < places_.size(); ++k) {
      put(places_[k], cell(places_[k + 1]).ch, cell(places_[k]).attr);
      setAttr(places_[k + 1], fieldAttr_);
    }
    put(places_.back(), static_cast<uint8_t>(kPlaceholder), fieldAttr_);
    highlight();
  }

  // True when the key ends the editing.
  bool handleExtended(uint8_t scanCode) {
    switch (scanCode) {
      case scan::Left:
        moveLeft();
        return false;
      case scan::Right:
        unhighlight();
        advance();
        return false;
      case scan::Ins:
        insert();
        return false;
      case scan::Del:
        remove();
        return false;
      case scan::Up:
        collect(fentry::Up);
        return true;
      case scan::Down:
        collect(fentry::Down);
        return true;
      case scan::End:
        collect(fentry::End);
        return true;
      case scan::PgUp:
        collect(fentry::PgUp);
        return true;
      case scan::PgDn:
        collect(fentry::PgDn);
        return true;
      default:
        return false;
    }
  }

  // The result is what the cells show, empty places as blanks; the cursor goes away.
  void collect(int exitCode) {
    f_.result.clear();
    for (int i = 0; i < f_.length; ++i) {
      Cell c = cell(i);
      f_.result += c.ch == static_cast<uint8_t>(kPlaceholder) ? ' ' : static_cast<char>(c.ch);
      setAttr(i, c.attr & kNoCursorBits);
    }
    f_.exitCode = exitCode;
  }

  Machine& m_;
  FieldEntry& f_;
  uint8_t fieldAttr_;
  uint8_t textAttr_;
  std::vector<int> places_;  // indices of the placeholder positions
  int pos_ = -1;             // the cursor's index; -1 when the mask has no placeholder
};

}  // namespace

void FENTRY(Machine& machine, FieldEntry& field) {
  field.exitCode = 0;
  field.result.clear();
  machine.discardTypedKeys();
  shapeField(field);
  if (field.hasDefault == 0)
    field.defaultText = std::string(static_cast<size_t>(field.length), ' ');
  FieldEditor editor(machine, field);
  editor.draw();
  editor.edit();
}

}  // namespace kirvo
