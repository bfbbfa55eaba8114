#include "import/stormnames.h"

#include <cctype>

namespace kirvo {

std::string cleanStormName(std::string_view name) {
  std::string clean;
  for (char c : name) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) clean += u;
    if (clean.size() == 8) break;
  }
  return clean;
}

bool isUnnamed(std::string_view name) {
  std::string clean = cleanStormName(name);
  return clean.empty() || clean == "UNNAMED";
}

std::string importFileName(std::string_view cleanName, int year) {
  int yy = ((year % 100) + 100) % 100;
  std::string file(cleanName);
  file += ".'";
  file += static_cast<char>('0' + yy / 10);
  file += static_cast<char>('0' + yy % 10);
  return file;
}

std::string StormFileNamer::fileNameFor(const std::string& id, std::string_view publishedName,
                                        int year) {
  auto given = given_.find(id);
  std::string_view name = given != given_.end() ? std::string_view(given->second) : publishedName;
  if (!isUnnamed(name)) {
    std::string file = importFileName(cleanStormName(name), year);
    if (used_.insert(file).second) return file;
  }
  std::string file = importFileName(cleanStormName(id), year);
  if (used_.insert(file).second) return file;
  return "";
}

}  // namespace kirvo
