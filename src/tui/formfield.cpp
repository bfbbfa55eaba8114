#include "tui/formfield.h"

#include "platform/numtext.h"
#include "platform/text.h"
#include "tui/fentry.h"

namespace kirvo {

std::string formNumber(float x, int places) {
  return padded(dataNumberText(x), static_cast<size_t>(places));
}

std::string formNumber(long x, int places) {
  return padded(dataNumberText(x), static_cast<size_t>(places));
}

int editFormField(Machine& machine, int row, int column, int places, const char* type,
                  std::string& text, int bg, const char* mask) {
  FieldEntry f;
  f.row = row;
  f.column = column;
  f.length = places;
  f.type = type;
  f.mask = mask;
  f.hasDefault = 1;
  f.defaultText = text;
  f.defaultText.resize(static_cast<size_t>(places), ' ');
  f.fg = 7;
  f.bg = bg;
  f.fg2 = 7;
  FENTRY(machine, f);
  if (f.exitCode != fentry::Esc) text = f.result;
  return f.exitCode;
}

}  // namespace kirvo
