#include "mapscreen/stormselect.h"

#include "app/framedlist.h"
#include "app/stormmessages.h"
#include "mapscreen/advancedelay.h"
#include "mapscreen/mapnotice.h"
#include "mapscreen/mapscreen.h"
#include "match/stormmatching.h"
#include "model/matchfile.h"
#include "model/stormfile.h"
#include "platform/numtext.h"
#include "platform/text.h"
#include "tui/fastprt.h"
#include "tui/form.h"
#include "tui/formfield.h"
#include "tui/makew.h"
#include "tui/poplistx.h"
#include "tui/row25m.h"
#include "tui/taglistx.h"

namespace kirvo {

namespace {

// Asks whether to offer the storms of the match file; nullopt when the user gives up.
std::optional<bool> askMatchSelections(Program& p) {
  PopList list = framedPopList(p, "Use Storm VESPO Selections?", 1,
                               {kYesNoAnswers[0], kYesNoAnswers[1]}, 2, "0", 2);
  list.alignment = 2;
  list.hotKeyMode = 1;
  list.hotKeys = "YN";
  list.hotKeyFg = p.ct(role::ListColour);
  switch (POPLISTX(p.machine, list)) {
    case 1:
      return runStormMatching(p);
    case 2:
      return false;
    default:
      return std::nullopt;
  }
}

void drawSelectionScreen(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {2, 15, 6, 65}, {FrameStyle::DoubleTopBottom, false, true}, p.ct(role::Window), 7);
  FASTPRTC(s, " *** STORM TRACKING MAP *** ", 1, p.ct(role::Heading));
  FASTPRTC(s, " Select Storms from the following list.", 3, p.ct(role::Prompt));
  FASTPRTC(s, " Use arrow keys to move highlight, <T> to TAG,", 4, p.ct(role::Prompt));
  FASTPRTC(s, " <U> to UNTAG, <CNTL> <U> to untag all", 5, p.ct(role::Prompt));
  FASTPRTC(s, "Press <RETURN> when finished.", 6, p.ct(role::Prompt));
  FASTPRTC(s, " Please Wait... ", 20, p.ct(role::WaitNotice));
}

// The candidates of the tag list: the match file's storms while `useMatches` holds, else every
// storm file. False when there are none.
bool readCandidates(Program& p, bool& useMatches, StormFileList& list) {
  if (useMatches) {
    if (auto names = readMatchFile(p.files)) {
      list = StormFileList{};
      list.names.insert(list.names.end(), names->begin(), names->end());
      list.numbers.assign(names->size() + 1, 0);
      list.count = static_cast<int>(names->size());
      return list.count > 0;
    }
    showMapNotice(p, "MATCH.DAT not Found!", "You Must First Run VESPO.EXE !");
    useMatches = false;
  }
  return listStormFiles(p.files, p.settings, list) > 0;
}

// Lets the user tag the storms; returns the number tagged.
int tagStorms(Program& p, StormFileList& c, int tagCount) {
  TagList list = framedTagList("STORMS", 10, 10, {c.names.begin() + 1, c.names.end()},
                               {c.numbers.begin() + 1, c.numbers.end()}, "2", listColours(p));
  list.n = c.count;
  list.tagCount = tagCount;
  list.numbered = 1;
  TAGLISTX(p.machine, list);
  for (size_t k = 0; k < list.tags.size(); ++k) c.numbers[k + 1] = list.tags[k];
  return list.tagCount;
}

void fillSlots(Program& p, const StormFileList& c, int n) {
  for (int s = 1; s <= 4; ++s) {
    std::string& slot = p.settings.stormSlots[static_cast<size_t>(s - 1)];
    if (n < s) {
      slot.clear();
      continue;
    }
    for (int k = 1; k <= c.count; ++k)
      if (c.numbers[static_cast<size_t>(k)] == s) slot = c.names[static_cast<size_t>(k)];
  }
}

struct PlottingField {
  int row;
  const char* prompt;
  int places;
  const char* type;
  std::string Settings::*field;
  const char* empty;  // shown when the setting is empty
};

const PlottingField kPlottingFields[7] = {
    {5, "Draw Latitude and Longitude Lines? (Y/N)", 1, "U", &Settings::drawLatLonLines, "Y"},
    {7, "Auto Advance The Storm? (Y/N)", 1, "U", &Settings::autoAdvance, "Y"},
    {9, "Auto Advance Time Delay (Sec)", 4, "N", &Settings::autoAdvanceDelay, ""},
    {11, "Pause between Storm Tracks? (Y/N)", 1, "U", &Settings::pauseBetweenTracks, "N"},
    {13, "Display method: Standard, Intensity, Compare? (S/I/C)", 1, "U", &Settings::displayMethod,
     "S"},
    {15, "Annotate Storm Track? (Y/N/D)", 1, "U", &Settings::annotateTrack, "N"},
    {17, "Plot a 12 hour Projected Location? (Y/N)", 1, "U", &Settings::plot12HourProjection, "N"},
};
constexpr int kDelayField = 3;
constexpr int kFieldColumn = 64;

// The seven plotting parameters; false when they are abandoned with Esc.
bool askPlottingParameters(Program& p, MapVisit& visit) {
  TextScreen& s = p.screen;
  Settings& set = p.settings;
  p.clearScreen();
  MAKEW(s, {3, 8, 18, 70}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, " *** STORM PLOTTING PARAMETERS *** ", 2, p.ct(role::Heading));
  std::array<std::string, 7> texts;
  for (size_t i = 0; i < 7; ++i) {
    const PlottingField& f = kPlottingFields[i];
    const std::string& value = set.*f.field;
    texts[i] = f.places == 1 ? (value.empty() ? f.empty : value.substr(0, 1)) : value;
    FASTPRTR(s, f.prompt, f.row, 62, p.ct(role::Prompt));
    // Every value in view from the start, as the field editor shows it.
    FASTPRT(s, padded(texts[i], static_cast<size_t>(f.places)), f.row, kFieldColumn,
            (p.ct(role::Window) & 7) * 16 + 7);
  }
  FASTPRTC(s, "NOTE: After the Storm Map is displayed:", 22, p.ct(role::BrightText));
  FASTPRTC(s, "<F9> Cancels the Plot, <F10> Key Activates Pan/Zoom Feature", 23,
           p.ct(role::BrightText));
  FASTPRTC(s, "<RETURN> Returns to Main Menu", 24, p.ct(role::BrightText));
  // A stored delay the field would refuse counts as none.
  visit.delaySetting = advanceDelay(set.autoAdvanceDelay).value_or(0.0f);

  FormState form;
  startForm(form, 7);
  while (form.formCursor >= 1 && form.formCursor <= 7) {
    const int i = form.formCursor;
    const PlottingField& f = kPlottingFields[i - 1];
    std::string& text = texts[static_cast<size_t>(i - 1)];
    const int exitCode =
        editFormField(p.machine, f.row, kFieldColumn, f.places, f.type, text, p.ct(role::Window));
    FieldCheck check = FieldCheck::Accept;
    if (i == kDelayField) {
      // The delay is kept at once, even when the other parameters are abandoned.
      if (auto delay = advanceDelay(text)) {
        set.autoAdvanceDelay = std::string(withoutTrailingBlanks(text));
        visit.delaySetting = *delay;
        ROW25M(s, " ", p.ct(role::ScreenBackground), p.ct(role::ScreenBackground));
      } else {
        ROW25M(s, kAdvanceDelayMessage, 15, p.ct(role::Window));
        check = FieldCheck::Revisit;
        p.machine.beep();
      }
    }
    nextFormField(form, exitCode, check);
  }
  if (form.formCursor == form::Abandon) return false;
  for (size_t i = 0; i < 7; ++i)
    if (static_cast<int>(i) + 1 != kDelayField)
      set.*kPlottingFields[i].field = std::string(withoutTrailingBlanks(texts[i]));
  return true;
}

}  // namespace

int preTagSelection(const std::array<std::string, 4>& slots, StormFileList& candidates) {
  int count = 0;
  for (size_t s = 0; s < 4; ++s) {
    for (int k = 1; k <= candidates.count; ++k)
      if (candidates.names[static_cast<size_t>(k)] == slots[s])
        candidates.numbers[static_cast<size_t>(k)] = static_cast<int16_t>(s + 1);
    if (slots[s].empty()) break;
    ++count;
  }
  return count;
}

std::optional<std::vector<std::string>> readMatchFile(const DosFiles& files) {
  auto data = files.read(kMatchFileName);
  if (!data) return std::nullopt;
  return parseMatchFile(*data);
}

void selectMapStorms(Program& p) {
  const HelpTopicScope help(p.helpTopic, topic::Map);
  p.clearScreen();
  std::optional<bool> useMatches = askMatchSelections(p);
  if (!useMatches) return;
  drawSelectionScreen(p);
  MapVisit visit;
  int n = 0;
  for (;;) {
    if (!readCandidates(p, *useMatches, visit.storms)) {
      showNoStormFiles(p);
      return;
    }
    int tagCount = preTagSelection(p.settings.stormSlots, visit.storms);
    n = tagStorms(p, visit.storms, tagCount);
    fillSlots(p, visit.storms, n);
    if (n > 0) break;
    p.machine.beep();
    ROW25M(p.screen, "YOU MUST TAG AT LEAST ONE STORM!", 15, p.ct(role::Window));
  }
  visit.nStorms = static_cast<int16_t>(n);
  if (!askPlottingParameters(p, visit)) return;
  // Help is off on the map screens; leaving them arms it again.
  p.machine.events().disarm(Event::F1);
  prepareMapScreen(p, visit);
}

}  // namespace kirvo
