// The texts of the data-point form's six fields, kept between forms.
#pragma once

#include <string>

namespace kirvo {

struct PointFields {
  std::string latitude = std::string(5, ' ');
  std::string longitude = std::string(5, ' ');
  std::string date = std::string(8, ' ');  // "mm/dd/yy"
  std::string time = "  :00";              // "hh:mm"
  std::string wind = std::string(3, ' ');
  std::string pressure = std::string(5, ' ');
};

}  // namespace kirvo
