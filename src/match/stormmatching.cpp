#include "match/stormmatching.h"

#include <array>
#include <string>
#include <vector>

#include "app/framedlist.h"
#include "app/stormmessages.h"
#include "cities/cityselect.h"
#include "map/projection.h"
#include "match/matchscreens.h"
#include "model/stormfile.h"
#include "platform/numtext.h"
#include "storm/stormfilemenu.h"
#include "tui/fastprt.h"
#include "tui/fentry.h"
#include "tui/form.h"
#include "tui/formfield.h"
#include "tui/makew.h"
#include "tui/row25m.h"
#include "tui/taglistx.h"
#include "tui/winstore.h"

namespace kirvo {

namespace {

// The slot of the window store that keeps this feature's screen while a dialog is shown.
constexpr int kMatchSlot = 2;
const char* const kArrow = "\xCD\xCD\x10";  // two double lines and a right-pointing triangle

void helpFooter(Program& p, const char* done, int doneColumn) {
  FASTPRT(p.screen, " <F1> HELP ", 25, 4, p.ct(role::Emphasis));
  FASTPRT(p.screen, done, 25, doneColumn, p.ct(role::Emphasis));
}

void saveScreen(Program& p) {
  WINSTORE(p.screen, p.windowStore, winstore::kSave, kWholeScreen, kMatchSlot);
}

void restoreScreen(Program& p) {
  WINSTORE(p.screen, p.windowStore, winstore::kRestore, kWholeScreen, kMatchSlot);
}

// True for "CURRENT": the previous result stays.
bool keepsCurrentSelections(Program& p) {
  p.clearScreen();
  PopList list = matchPopList(p, "Use Current VESPO Selections or New Selections?", 1,
                              {kFirstQuestion.begin(), kFirstQuestion.end()}, 2, 2);
  list.alignment = 1;
  list.hotKeyMode = 1;
  list.hotKeys = "CN";
  list.hotKeyFg = p.ct(role::ListColour);
  return POPLISTX(p.machine, list) == 1;
}

// Printed at the cursor, over the screen just drawn.
void showDateError(Program& p) {
  p.screen.print("DATE ERROR");
}

void chooseOptions(Program& p, MatchCriteria& c, bool dateError) {
  TextScreen& s = p.screen;
  p.machine.events().arm(Event::F1);
  p.clearScreen();
  MAKEW(s, {2, 17, 6, 67}, {FrameStyle::DoubleTopBottom, false, true}, p.ct(role::Window), 7);
  FASTPRTC(s, " *** STORM MATCH SELECTIONS MENU *** ", 1, p.ct(role::Heading));
  FASTPRTC(s, " Select Search options from the following list.", 3, p.ct(role::Prompt));
  FASTPRTC(s, " Use arrow keys to move highlight, <T> to TAG,", 4, p.ct(role::Prompt));
  FASTPRTC(s, " <U> to UNTAG, <CNTL> <U> to untag all", 5, p.ct(role::Prompt));
  FASTPRTC(s, "Press <RETURN> when finished.", 6, p.ct(role::Prompt));
  helpFooter(p, " <ENTER> DONE ", 63);
  if (dateError) showDateError(p);
  for (;;) {
    TagList list =
        framedTagList("SEARCH OPTIONS", 5, 1, {kSearchOptions.begin(), kSearchOptions.end()},
                      {c.matchOptions.begin(), c.matchOptions.end()}, "11:28", listColours(p));
    list.maxTags = 5;
    for (int16_t tag : c.matchOptions) list.tagCount += tag != 0;
    TAGLISTX(p.machine, list);
    bool any = false;
    for (size_t k = 0; k < c.matchOptions.size(); ++k) {
      c.matchOptions[k] = list.tags[k];
      any = any || list.tags[k] != 0;
    }
    if (any) return;
    p.machine.beep();
    FASTPRTC(s, " You Must Tag at Least One Option! ", 22, p.ct(role::Heading));
  }
}

// The current storm (field 1) or the track-to city (field 2) chosen over the saved screen.
// Returns false when there were no storm files to choose from.
bool changeCurrent(Program& p, MatchCriteria& c, int field) {
  const int row = p.screen.cursorRow(), col = p.screen.cursorCol();
  // The dialogs have help pages of their own.
  saveScreen(p);
  bool found = true, dateError = false;
  if (field == 1) {
    found = changeStormSelection(p);
    if (found) dateError = !readCurrentStormDefaults(p, c);
  } else {
    selectTrackToCity(p);
  }
  restoreScreen(p);
  p.screen.locate(row, col);
  if (!found) return false;
  if (dateError) {
    showDateError(p);
    p.screen.locate(row, col);
  }
  const std::string& shown = field == 1 ? p.settings.stormSlots[0] : p.settings.trackToCity.name;
  FASTPRT(p.screen, shown + std::string(10, ' '), field == 1 ? 6 : 10, 43, p.ct(role::Emphasis));
  return true;
}

void changeCurrentScreen(Program& p, MatchCriteria& c) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {4, 10, 14, 70}, {FrameStyle::Double, true, true}, p.ct(role::Window),
        p.ct(role::ScreenText));
  FASTPRTC(s, " *** CHANGE CURRENT SELECTIONS MENU *** ", 3, p.ct(role::Heading));
  FASTPRTR(s, std::string("Current Storm ") + kArrow, 6, 41, p.ct(role::Prompt));
  FASTPRTR(s, " Change Current Storm? (Y/N)", 8, 55, p.ct(role::Prompt));
  FASTPRTR(s, std::string("Current Track-to City ") + kArrow, 10, 41, p.ct(role::Prompt));
  FASTPRTR(s, " Change Current Track-to City? (Y/N)", 12, 55, p.ct(role::Prompt));
  FASTPRT(s, p.settings.stormSlots[0], 6, 43, p.ct(role::Emphasis));
  FASTPRT(s, p.settings.trackToCity.name, 10, 43, p.ct(role::Emphasis));
  FASTPRT(s, "N", 8, 58, p.ct(role::Heading));
  FASTPRT(s, "N", 12, 58, p.ct(role::Heading));
  helpFooter(p, " <END> DONE ", 65);

  FormState f;
  startForm(f, 2);
  std::array<std::string, 2> answers{"N", "N"};
  while (f.formCursor >= 1 && f.formCursor <= 2) {
    const int field = f.formCursor;
    std::string& answer = answers[static_cast<size_t>(field - 1)];
    int exitCode =
        editFormField(p.machine, field == 1 ? 8 : 12, 58, 1, "U", answer, p.ct(role::Window));
    // Yes opens the dialog, then the same question again.
    if (answer == "Y" && changeCurrent(p, c, field)) {
      --f.formCursor;
      answer = "N";
    }
    nextFormField(f, exitCode);
  }
}

// The parameter form's texts, one for each field.
struct MatchTexts {
  std::string startYear, endYear;
  std::string stormLatitude, stormLongitude, stormRadius;
  std::string seasonStart, seasonEnd;
  std::string cityLatitude, cityLongitude, cityRadius;
};

FieldCheck checkSeasonDay(Program& p, const std::string& text);
FieldCheck checkNumber(Program& p, const std::string& text);

// The parameter form's fields in form order: prompt (right-aligned at promptEnd), the search
// option the field belongs to, row, column, places, type, mask, member and check. One table
// draws the form and edits it.
struct MatchParameterField {
  const char* prompt;
  int promptEnd;
  int option;
  int row, column, places;
  const char* type;
  const char* mask;
  std::string MatchTexts::*text;
  FieldCheck (*check)(Program&, const std::string&);
};
constexpr const char* kSeasonMask = "\xF9\xF9/\xF9\xF9";
namespace o = matchoption;
constexpr std::array<MatchParameterField, 10> kMatchParameterFields = {{
    {"Starting year?", 40, o::Years, 5, 43, 2, "N", "", &MatchTexts::startYear, checkNumber},
    {"Ending Year?", 60, o::Years, 5, 63, 2, "N", "", &MatchTexts::endYear, checkNumber},
    {"Storm's Current Latitude?", 40, o::StormLocation, 9, 43, 5, "N", "",
     &MatchTexts::stormLatitude, checkNumber},
    {"Longitude?", 60, o::StormLocation, 9, 63, 5, "N", "", &MatchTexts::stormLongitude,
     checkNumber},
    {"Search Radius from Location, Miles?", 60, o::StormLocation, 11, 63, 5, "N", "",
     &MatchTexts::stormRadius, checkNumber},
    {"Starts?", 40, o::Season, 15, 43, 5, "SN", kSeasonMask, &MatchTexts::seasonStart,
     checkSeasonDay},
    {"Ends?", 60, o::Season, 15, 63, 5, "SN", kSeasonMask, &MatchTexts::seasonEnd, checkSeasonDay},
    {" Track-to City's Latitude?", 40, o::CityLocation, 19, 43, 5, "N", "",
     &MatchTexts::cityLatitude, checkNumber},
    {"Longitude?", 60, o::CityLocation, 19, 63, 5, "N", "", &MatchTexts::cityLongitude,
     checkNumber},
    {"Search Radius from Track-to City, Miles?", 60, o::CityLocation, 21, 63, 5, "N", "",
     &MatchTexts::cityRadius, checkNumber},
}};
// The season's label, before its name, on the row of its fields.
constexpr const char* kSeasonLabel = "season \xCD\xCD\x10";

// A field's text cut to its places; the empty places shown as placeholders, the fixed
// characters of its mask kept.
std::string fieldText(std::string_view start, const MatchParameterField& f) {
  std::string text(start.substr(0, static_cast<size_t>(f.places)));
  text.resize(static_cast<size_t>(f.places), kPlaceholder);
  std::string_view mask = f.mask;
  for (size_t i = 0; i < text.size() && i < mask.size(); ++i)
    if (mask[i] != kPlaceholder && (text[i] == kPlaceholder || text[i] == ' ')) text[i] = mask[i];
  return text;
}

// The text the field holds, as the editor gives it back: empty places as blanks.
std::string takenBack(std::string text) {
  for (char& ch : text)
    if (ch == kPlaceholder) ch = ' ';
  return text;
}

float valueOf(const std::string& text) {
  return static_cast<float>(textValue(text));
}

bool seasonDayValid(const std::string& text) {
  double month = textValue(text);
  double day = textValue(text.size() > 3 ? std::string_view(text).substr(3, 2) : "");
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A number the files could not hold (beyond single precision, say 1E99) is refused.
FieldCheck checkNumber(Program& p, const std::string& text) {
  if (numberFieldFits(takenBack(text))) return FieldCheck::Accept;
  ROW25M(p.screen, kNumberTooLargeMessage, 15, p.ct(role::Window));
  p.machine.beep();
  return FieldCheck::Revisit;
}

FieldCheck checkSeasonDay(Program& p, const std::string& text) {
  if (seasonDayValid(text)) {
    ROW25M(p.screen, " ", p.ct(role::ScreenBackground), p.ct(role::ScreenBackground));
    return FieldCheck::Accept;
  }
  ROW25M(p.screen, "ERROR! INVALID DATE", 15, p.ct(role::Window));
  p.machine.beep();
  return FieldCheck::Revisit;
}

void drawParameterForm(Program& p, const MatchCriteria& c) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {2, 10, 22, 70}, {FrameStyle::Double, true, true}, p.ct(role::Window),
        p.ct(role::ScreenText));
  FASTPRTC(s, " STORM MATCH SELECTION PARAMETERS ", 1, p.ct(role::Heading));
  FASTPRTC(s, "  YEAR OF OCCURRENCE SELECTION PARAMETERS  ", 3, p.ct(role::BrightText));
  FASTPRTC(s, "    STORM LOCATION SELECTION PATAMETERS    ", 7, p.ct(role::BrightText));
  FASTPRTC(s, "        SEASON SELECTION PARAMETERS        ", 13, p.ct(role::BrightText));
  FASTPRTC(s, "    TRACK-TO CITY SELECTION PARAMETERS     ", 17, p.ct(role::BrightText));
  for (const MatchParameterField& f : kMatchParameterFields)
    FASTPRTR(s, f.prompt, f.row, f.promptEnd, p.ct(role::Prompt));
  FASTPRTR(s, kSeasonLabel, 15, 25, p.ct(role::Prompt));
  FASTPRT(s, c.seasonName, 15, 27, p.ct(role::Emphasis));
  for (const MatchParameterField& f : kMatchParameterFields)
    FASTPRT(s, std::string(static_cast<size_t>(f.places), ' '), f.row, f.column,
            p.ct(role::Blanking));
  FASTPRT(s, " <F1> HELP ", 25, 4, p.ct(role::Emphasis));
  FASTPRT(s, " <PgUp> RESELECT ", 25, 32, p.ct(role::Emphasis));
  FASTPRT(s, " <END> DONE ", 25, 65, p.ct(role::Emphasis));
}

// The form of the years, the squares and the season. False when it was left with page up or
// page down, to choose the options again.
bool parameterForm(Program& p, MatchCriteria& c) {
  drawParameterForm(p, c);
  TrackToCity& city = p.settings.trackToCity;
  MatchTexts t{
      c.startYear,
      c.endYear,
      formNumber(c.stormLatitude, 5),
      formNumber(c.stormLongitude, 5),
      formNumber(radiusMiles(c.stormRadius), 5),
      c.seasonStart,
      c.seasonEnd,
      formNumber(city.latitude, 5),
      formNumber(city.longitude, 5),
      formNumber(radiusMiles(c.cityRadius), 5),
  };
  for (const MatchParameterField& f : kMatchParameterFields) t.*f.text = fieldText(t.*f.text, f);

  FormState form;
  startForm(form, 10);
  // A field of an option not used is passed over in the direction of the last field edited.
  int exitCode = 0;
  while (form.formCursor >= 1 && form.formCursor <= form.formFieldCount) {
    const int k = form.formCursor;
    const MatchParameterField& f = kMatchParameterFields[static_cast<size_t>(k - 1)];
    FieldCheck check = FieldCheck::Accept;
    if (c.uses(f.option)) {
      std::string& text = t.*f.text;
      exitCode = editFormField(p.machine, f.row, f.column, f.places, f.type, text,
                               p.ct(role::Window), f.mask);
      check = f.check(p, text);
    }
    nextFormField(form, exitCode, check);
  }

  for (const MatchParameterField& f : kMatchParameterFields)
    t.*f.text = takenBack(std::move(t.*f.text));
  // Esc may leave a refused number in its field: the value before it stays.
  auto value = [](const std::string& text, float before) {
    return numberFieldFits(text) ? valueOf(text) : before;
  };
  c.startYear = t.startYear;
  c.endYear = t.endYear;
  c.stormLatitude = value(t.stormLatitude, c.stormLatitude);
  c.stormLongitude = value(t.stormLongitude, c.stormLongitude);
  if (numberFieldFits(t.stormRadius)) c.stormRadius = radiusDegrees(valueOf(t.stormRadius));
  c.seasonStart = t.seasonStart;
  c.seasonEnd = t.seasonEnd;
  const float latitude = value(t.cityLatitude, city.latitude);
  const float longitude = value(t.cityLongitude, city.longitude);
  // The city's place on the map follows its coordinates.
  if (latitude != city.latitude || longitude != city.longitude) {
    MapPoint at = projectToMap(latitude, longitude);
    city.mapX = at.x;
    city.mapY = at.y;
  }
  city.latitude = latitude;
  city.longitude = longitude;
  if (numberFieldFits(t.cityRadius)) c.cityRadius = radiusDegrees(valueOf(t.cityRadius));
  return form.formCursor != form::PageEnd;
}

void strengthScreen(Program& p, MatchSession& session) {
  MatchCriteria& c = session.criteria;
  p.clearScreen();
  FASTPRTC(p.screen, " STORM STRENGTH SELECTION PARAMETERS ", 1, p.ct(role::Heading));
  helpFooter(p, " <ENTER> DONE ", 65);

  auto ask = [&](const char* heading, std::vector<std::string> items, const char* position,
                 int choice) {
    const int rows = static_cast<int>(items.size());
    PopList list = matchPopList(p, heading, rows, std::move(items), 1, choice);
    list.alignment = 1;
    list.hotKeyFg = p.ct(role::Window);
    list.position = position;
    list.frameStyle = 1;
    return POPLISTX(p.machine, list);
  };
  std::vector<std::string> strengths;
  for (const Strength& strength : kStrengths) strengths.emplace_back(strength.name);
  session.strengthChoice =
      ask(" MINIMUM STORM STRENGTH ", std::move(strengths), "4:28", session.strengthChoice);
  c.minWind = minWindOf(session.strengthChoice);
  c.strengthPlace = static_cast<int16_t>(ask("LOCATIONS OF SEARCH",
                                             {kStrengthPlaces.begin(), kStrengthPlaces.end()},
                                             "17:28", c.strengthPlace));
}

// The options, the change-current screen, the parameter form and the strength dialogs.
void chooseCriteria(Program& p, MatchSession& session, bool dateError) {
  MatchCriteria& c = session.criteria;
  for (;;) {
    chooseOptions(p, c, dateError);
    dateError = false;
    namespace o = matchoption;
    const bool places = c.uses(o::StormLocation) || c.uses(o::Season) || c.uses(o::CityLocation);
    if (places) changeCurrentScreen(p, c);
    if (places || c.uses(o::Years)) {
      if (!parameterForm(p, c)) continue;
    }
    break;
  }
  if (c.uses(matchoption::Strength)) strengthScreen(p, session);
}

std::string lastTwo(int year) {
  std::string digits = std::to_string(year);
  return digits.size() >= 2 ? digits.substr(digits.size() - 2)
                            : std::string(2 - digits.size(), '0') + digits;
}

}  // namespace

PopList matchPopList(const Program& p, std::string title, int rows, std::vector<std::string> items,
                     int maxColumns, int choice) {
  return framedPopList(p, std::move(title), rows, std::move(items), maxColumns, "0", choice);
}

bool readCurrentStormDefaults(Program& p, MatchCriteria& c) {
  auto records = openCurrentStorm(p.files, p.settings);
  if (!records) return true;
  std::optional<StormPoint> latest;
  while (auto point = records->next()) latest = std::move(point);
  if (!latest) return true;
  c.stormLatitude = latest->latitude;
  c.stormLongitude = latest->longitude;
  if (const Season* season = seasonOf(latest->date)) {
    c.seasonName = season->name;
    c.seasonStart = season->start;
    c.seasonEnd = season->end;
    return true;
  }
  p.machine.beep();
  return false;
}

bool runStormMatching(Program& p) {
  const HelpTopicScope help(p.helpTopic, topic::Matching);
  // Keeping the previous result offers the match file as it stands.
  bool offer = true;
  if (!keepsCurrentSelections(p)) {
    for (size_t slot = 1; slot < p.settings.stormSlots.size(); ++slot)
      p.settings.stormSlots[slot].clear();
    MatchSession session;
    MatchCriteria& c = session.criteria;
    c.startYear = "00";
    // Years are read as 19yy: after 1999 the last two digits of today's year would leave
    // most of the century out, so the search then reaches to '99.
    const int year = p.machine.clock().today().year;
    c.endYear = year <= 1999 ? lastTwo(year) : "99";
    c.stormRadius = kStartRadius;
    c.cityRadius = kStartRadius;
    StormFileList list;
    for (;;) {
      p.clearScreen();
      FASTPRTC(p.screen, " Searching Files, Please Wait... ", 12, p.ct(role::WaitNotice));
      p.machine.checkPoint();
      if (listStormFiles(p.files, p.settings, list) == 0) {
        showNoStormFiles(p);
        offer = false;
        break;
      }
      const bool dateError = !readCurrentStormDefaults(p, c);
      chooseCriteria(p, session, dateError);
      p.machine.events().disarm(Event::F1);
      const SearchOutcome outcome = searchStormFiles(p, session, list);
      if (outcome != SearchOutcome::ChangeParameters) {
        offer = outcome == SearchOutcome::Offer;
        break;
      }
    }
  }
  p.screen.setColor(7, 0);
  p.screen.clear();
  return offer;
}

}  // namespace kirvo
