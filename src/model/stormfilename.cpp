#include "model/stormfilename.h"

#include "platform/dosfiles.h"
#include "platform/text.h"

namespace kirvo {

bool sameStormFile(std::string_view a, std::string_view b) {
  return sameIgnoringCase(withoutTrailingBlanks(a), withoutTrailingBlanks(b));
}

}  // namespace kirvo
