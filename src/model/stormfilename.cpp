#include "model/stormfilename.h"

#include "platform/dosfiles.h"
#include "platform/text.h"

namespace kirvo {

bool sameStormFile(std::string_view a, std::string_view b) {
  return sameIgnoringCase(withoutTrailingBlanks(a), withoutTrailingBlanks(b));
}

bool isPlainStormFileName(std::string_view name) {
  name = withoutTrailingBlanks(name);
  return !name.empty() && name.size() <= 12 && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace kirvo
