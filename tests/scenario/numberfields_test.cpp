// Very large, very small and negative numbers typed into every number field whose value
// reaches a file: whatever the form keeps, the program restarted finds the defaults, city and
// storm files as it left them, and no setting falls back to its default.
#include <gtest/gtest.h>

#include <functional>

#include "cities/cityselect.h"
#include "mapscreen/stormselect.h"
#include "match/stormmatching.h"
#include "model/cityfile.h"
#include "model/stormfile.h"
#include "platform/headless/headless.h"
#include "platform/numtext.h"
#include "storm/newstorm.h"
#include "support/stormdir.h"

namespace kirvo::test {
namespace {

// Types the text over a field of `places` (cut to them) and deletes what is left of the old
// text.
std::string typedOver(const std::string& text, size_t places) {
  std::string cut = text.substr(0, places);
  std::string keys = "\"" + cut + "\"";
  for (size_t i = cut.size(); i < places; ++i) keys += " DEL";
  return keys;
}

struct FieldCase {
  const char* form;
  size_t places;
  // The keys that bring the form's field up, then the value, then the keys after it.
  std::function<std::string(const std::string&)> keys;
  std::function<void(Program&)> screen;
};

// The settings of the run: none of them the default, so a fall-back shows.
Settings ownSettings() {
  Settings s = stormSettings("ALLEN.'80   ");
  s.adapterType = "VGA";
  s.plotterType = "HP7475A";
  s.plotterPort = "COM1";
  s.trackToCity = {25.77f, 80.19f, "Miami, FL", 0, 0};
  return s;
}

const std::vector<FieldCase>& fieldCases() {
  static const std::vector<FieldCase> cases = {
      {"point form, latitude", 5,
       [](const std::string& v) {
         return "\"test\" ENTER ENTER " + typedOver(v, 5) +
                " ENTER SNAP after \"90\" ENTER ENTER \"12:00\" ENTER \"50\" ENTER \"1000\" ENTER "
                "\"y\" \"n\"";
       },
       [](Program& p) { newStorm(p); }},
      {"point form, longitude", 5,
       [](const std::string& v) {
         return "\"test\" ENTER ENTER \"25\" ENTER " + typedOver(v, 5) +
                " ENTER SNAP after ENTER \"12:00\" ENTER \"50\" ENTER \"1000\" ENTER \"y\" \"n\"";
       },
       [](Program& p) { newStorm(p); }},
      {"point form, wind", 3,
       [](const std::string& v) {
         return "\"test\" ENTER ENTER \"25\" ENTER \"90\" ENTER ENTER \"12:00\" ENTER " +
                typedOver(v, 3) + " ENTER SNAP after \"1000\" ENTER \"y\" \"n\"";
       },
       [](Program& p) { newStorm(p); }},
      {"point form, pressure", 5,
       [](const std::string& v) {
         return "\"test\" ENTER ENTER \"25\" ENTER \"90\" ENTER ENTER \"12:00\" ENTER \"50\" "
                "ENTER " +
                typedOver(v, 5) + " ENTER SNAP after \"y\" \"n\"";
       },
       [](Program& p) { newStorm(p); }},
      {"own city, latitude", 5,
       [](const std::string& v) {
         return "END ENTER \"Home\" ENTER " + typedOver(v, 5) + " ENTER SNAP after " +
                typedOver("80", 5) + " ENTER";
       },
       [](Program& p) { selectTrackToCity(p); }},
      {"own city, longitude", 5,
       [](const std::string& v) {
         return "END ENTER \"Home\" ENTER " + typedOver("25", 5) + " ENTER " + typedOver(v, 5) +
                " ENTER SNAP after ESC";
       },
       [](Program& p) { selectTrackToCity(p); }},
      // The city to track to, the search's location and its radius; Esc after each.
      {"matching, city latitude", 5,
       [](const std::string& v) {
         return "\"N\" DOWN DOWN DOWN \"T\" ENTER END " + typedOver(v, 5) + " ENTER SNAP after ESC";
       },
       [](Program& p) { runStormMatching(p); }},
      {"matching, city longitude", 5,
       [](const std::string& v) {
         return "\"N\" DOWN DOWN DOWN \"T\" ENTER END ENTER " + typedOver(v, 5) +
                " END SNAP after ESC";
       },
       [](Program& p) { runStormMatching(p); }},
      {"matching, city radius", 5,
       [](const std::string& v) {
         return "\"N\" DOWN DOWN DOWN \"T\" ENTER END ENTER ENTER " + typedOver(v, 5) +
                " ENTER SNAP after ESC";
       },
       [](Program& p) { runStormMatching(p); }},
      {"matching, storm latitude", 5,
       [](const std::string& v) {
         return "\"N\" DOWN \"T\" ENTER END " + typedOver(v, 5) + " ENTER SNAP after ESC";
       },
       [](Program& p) { runStormMatching(p); }},
      // The delay is kept at once, also when the parameters are abandoned.
      {"plotting parameters, delay", 4,
       [](const std::string& v) {
         return "\"N\" ENTER ENTER ENTER " + typedOver(v, 4) + " ENTER SNAP after ESC";
       },
       [](Program& p) { selectMapStorms(p); }},
  };
  return cases;
}

// The storm file's lines are points that read back and write back the same.
bool readsBackWhole(const std::string& text) {
  StormFileReader reader(text);
  std::string again;
  while (auto point = reader.next()) again += stormFileLine(*point);
  return again == text;
}

TEST(NumberFields, HugeNumbersNeverCostTheSettingsOrAFile) {
  for (const FieldCase& field : fieldCases()) {
    for (std::string value : {"1E99", "-1E99", "9E99", "99999", "1E-99"}) {
      SCOPED_TRACE(std::string(field.form) + ": " + value);
      StormDir d;
      d.storm("ALLEN.'80", kAllen);
      d.setSettings(ownSettings());
      Settings held;
      // Where the keys end, the settings are saved as leaving the program would save them.
      d.sc.runScreen(field.keys(value), [&](Program& p) {
        try {
          field.screen(p);
        } catch (const ScriptEnded&) {
        }
        held = p.settings;
        saveSettings(p.files, p.settings);
      });
      std::string dft = d.sc.file("kirvo6.DFT");
      Settings read;
      ASSERT_TRUE(parseSettings(dft, read)) << dft;
      EXPECT_EQ(read, held) << dft;

      // Started again and left at once: every setting is back.
      d.sc.run("\"5\"");
      EXPECT_TRUE(d.sc.ended);
      EXPECT_EQ(d.saved(), held) << d.sc.file("kirvo6.DFT");
      EXPECT_EQ(d.saved().adapterType, "VGA");
      EXPECT_EQ(d.saved().plotterPort, "COM1");
      EXPECT_FALSE(d.sc.dir.exists("kirvo6.DFT.bad"));

      const std::string cityText = d.sc.file(kCityFileName);
      CityFileRead cities = parseCityFile(cityText);
      EXPECT_EQ(cities.problem, "");
      EXPECT_EQ(cityFileText(cities.cities), cityText);
      for (const auto& [name, bytes] : filesIn(d.sc.dir.path() / "STORMS"))
        EXPECT_TRUE(readsBackWhole(bytes)) << name;

      // A number the files cannot hold is refused where it was typed.
      const std::string message = d.sc.snap("after").text.at(24);
      if (!fitsSingle(textValue(value.substr(0, field.places)))) {
        EXPECT_NE(message.find("ERROR!"), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
}  // namespace kirvo::test
