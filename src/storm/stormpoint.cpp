#include "storm/stormpoint.h"

#include "platform/fieldstream.h"

namespace kirvo {

std::string stormFileLine(const StormPoint& p) {
  FieldWriter w;
  w.text(p.date).text(p.time).number(p.latitude).number(p.longitude).integer(p.wind);
  w.number(p.pressure).endLine();
  return w.str();
}

}  // namespace kirvo
