#include "export/besttrackinput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "import/bdeck.h"
#include "import/besttrack.h"
#include "import/fields.h"
#include "import/importer.h"
#include "import/mapreach.h"
#include "import/stormnames.h"
#include "platform/compressedfile.h"
#include "platform/printable.h"

namespace kirvo {

namespace fs = std::filesystem;

bool isBestTrackInput(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  return fs::path(path).filename().string().find(".'") == std::string::npos;
}

bool readBestTrackInput(const std::string& path, const BestTrackChoice& choice,
                        const std::function<void(const std::string&, BestTrackSource&&)>& storm,
                        const std::function<void(const std::string&)>& problem, std::string& error,
                        bool& cutShort) {
  cutShort = false;
  const std::string shown = printableText(path);
  CompressedLines input(path);
  if (!input.opened()) {
    error = shown + ": cannot be opened: " + std::strerror(errno);
    return false;
  }
  ImportOptions selection;
  selection.fromYear = choice.fromYear;
  selection.toYear = choice.toYear;
  selection.basins = choice.basins;
  selection.storms = choice.storms;
  StormFileNamer namer;
  auto take = [&](BestTrackStorm&& s) {
    if (!selected(s, selection)) return;
    const bool inReach = !keepMapReach(s.points).empty();
    // The name the importer gives it; a storm it leaves out (no point over the map) is named
    // by its id, so that the others keep the names their files have.
    const std::string file =
        inReach ? namer.fileNameFor(s.id, s.name, s.year) : importFileName(s.id, s.year);
    BestTrackSource source;
    source.id = s.id;
    source.name = s.name;
    source.year = s.year;
    const std::vector<BestTrackPoint> points =
        choice.mapReachOnly ? keepMapReach(s.points) : std::move(s.points);
    source.points.reserve(points.size());
    for (const BestTrackPoint& p : points) {
      BestTrackPointSource e;
      e.year = p.year;
      e.month = p.month;
      e.day = p.day;
      e.hour = p.hour;
      e.minute = p.minute;
      e.latitude = p.latitude;
      e.longitudeWest = p.longitude;
      e.wind = p.wind;
      e.pressure = p.pressure;
      for (char c : p.status)
        if (c) e.status += c;
      source.points.push_back(std::move(e));
    }
    storm(file.empty() ? s.id : file, std::move(source));
  };
  auto report = [&](const BestTrackProblem& p) {
    problem(shown + ":" + std::to_string(p.line) + ": " + printableText(p.message));
  };

  // The first lines tell the layout.
  struct Line {
    int number;
    std::string text;
  };
  std::vector<Line> first;
  int number = 0;
  bool cut = false;
  while (first.size() < 5) {
    std::optional<std::string_view> line = input.next(cut);
    if (!line) break;
    ++number;
    std::string_view trimmed = bestfields::trim(*line);
    if (!trimmed.empty()) first.push_back({number, std::string(trimmed)});
  }
  if (input.failed()) {
    error = shown + ": cannot be read (damaged compressed data?)";
    return false;
  }
  std::string start;
  for (const Line& l : first) start += l.text + "\n";
  auto feed = [&](auto&& line) {
    for (const Line& l : first) line(l.number, std::string_view(l.text));
    while (std::optional<std::string_view> next = input.next(cut)) {
      ++number;
      std::string_view trimmed = bestfields::trim(*next);
      if (!trimmed.empty()) line(number, trimmed);
    }
  };
  if (looksLikeBDeck(start)) {
    BDeckParser parser;
    feed([&](int n, std::string_view l) { parser.line(n, l); });
    if (!input.failed()) {
      BestTrack track = parser.finish();
      for (const BestTrackProblem& p : track.problems) report(p);
      for (BestTrackStorm& s : track.storms) take(std::move(s));
    }
  } else {
    BestTrackParser parser([&](BestTrackStorm&& s) { take(std::move(s)); },
                           [&](BestTrackProblem&& p) { report(p); });
    feed([&](int n, std::string_view l) { parser.line(n, l); });
    if (!input.failed()) parser.finish();
  }
  if (input.failed()) {
    cutShort = true;
    problem(shown + ": cannot be read past line " + std::to_string(number) +
            " (damaged compressed data); the storms before it are exported");
  }
  return true;
}

}  // namespace kirvo
