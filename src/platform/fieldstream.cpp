#include "platform/fieldstream.h"

#include "platform/numtext.h"

namespace kirvo {

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}
}  // namespace

void FieldReader::skipBlanksAndEmptyLines() {
  while (pos_ < data_.size()) {
    char c = data_[pos_];
    if (isBlank(c)) {
      ++pos_;
    } else if (isLineEnd(c) && !fieldPending_) {
      if (c == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
      ++line_;
    } else {
      break;
    }
  }
}

bool FieldReader::atEnd() {
  skipBlanksAndEmptyLines();
  return pos_ >= data_.size() && !fieldPending_;
}

std::optional<Field> FieldReader::next() {
  auto v = nextView();
  if (!v) return std::nullopt;
  return Field{std::string(v->text), v->quoted, v->line};
}

std::optional<FieldView> FieldReader::nextView() {
  if (atEnd()) return std::nullopt;
  FieldView f;
  f.line = line_;
  fieldPending_ = false;
  if (pos_ < data_.size() && data_[pos_] == '"') {
    f.quoted = true;
    // A quoted text ends at its closing quote or, when that is missing, at the line end.
    size_t end = pos_ + 1;
    while (end < data_.size() && data_[end] != '"' && !isLineEnd(data_[end])) ++end;
    f.text = data_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end < data_.size() && data_[end] == '"' ? end + 1 : end;
    // Anything between the closing quote and the separator is dropped.
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
    size_t end = pos_;
    while (end > start && isBlank(data_[end - 1])) --end;
    f.text = data_.substr(start, end - start);
  }
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',') {
      ++pos_;
      fieldPending_ = true;
    } else {  // a line end
      if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
      ++line_;
    }
  }
  return f;
}

std::optional<double> FieldReader::nextNumber() {
  auto f = nextView();
  if (!f) return std::nullopt;
  return numberTextValue(f->text);
}

std::optional<std::string> FieldReader::nextText() {
  auto f = nextView();
  if (!f) return std::nullopt;
  return std::string(f->text);
}

void FieldReader::skipLine() {
  fieldPending_ = false;
  while (pos_ < data_.size() && !isLineEnd(data_[pos_])) ++pos_;
  if (pos_ < data_.size()) {
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }
}

void FieldWriter::separate() {
  if (!lineStart_) *out_ += ',';
  lineStart_ = false;
}

bool isQuotableText(std::string_view s) {
  return s.find_first_of("\"\r\n") == std::string_view::npos;
}

FieldWriter& FieldWriter::text(std::string_view s) {
  separate();
  *out_ += '"';
  const size_t from = out_->size();
  out_->append(s);
  for (size_t i = out_->find_first_of("\"\r\n", from); i != std::string::npos;
       i = out_->find_first_of("\"\r\n", i + 1))
    (*out_)[i] = (*out_)[i] == '"' ? '\'' : ' ';
  *out_ += '"';
  return *this;
}

FieldWriter& FieldWriter::number(float x) {
  separate();
  appendDataNumberText(*out_, x);
  return *this;
}

FieldWriter& FieldWriter::integer(long x) {
  separate();
  appendDataNumberText(*out_, x);
  return *this;
}

FieldWriter& FieldWriter::endLine() {
  *out_ += "\r\n";
  lineStart_ = true;
  return *this;
}

}  // namespace kirvo
