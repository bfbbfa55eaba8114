// The field editor: one fixed-width field edited in place on the screen, shaped by a mask of
// placeholders and fixed characters, with a character class deciding which keys are taken.
#pragma once

#include <string>

#include "platform/machine.h"

namespace kirvo {

// The empty place of a mask (the small centred dot).
inline constexpr char kPlaceholder = '\xF9';

// How the editing ended.
namespace fentry {
constexpr int Up = 1;
constexpr int Down = 2;
constexpr int Enter = 3;
constexpr int End = 4;
constexpr int Esc = 5;
constexpr int PgUp = 6;
constexpr int PgDn = 7;
}  // namespace fentry

// The editor's arguments, set by the caller before every call; the results come back in it.
struct FieldEntry {
  int row = 1;     // screen row of the field, 1-25
  int column = 1;  // screen column of the first cell, 1-80
  // Field length; set by the editor for the types "P", "D", "Y" and "S".
  int length = 0;
  // "U", "L", "N", "P", "D", "Y", "S" or "S" + class; an "S" type comes back as its class.
  std::string type;
  // The caller's mask for "S" types; built by the editor for every other type.
  std::string mask;
  int hasDefault = 0;  // 1: show defaultText; 0: start empty
  // The text shown, padded by the caller to the field length; blanks when hasDefault is 0.
  std::string defaultText;
  int fg = 7;          // empty places and typed text, 0-31
  int bg = 0;          // the whole field, 0-7
  int fg2 = 7;         // default text and fixed mask characters, 0-31
  std::string result;  // out: the field's text, placeholders as blanks; empty after Esc
  int exitCode = 0;    // out: one of fentry::Up ... fentry::PgDn
};

// Edits the field until Enter, End, Esc, cursor up or down, or page up or down. Keys typed
// before the call are discarded. The text is read back from the screen cells, so the field
// must stay on screen and unobstructed for the whole call.
void FENTRY(Machine& machine, FieldEntry& field);

}  // namespace kirvo
