// Deck lines in the published ATCF best-track layout, written for the tests.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace kirvo::test {

// One point of a deck, written as the layout has it, once per wind radius.
struct DeckPoint {
  const char* time;  // YYYYMMDDHH
  const char* lat;   // tenths and hemisphere: "142N"
  const char* lon;
  int wind, pressure;
  const char* name = "NADIRA";
  const char* minutes = "";
  const char* storm = "AL, 12";
};

inline std::string deckLines(const DeckPoint& p, std::initializer_list<int> radii = {34}) {
  std::string lines;
  for (int radius : radii) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s, %s, %3s, BEST,   0, %5s, %5s, %3d, %4d, TS, %3d, NEQ,   40,   30,   20,"
                  "   30, 1010,  180,  15,  85,   0,   L,   0,    , 290,  15, %10s, D,\n",
                  p.storm, p.time, p.minutes, p.lat, p.lon, p.wind, p.pressure, radius, p.name);
    lines += line;
  }
  return lines;
}

// The points as a deck gives them: each on a line of the 34 kt and one of the 50 kt radius.
inline std::string deck(const std::vector<DeckPoint>& points) {
  std::string text;
  for (const DeckPoint& p : points) text += deckLines(p, {34, 50});
  return text;
}

}  // namespace kirvo::test
