// The line templates of the tracking list and the printed report (69 and 75 characters), and
// the pressure template shared by both.
#pragma once

#include <string>

#include "model/settings.h"

namespace kirvo {

inline const std::string kListFirst =
    " \\       \\  \\   \\   ##.#  ###.#                            ###       ";
inline const std::string kListStationary =
    " \\       \\  \\   \\   ##.#  ###.#    ###.#    \\           \\  ###       ";
inline const std::string kListLeg =
    " \\       \\  \\   \\   ##.#  ###.#    ###.#   ###.#\xF8 \\    \\   ###       ";

inline const std::string kReportFirst =
    " 1  \\       \\  \\   \\   ##.#  ###.#                               ###       ";
inline const std::string kReportStationary =
    "##  \\       \\  \\   \\   ##.#  ###.#    ###.#    \\           \\     ###       ";
inline const std::string kReportLeg =
    "##  \\       \\  \\   \\   ##.#  ###.#    ###.#   ###.# DEG \\    \\   ###       ";

inline std::string pressureTemplate(const Settings& s) {
  return s.pressureUnits == "in" ? "##.##" : " ####";
}

}  // namespace kirvo
