// The navigation of a form: the field after each exit key, and a check that asks for the same
// field again.
#include "tui/form.h"

#include <gtest/gtest.h>

#include "tui/fentry.h"

namespace kirvo {
namespace {

TEST(FormNavigation, EachExitKeyPicksTheNextField) {
  struct Case {
    int cursor, exitCode;
    FieldCheck check;
    int next;
  };
  const Case cases[] = {
      {1, fentry::Enter, FieldCheck::Accept, 2},
      {3, fentry::Enter, FieldCheck::Accept, 4},  // past the last field: the form is done
      {2, fentry::Down, FieldCheck::Accept, 3},
      {3, fentry::Down, FieldCheck::Accept, 1},  // round to the first
      {2, fentry::Up, FieldCheck::Accept, 1},
      {1, fentry::Up, FieldCheck::Accept, 3},  // round to the last
      {2, fentry::End, FieldCheck::Accept, form::End},
      {2, fentry::PgUp, FieldCheck::Accept, form::PageEnd},
      {2, fentry::PgDn, FieldCheck::Accept, form::PageEnd},
      {2, fentry::Esc, FieldCheck::Accept, form::Abandon},
      // A refused text keeps the field, whatever key left it, except Esc.
      {2, fentry::Enter, FieldCheck::Revisit, 2},
      {2, fentry::Down, FieldCheck::Revisit, 2},
      {2, fentry::End, FieldCheck::Revisit, 2},
      {2, fentry::PgDn, FieldCheck::Revisit, 2},
      {2, fentry::Esc, FieldCheck::Revisit, form::Abandon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.cursor << " exit " << c.exitCode);
    FormState f;
    startForm(f, 3);
    f.formCursor = static_cast<int16_t>(c.cursor);
    nextFormField(f, c.exitCode, c.check);
    EXPECT_EQ(f.formCursor, c.next);
    EXPECT_FALSE(f.formRevisit);  // used up, never left for the next step
  }
}

}  // namespace
}  // namespace kirvo
