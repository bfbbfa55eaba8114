// Random bytes as the match file, and as a storm file searched with every criterion: the
// names read back are written again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "match/stormsearch.h"
#include "model/matchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names = parseMatchFile(bytes);
  // Names the program writes are 12 characters of no quote or line end.
  bool plain = true;
  for (const std::string& n : names)
    plain = plain && n.size() == 12 && n.find_first_of("\"\r\n") == std::string::npos;
  if (plain && parseMatchFile(matchFileText(names)) != names) std::abort();

  MatchCriteria c;
  c.matchOptions = {1, 2, 3, 4, 5};
  c.endYear = "99";
  c.seasonStart = "07/16";
  c.seasonEnd = "09/20";
  for (int16_t place = 0; place <= 3; ++place) {
    c.strengthPlace = place;
    Settings s;
    s.timeZone = place % 2 ? "CST" : "GMT";
    (void)pointsMatch(c, s, bytes);
  }
  return 0;
}
