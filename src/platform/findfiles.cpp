#include "platform/findfiles.h"

namespace kirvo {

void FINDFILES(const DosFiles& files, std::string_view pattern, std::vector<std::string>& names,
               int& count) {
  bool countOnly = (count & kFindCountOnly) != 0;
  if (pattern.size() > 63) {
    count = -1;
    return;
  }
  auto found = files.find(pattern);
  if (!found) {
    count = -1;
    return;
  }
  if (!countOnly) {
    if (names.size() < found->size()) names.resize(found->size(), std::string(12, ' '));
    for (size_t i = 0; i < found->size(); ++i) {
      std::string& slot = names[i];
      const std::string& n = (*found)[i];
      if (slot.size() < n.size()) slot.resize(n.size(), ' ');
      slot.replace(0, n.size(), n);
    }
  }
  count = static_cast<int>(found->size());
}

}  // namespace kirvo
