#include "cities/cityselect.h"

#include "app/framedlist.h"
#include "app/savesettings.h"
#include "map/projection.h"
#include "platform/fieldstream.h"
#include "platform/numtext.h"
#include "platform/text.h"
#include "tui/fastprt.h"
#include "tui/fentry.h"
#include "tui/form.h"
#include "tui/formfield.h"
#include "tui/makew.h"
#include "tui/poplistx.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

// The city file's own error window; the track-to city stays as it was.
void cityFileError(Program& p, std::string_view problem) {
  MAKEW(p.screen, {11, 15, 14, 65}, kFramedWindow, 15, p.ct(role::Window));
  p.machine.beep();
  FASTPRTC(p.screen, problem, 12, p.ct(role::Heading));
  FASTPRTC(p.screen, kContinuePrompt, 13, p.ct(role::Heading));
  p.machine.waitKey();
}

CityEntry& entry(CityTable& cities, int k) {
  return cities[static_cast<size_t>(k - 1)];
}

bool latitudeFits(double v) {
  return v >= 0 && v <= 45;
}

bool longitudeFits(double v) {
  return v == 0 || (v >= 40 && v <= 110);
}

FieldCheck refuse(Program& p, const char* message) {
  ROW25M(p.screen, message, 15, p.ct(role::Window));
  p.machine.beep();
  return FieldCheck::Revisit;
}

FieldCheck accept(Program& p) {
  ROW25M(p.screen, " ", p.ct(role::ScreenBackground), p.ct(role::ScreenBackground));
  return FieldCheck::Accept;
}

const char* const kLatitudeError = "ERROR! LATITUDE MUST BE BETWEEN 0 & 45";
const char* const kLongitudeError = "ERROR! LONGITUDE MUST BE BETWEEN 40 & 110";

// The own city's fields as the form edits them.
struct OwnCityTexts {
  std::string name, latitude, longitude;
};

// The three fields in form order: prompt (right-aligned at promptEnd), row, column, places,
// type, member and check (which sees the exit code: Esc keeps the old text). One table draws
// the form and edits it.
struct OwnCityField {
  const char* prompt;
  int row, promptEnd, column, places;
  const char* type;
  std::string OwnCityTexts::*text;
  FieldCheck (*check)(Program&, const std::string&, int exitCode);
};

const OwnCityField kOwnCityFields[] = {
    {"Your City's Name?", 9, 47, 49, 15, "L", &OwnCityTexts::name,
     [](Program& p, const std::string& t, int exitCode) {
       // The city and defaults files hold the name between double quotes.
       if (exitCode != fentry::Esc && !isQuotableText(t)) return refuse(p, kNoQuoteMessage);
       return accept(p);
     }},
    {"Your City's Latitude? (Between 0 & 45)", 11, 57, 59, 5, "N", &OwnCityTexts::latitude,
     [](Program& p, const std::string& t, int) {
       return latitudeFits(textValue(t)) ? accept(p) : refuse(p, kLatitudeError);
     }},
    {"Your City's Longitude? (Between 40 & 110)", 13, 57, 59, 5, "N", &OwnCityTexts::longitude,
     [](Program& p, const std::string& t, int) {
       return longitudeFits(textValue(t)) ? accept(p) : refuse(p, kLongitudeError);
     }},
};

void drawOwnCityForm(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {7, 15, 15, 65}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRT(s, " *** YOUR CITY INFORMATION *** ", 6, 25, p.ct(role::Heading));
  for (const OwnCityField& f : kOwnCityFields)
    FASTPRTR(s, f.prompt, f.row, f.promptEnd, p.ct(role::Prompt));
}

}  // namespace

void editOwnCity(Program& p, CityTable& cities) {
  CityEntry& own = entry(cities, kOwnCity);
  drawOwnCityForm(p);
  OwnCityTexts t{padded(own.name, 15), formNumber(own.latitude, 5), formNumber(own.longitude, 5)};

  FormState f;
  startForm(f, 3);
  for (;;) {
    while (f.formCursor >= 1 && f.formCursor <= f.formFieldCount) {
      const OwnCityField& field = kOwnCityFields[f.formCursor - 1];
      std::string& text = t.*field.text;
      const int exitCode = editFormField(p.machine, field.row, field.column, field.places,
                                         field.type, text, p.ct(role::Window));
      nextFormField(f, exitCode, field.check(p, text, exitCode));
    }
    if (f.formCursor == form::Abandon) return;
    // End or a page key may accept the form past a field never checked.
    if (!latitudeFits(textValue(t.latitude))) {
      refuse(p, kLatitudeError);
      f.formCursor = 2;
    } else if (!longitudeFits(textValue(t.longitude))) {
      refuse(p, kLongitudeError);
      f.formCursor = 3;
    } else {
      break;
    }
  }

  own.longitude = static_cast<float>(textValue(t.longitude));
  own.latitude = static_cast<float>(textValue(t.latitude));
  own.name = ownCityName(t.name);
  if (!p.files.rewrite(kCityFileName, cityFileText(cities)))
    cityFileError(p, "File KIRVOCTY.DAT could not be written!");
}

void selectTrackToCity(Program& p) {
  TextScreen& s = p.screen;
  const HelpTopicScope help(p.helpTopic, topic::TrackToCity);
  p.clearScreen();

  // The file is looked for afresh at every call.
  auto data = p.files.read(kCityFileName);
  if (!data) {
    cityFileError(p, "File KIRVOCTY.DAT not found!");
    return;
  }
  CityFileRead file = parseCityFile(*data);
  if (!file.problem.empty()) {
    cityFileError(p, file.problem);
    return;
  }
  CityTable& cities = file.cities;
  int preselected = cityNamed(cities, p.settings.trackToCity.name);

  ROW25M(s, "Use <UP> and <DOWN> Keys to Select City and Press <ENTER>", 15, p.ct(role::Window));
  std::vector<std::string> names;
  for (const CityEntry& city : cities) names.push_back(city.name);
  names.back() = "Your City's Data";
  PopList list = framedPopList(p, "TRACK-TO CITIES", 10, std::move(names), 2, "0", preselected);
  list.alignment = 1;
  list.hotKeyFg = p.ct(role::ListColour);
  int choice = POPLISTX(p.machine, list);
  if (choice < 1 || choice > kCityCount) return;

  if (choice == kOwnCity) editOwnCity(p, cities);
  const CityEntry& chosen = entry(cities, choice);
  TrackToCity& city = p.settings.trackToCity;
  city.name = std::string(withoutTrailingBlanks(chosen.name));
  MapPoint at = projectToMap(chosen.latitude, chosen.longitude);
  city.mapX = at.x;
  city.mapY = at.y;
  city.latitude = chosen.latitude;
  city.longitude = chosen.longitude;
  saveProgramSettings(p);
}

}  // namespace kirvo
