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
  MAKEW(p.screen, {11, 15, 14, 65}, kFramedWindow, 15, p.ct(14));
  p.machine.beep();
  FASTPRTC(p.screen, problem, 12, p.ct(5));
  FASTPRTC(p.screen, kContinuePrompt, 13, p.ct(5));
  p.machine.waitKey();
}

CityEntry& entry(CityTable& cities, int k) {
  return cities[static_cast<size_t>(k - 1)];
}

// A number as the form shows it: the screen form less its sign place, 5 characters. A
// negative value keeps its minus sign.
std::string formNumber(float x) {
  return padded(dataNumberText(x), 5);
}

bool latitudeFits(double v) {
  return v >= 0 && v <= 45;
}

bool longitudeFits(double v) {
  return v == 0 || (v >= 40 && v <= 110);
}

void refuse(Program& p, const char* message) {
  ROW25M(p.screen, message, 15, p.ct(14));
  p.form.formRevisit = true;
  p.machine.beep();
}

void clearMessage(Program& p) {
  ROW25M(p.screen, " ", p.ct(11), p.ct(11));
}

const char* const kLatitudeError = "ERROR! LATITUDE MUST BE BETWEEN 0 & 45";
const char* const kLongitudeError = "ERROR! LONGITUDE MUST BE BETWEEN 40 & 110";

void drawOwnCityForm(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {7, 15, 15, 65}, kFramedWindow, p.ct(14), 7);
  FASTPRT(s, " *** YOUR CITY INFORMATION *** ", 6, 25, p.ct(5));
  FASTPRTR(s, "Your City's Name?", 9, 47, p.ct(6));
  FASTPRTR(s, "Your City's Latitude? (Between 0 & 45)", 11, 57, p.ct(6));
  FASTPRTR(s, "Your City's Longitude? (Between 40 & 110)", 13, 57, p.ct(6));
}

}  // namespace

void editOwnCity(Program& p, CityTable& cities) {
  CityEntry& own = entry(cities, kOwnCity);
  drawOwnCityForm(p);
  std::string name = padded(own.name, 15);
  std::string latitude = formNumber(own.latitude);
  std::string longitude = formNumber(own.longitude);

  FormState& f = p.form;
  startForm(f, 3);
  for (;;) {
    while (f.formCursor >= 1 && f.formCursor <= f.formFieldCount) {
      int exitCode = 0;
      switch (f.formCursor) {
        case 1:
          exitCode = editFormField(p.machine, 9, 49, 15, "L", name, p.ct(14));
          // The city and defaults files hold the name between double quotes.
          if (exitCode != 5 && !isQuotableText(name))
            refuse(p, kNoQuoteMessage);
          else
            clearMessage(p);
          break;
        case 2:
          exitCode = editFormField(p.machine, 11, 59, 5, "N", latitude, p.ct(14));
          if (latitudeFits(textValue(latitude)))
            clearMessage(p);
          else
            refuse(p, kLatitudeError);
          break;
        case 3:
          exitCode = editFormField(p.machine, 13, 59, 5, "N", longitude, p.ct(14));
          if (longitudeFits(textValue(longitude)))
            clearMessage(p);
          else
            refuse(p, kLongitudeError);
          break;
      }
      nextFormField(f, exitCode);
    }
    if (f.formCursor == form::Abandon) return;
    // End or a page key may accept the form past a field never checked.
    if (!latitudeFits(textValue(latitude))) {
      refuse(p, kLatitudeError);
      f.formRevisit = false;
      f.formCursor = 2;
    } else if (!longitudeFits(textValue(longitude))) {
      refuse(p, kLongitudeError);
      f.formRevisit = false;
      f.formCursor = 3;
    } else {
      break;
    }
  }

  own.longitude = static_cast<float>(textValue(longitude));
  own.latitude = static_cast<float>(textValue(latitude));
  own.name = ownCityName(name);
  if (!p.files.rewrite(kCityFileName, cityFileText(cities)))
    cityFileError(p, "File KIRVOCTY.DAT could not be written!");
}

void selectTrackToCity(Program& p) {
  TextScreen& s = p.screen;
  p.helpTopic = topic::TrackToCity;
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

  ROW25M(s, "Use <UP> and <DOWN> Keys to Select City and Press <ENTER>", 15, p.ct(14));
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
