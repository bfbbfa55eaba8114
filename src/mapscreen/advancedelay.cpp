#include "mapscreen/advancedelay.h"

#include "platform/numtext.h"

namespace kirvo {

std::optional<float> advanceDelay(std::string_view text) {
  const double v = textValue(text);
  // Written so that a value that is not a number is refused too.
  if (!(v >= 0 && v <= kLongestAdvanceDelay)) return std::nullopt;
  return static_cast<float>(v);
}

}  // namespace kirvo
