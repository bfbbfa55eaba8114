// The storm matching run headless over a directory of storm files, as the map's storm
// selection starts it, with helpers that type the keys of its screens.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "match/stormmatching.h"
#include "support/stormdir.h"

namespace kirvo::test {

// A point line of a storm file: date, time, latitude, longitude, wind, pressure.
inline std::string point(const std::string& date, const std::string& lat, const std::string& lon,
                         int wind = 50, const std::string& time = "12:00") {
  return "\"" + date + "\",\"" + time + "\"," + lat + "," + lon + "," + std::to_string(wind) +
         ",1000";
}

struct MatchRun : StormDir {
  explicit MatchRun(const std::string& current = "ALLEN.'80   ") : StormDir(current) {
    storm("ALLEN.'80", kAllen);
  }
  // Runs the feature as the map's "YES" starts it; the settings it leaves and whether it offers
  // the matches are kept when it returns.
  void run(const std::string& script, Date today = Date{1, 1, 1990}) {
    returned = false;
    sc.runScreen(
        script,
        [this](Program& p) {
          const bool offer = runStormMatching(p);
          returned = true;
          after = p.settings;
          useMatchSelections = offer ? 1 : 0;
        },
        today);
  }
  std::string matchFile() const { return sc.file("MATCH.DAT"); }

  bool returned = false;
  Settings after;
  int useMatchSelections = -1;
};

// "NEW", then the options tagged (1 to 5) and Enter.
inline std::string newSearch(const std::vector<int>& options) {
  std::string keys = "\"N\"";
  for (int k = 1; k <= 5; ++k) {
    for (int o : options)
      if (o == k) keys += " \"T\"";
    if (k < 5) keys += " DOWN";
  }
  return keys + " ENTER";
}

// Types the text over a field of `places` and deletes what is left of the old text.
inline std::string typed(const std::string& text, int places) {
  std::string keys = "\"" + text + "\"";
  for (int i = static_cast<int>(text.size()); i < places; ++i) keys += " DEL";
  return keys;
}

// Item k of a list that starts on item 1: k - 1 downs and Enter.
inline std::string item(int k) {
  std::string keys;
  for (int i = 1; i < k; ++i) keys += "DOWN ";
  return keys + "ENTER";
}

// The match file's text for these names (12 characters each).
inline std::string matchLines(const std::vector<std::string>& names) {
  std::string text;
  for (std::string n : names) {
    n.resize(12, ' ');
    text += "\"" + n + "\"\r\n";
  }
  return text;
}

}  // namespace kirvo::test
