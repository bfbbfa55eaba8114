// The comma-separated field stream of the program's data files: texts between double quotes
// may hold commas, line ends separate fields like commas, blanks before a field are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kirvo {

struct Field {
  std::string text;  // without its quotes
  bool quoted = false;
  int line = 0;  // 1-based line on which the field starts
};

// A field as it stands in the data: its text points into the reader's data.
struct FieldView {
  std::string_view text;  // without its quotes
  bool quoted = false;
  int line = 0;
};

class FieldReader {
 public:
  // The data is not copied: it must outlive the reader.
  explicit FieldReader(std::string_view data) : data_(data) {}

  // The next field, or nullopt at the end of the data. An empty line yields no field.
  std::optional<Field> next();
  // The same without copying its text.
  std::optional<FieldView> nextView();
  // The next field as a number: nullopt at the end of the data or when the field is not a
  // decimal number (the field is consumed either way).
  std::optional<double> nextNumber();
  // The next field's text, or nullopt at the end of the data.
  std::optional<std::string> nextText();

  // Skips the rest of the current line (after a malformed field, say).
  void skipLine();
  // True when no field is left.
  bool atEnd();
  // The line the next field would start on.
  int line() const { return line_; }

 private:
  void skipBlanksAndEmptyLines();
  std::string_view data_;
  size_t pos_ = 0;
  int line_ = 1;
  bool fieldPending_ = false;  // a comma was just read, so a field follows even if empty
};

// True when the text can stand between double quotes of a data file: no double quote and no
// line end.
bool isQuotableText(std::string_view s);

// Builds one line of fields: texts quoted (a double quote or a line end a text holds from
// elsewhere written as ' and a blank, so the line reads back as written), numbers in the data-file
// number form, CR LF at the end.
class FieldWriter {
 public:
  FieldWriter() = default;
  // Adds the fields to the end of `into`, which must outlive the writer.
  explicit FieldWriter(std::string& into) : out_(&into) {}
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  FieldWriter& text(std::string_view s);
  FieldWriter& number(float x);
  FieldWriter& integer(long x);
  // Ends the line with CR LF.
  FieldWriter& endLine();
  const std::string& str() const { return *out_; }

 private:
  void separate();
  std::string own_;
  std::string* out_ = &own_;
  bool lineStart_ = true;
};

}  // namespace kirvo
