// The navigation of every multi-field form: after each field, its exit code decides which
// field is edited next.
#pragma once

#include <cstdint>

namespace kirvo {

namespace form {
constexpr int16_t PageEnd = 77;  // page up or page down: the form is accepted
constexpr int16_t End = 88;      // End: the form is accepted
constexpr int16_t Abandon = 99;  // Esc: the form is abandoned
}  // namespace form

// The navigation of one form, kept by the form's loop.
struct FormState {
  int16_t formCursor = 1;  // the field being edited, 1..formFieldCount, or an end marker
  int16_t formFieldCount = 0;
  bool formRevisit = false;  // a field check refused the text: edit the same field again
};

// What a field's check makes of the text the field was left with.
enum class FieldCheck { Accept, Revisit };

// Begins a form of `fieldCount` fields at its first field.
void startForm(FormState& form, int16_t fieldCount);

// The step after a field ended with `exitCode` (an fentry:: code) and its check gave `check`:
// Revisit edits the same field again, unless the field was left with Esc, which abandons the
// form.
void nextFormField(FormState& form, int exitCode, FieldCheck check = FieldCheck::Accept);

}  // namespace kirvo
