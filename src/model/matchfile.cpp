#include "model/matchfile.h"

#include "model/stormfilename.h"
#include "platform/fieldstream.h"

namespace kirvo {

namespace {

std::string padded(std::string name) {
  if (name.size() < 12) name.resize(12, ' ');
  return name;
}

}  // namespace

std::string matchFileText(const std::vector<std::string>& names) {
  FieldWriter w;
  for (const std::string& name : names) w.text(padded(name)).endLine();
  return w.str();
}

std::vector<std::string> parseMatchFile(std::string_view data) {
  std::vector<std::string> names;
  FieldReader fields(data);
  while (auto name = fields.nextText())
    if (isPlainStormFileName(*name)) names.push_back(padded(std::move(*name)));
  return names;
}

}  // namespace kirvo
