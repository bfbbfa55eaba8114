#include "import/importcommand.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <optional>
#include <sstream>

#include "import/adeck.h"
#include "import/bdeck.h"
#include "import/fields.h"
#include "import/historyimport.h"
#include "import/importoptions.h"
#include "import/stormnames.h"
#include "platform/commandline.h"
#include "platform/compressedfile.h"
#include "platform/text.h"

namespace kirvo {

const char* const kImportUsage =
    "usage: kirvo-import [options] FILE DIR\n"
    "Reads FILE, a best-track history in NOAA's HURDAT2 layout or the ATCF best-track deck of\n"
    "one storm (a b-deck such as bal092024.dat; told apart by the content), and writes one\n"
    "KIRVO storm file per storm into DIR (made when missing): GMT dates and times, latitude\n"
    "north, longitude west, wind in knots, pressure in millibars, CR LF line ends.\n"
    "\n"
    "options:\n"
    "  --from YEAR        only seasons from YEAR on (the year of the storm's id)\n"
    "  --to YEAR          only seasons up to YEAR\n"
    "  --year YEAR        only the season YEAR (--from YEAR --to YEAR)\n"
    "  --basin XX         only the basin XX, the first two letters of the id (AL, EP, CP);\n"
    "                     may be repeated or given as a list (--basin AL,EP); default all\n"
    "  --storm ID         only the storm ID (AL011900); may be repeated\n"
    "  --name ID=NAME     name the storm ID in its file name (--name AL011900=GALV1900)\n"
    "  --named            leave out storms without a name (UNNAMED and not given --name)\n"
    "  --force            overwrite storm files that exist already (default: keep them,\n"
    "                     report and skip the storm; a file that is empty or whose last\n"
    "                     line has no line end is reported as damaged)\n"
    "  --update           append to an existing storm file the points later than its last\n"
    "                     one (the file's lines are kept; earlier points that differ from the\n"
    "                     file's are reported, not replaced; a damaged file is not added to)\n"
    "  --verbose          list every file written\n"
    "  --aid NAME         a-deck: keep also the forecast of the technique NAME (a model such\n"
    "                     as HWRF) of the same advisory; may be repeated\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "Points kept: those within the map's reach (0 to 45 N, 40 to 115 W), and the point before\n"
    "and the point after each of them, so tracks enter and leave the map. A storm with no point\n"
    "within reach is skipped. Positions south or east are written as negative latitude or\n"
    "longitude. Missing winds (-99) and pressures (-999) are written as 0.\n"
    "\n"
    "File names: NAME.'YY, the storm's name and the last two digits of its season (GALV1900.'00).\n"
    "The name is upper case, keeps only the letters A-Z and the digits (\"TWENTY-TWO\" gives\n"
    "TWENTYTW) and is cut to 8 characters. An unnamed storm is named by its id (AL011900.'00);\n"
    "so is a storm whose NAME.'YY an earlier storm of the same run already took. KIRVO reads\n"
    "two-digit years as 19yy.\n"
    "\n"
    "A deck gives the BEST lines at TAU 0, each time once (the lines of the other wind radii\n"
    "repeat it), with the minutes of field 4 (a special advisory at 1730). Its storm is named\n"
    "by the last name the deck gives (TWELVE, then HELENE: HELENE.'24), by its id when it has\n"
    "none (INVEST: AL922024.'24). A deck of another basin than AL is read with a warning.\n"
    "\n"
    "A storm file holds at most 400 points: of a longer storm the first 400 are imported, and\n"
    "that is said. Every new file is written to a temporary file renamed into place, so a file\n"
    "is there whole or not at all.\n"
    "\n"
    "A malformed line is reported with its line number and skipped. Exit status: 0 when all\n"
    "went well, 1 when lines, storms or files were skipped or problems reported, or when\n"
    "nothing was imported (an empty FILE, every point off the map), 2 for a usage error or a\n"
    "FILE that cannot be read (damaged compressed data: the storms before it are imported).\n"
    "\n"
    "An a-deck (aal092024.dat, the forecasts of each advisory; told apart by the content) gives\n"
    "the storm's forecast: the OFCL lines of its latest advisory (a special advisory off the\n"
    "hour has twelve digits, 202409261730), written beside the storm file, whose name is taken\n"
    "as for the b-deck: HELENE.'24 gets HELENE.F24. The storm file must be there; a forecast\n"
    "file is replaced only by the same or a newer advisory. A deck with no OFCL line or a\n"
    "malformed line is reported with its line number and nothing is written (exit status 1).\n";

namespace {

std::optional<int> yearArgument(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.size() != 4) return std::nullopt;
  return v;
}

int usageError(std::ostream& err, const std::string& what) {
  err << "kirvo-import: " << what << "\nTry 'kirvo-import --help'.\n";
  return 2;
}

void printSummary(std::ostream& out, const ImportSummary& s, bool update) {
  out << "kirvo-import: " << s.stormsRead << " storms read, " << s.selected << " selected, "
      << s.written << " files written";
  if (update) {
    out << ", " << s.updated << " updated (" << s.appended << " points added), " << s.upToDate
        << " up to date";
  }
  out << "\n";
  int skipped = s.outsideMap + s.existing + s.damaged + s.failed;
  out << "skipped: " << skipped << " storms (" << s.outsideMap << " with no point over the map, "
      << s.existing << " with an existing file, ";
  if (s.damaged) out << s.damaged << " with a damaged file, ";
  out << s.failed << " not written), " << s.skippedLines << " malformed lines";
  if (s.warnings) out << "; " << s.warnings << " other problems reported";
  out << "\n";
}

// Reads the options and the two operands into `o`; the exit status when the command ends here
// (--help, --version, a usage error).
std::optional<int> readOptions(const std::vector<std::string>& args, ImportOptions& o,
                               std::ostream& out, std::ostream& err) {
  const CommandLine command = readCommandLine(args, {{"help", 'h'},
                                                     {"version"},
                                                     {"from", 0, true},
                                                     {"to", 0, true},
                                                     {"year", 0, true},
                                                     {"basin", 0, true},
                                                     {"storm", 0, true},
                                                     {"name", 0, true},
                                                     {"named"},
                                                     {"force"},
                                                     {"update"},
                                                     {"verbose", 'v'},
                                                     {"aid", 0, true}});
  for (const CommandOption& opt : command.options) {
    if (opt.name == "help") {
      out << kImportUsage;
      return 0;
    }
    if (opt.name == "version") {
      out << "kirvo-import " KIRVO_VERSION "\n";
      return 0;
    }
  }
  if (!command.error.empty()) return usageError(err, command.error);
  for (const CommandOption& opt : command.options) {
    const std::string arg = "--" + opt.name;
    const std::string& v = opt.value;
    if (opt.name == "from" || opt.name == "to" || opt.name == "year") {
      std::optional<int> year = yearArgument(v);
      if (!year) return usageError(err, arg + " needs a four-digit year");
      if (opt.name != "to") o.fromYear = year;
      if (opt.name != "from") o.toYear = year;
    } else if (opt.name == "basin") {
      std::stringstream list(upper(v));
      std::string basin;
      while (std::getline(list, basin, ',')) {
        if (basin.size() != 2 || !std::isalpha(static_cast<unsigned char>(basin[0])) ||
            !std::isalpha(static_cast<unsigned char>(basin[1]))) {
          return usageError(err, "basin \"" + basin + "\" is not two letters");
        }
        o.basins.insert(basin);
      }
      if (v.empty()) return usageError(err, "--basin needs a basin (AL)");
    } else if (opt.name == "storm") {
      if (v.empty()) return usageError(err, "--storm needs a storm id (AL011900)");
      o.storms.insert(upper(v));
    } else if (opt.name == "name") {
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        return usageError(err, "--name needs ID=NAME (AL011900=GALV1900)");
      }
      std::string name = v.substr(eq + 1);
      if (isUnnamed(name)) {
        return usageError(err, "--name " + v + ": the name has no letter or digit to keep");
      }
      o.names[upper(v.substr(0, eq))] = name;
    } else if (opt.name == "named") {
      o.namedOnly = true;
    } else if (opt.name == "force") {
      o.force = true;
    } else if (opt.name == "update") {
      o.update = true;
    } else if (opt.name == "verbose") {
      o.verbose = true;
    } else if (opt.name == "aid") {
      if (v.empty()) return usageError(err, "--aid needs a technique (HWRF)");
      o.aids.push_back(v);
    }
  }
  const std::vector<std::string>& positional = command.operands;
  if (positional.size() != 2) return usageError(err, "needs a best-track FILE and a DIR");
  if (o.force && o.update) {
    return usageError(err, "--force replaces files whole, --update appends to them: give one");
  }
  if (o.fromYear && o.toYear && *o.fromYear > *o.toYear) {
    return usageError(err, "--from " + std::to_string(*o.fromYear) + " comes after --to " +
                               std::to_string(*o.toYear));
  }
  o.input = positional[0];
  o.outputDir = positional[1];
  return std::nullopt;
}

// Reads the input, tells its layout from its first lines and imports it.
int importInput(const ImportOptions& o, std::ostream& out, std::ostream& err) {
  // The input may be gzip-compressed, as the history shipped in data/ is. It is read line by
  // line, each storm written once its lines are read, so no input can fill the memory.
  std::error_code exists;
  if (!std::filesystem::exists(o.input, exists)) {
    err << "kirvo-import: cannot open " << o.input << "\n";
    return 2;
  }
  CompressedLines input(o.input);
  // The first lines tell the layout; they are read before anything is made, so an input that
  // cannot be read (a directory, damaged compressed data) leaves nothing behind.
  std::vector<InputLine> first;
  int number = 0;
  bool cut = false;
  while (input.opened() && first.size() < 5) {
    std::optional<std::string_view> line = input.next(cut);
    if (!line) break;
    ++number;
    std::string_view trimmed = bestfields::trim(*line);
    if (!trimmed.empty()) first.push_back({number, std::string(trimmed)});
  }
  if (!input.opened() || input.failed()) {
    err << "kirvo-import: cannot read " << o.input << "\n";
    return 2;
  }
  std::string start;
  for (const InputLine& l : first) start += l.text + "\n";
  if (looksLikeADeck(start)) {
    // A forecast deck is small and is taken whole: a fault anywhere writes nothing.
    std::string all;
    int at = 0;
    for (const InputLine& l : first) {
      // Blank lines kept as such, so the lines keep their numbers.
      all.append(static_cast<size_t>(l.number - at - 1), '\n');
      all += l.text + "\n";
      at = l.number;
    }
    all.append(static_cast<size_t>(number - at), '\n');
    while (std::optional<std::string_view> line = input.next(cut)) {
      all.append(*line);
      all += '\n';
    }
    if (input.failed()) {
      err << "kirvo-import: cannot read " << o.input << "\n";
      return 2;
    }
    return importADeck(o, all, out, err);
  }
  if (!o.aids.empty()) return usageError(err, "--aid is for an a-deck; " + o.input + " is none");
  std::error_code ec;
  std::filesystem::create_directories(o.outputDir, ec);
  if (!std::filesystem::is_directory(o.outputDir)) {
    err << "kirvo-import: cannot make the directory " << o.outputDir << " ("
        << (ec ? ec.message() : std::string("a file of that name is in its place")) << ")\n";
    return 2;
  }

  ImportSummary summary = importHistory(o, looksLikeBDeck(start), first, input, number, out, err);
  if (input.failed()) {
    err << "kirvo-import: " << o.input << " cannot be read past line " << number
        << " (damaged compressed data); the storms before it were imported\n";
    printSummary(out, summary, o.update);
    return 2;
  }
  printSummary(out, summary, o.update);
  if (summary.stormsRead == 0) {
    err << "kirvo-import: " << o.input << " holds no storm; nothing imported\n";
    return 1;
  }
  if (summary.selected > 0 && summary.outsideMap == summary.selected) {
    err << "kirvo-import: no point of " << (summary.selected == 1 ? "the storm" : "the storms")
        << " lies within the map's reach (0 to 45 N, 40 to 115 W); nothing imported\n";
    return 1;
  }
  return summary.clean() ? 0 : 1;
}

}  // namespace

int importMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ImportOptions o;
  if (std::optional<int> status = readOptions(args, o, out, err)) return *status;
  return importInput(o, out, err);
}

}  // namespace kirvo
