#include "model/cityfile.h"

#include "platform/fieldstream.h"
#include "platform/numtext.h"
#include "platform/text.h"

namespace kirvo {

CityFileRead parseCityFile(std::string_view data) {
  CityFileRead out;
  FieldReader in(data);
  for (CityEntry& city : out.cities) {
    auto latitude = in.next();
    auto longitude = in.next();
    auto name = in.next();
    if (!name) {
      out.problem = "File KIRVOCTY.DAT holds fewer than 20 cities!";
      return out;
    }
    if (!isNumberText(latitude->text) || !isNumberText(longitude->text) ||
        !fitsSingle(textValue(latitude->text)) || !fitsSingle(textValue(longitude->text))) {
      out.problem =
          "File KIRVOCTY.DAT: line " + std::to_string(latitude->line) + " cannot be read!";
      return out;
    }
    city.latitude = static_cast<float>(textValue(latitude->text));
    city.longitude = static_cast<float>(textValue(longitude->text));
    city.name = std::move(name->text);
  }
  return out;
}

std::string cityFileText(const CityTable& cities) {
  FieldWriter out;
  for (const CityEntry& city : cities)
    out.number(city.latitude)
        .number(city.longitude)
        .text(std::string(withoutTrailingBlanks(city.name)))
        .endLine();
  return out.str();
}

int cityNamed(const CityTable& cities, std::string_view name) {
  int found = 0;
  for (int k = 1; k <= kCityCount; ++k)
    if (cities[static_cast<size_t>(k - 1)].name == name) found = k;
  return found;
}

std::string ownCityName(std::string_view typed) {
  size_t start = typed.find_first_not_of(' ');
  std::string name(start == std::string_view::npos ? std::string_view{} : typed.substr(start));
  std::string_view first4 = std::string_view(name).substr(0, 4);
  if (first4 == "none" || first4 == "None") return "NONE ";
  return name;
}

}  // namespace kirvo
