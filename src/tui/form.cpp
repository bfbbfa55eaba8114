#include "tui/form.h"

#include "tui/fentry.h"

namespace kirvo {

void startForm(FormState& f, int16_t fieldCount) {
  f.formCursor = 1;
  f.formFieldCount = fieldCount;
  f.formRevisit = false;
}

void nextFormField(FormState& f, int exitCode, FieldCheck check) {
  if (check == FieldCheck::Revisit) f.formRevisit = true;
  if (exitCode == fentry::Esc) {
    f.formCursor = form::Abandon;
    f.formRevisit = false;
  } else if (f.formRevisit) {
    f.formRevisit = false;
  } else if (exitCode == fentry::PgUp || exitCode == fentry::PgDn) {
    f.formCursor = form::PageEnd;
  } else if (exitCode == fentry::End) {
    f.formCursor = form::End;
  } else if (exitCode == fentry::Up) {
    f.formCursor = f.formCursor <= 1 ? f.formFieldCount : static_cast<int16_t>(f.formCursor - 1);
  } else if (exitCode == fentry::Down) {
    f.formCursor = f.formCursor >= f.formFieldCount ? 1 : static_cast<int16_t>(f.formCursor + 1);
  } else {
    ++f.formCursor;
  }
}

}  // namespace kirvo
