// The data-point form: six fields of one observation, checked as they are left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"
#include "model/stormpoint.h"

namespace kirvo {

enum class PointFormMode { Input, Edit };

// The texts of the form's six fields.
struct PointFields {
  std::string latitude = std::string(5, ' ');
  std::string longitude = std::string(5, ' ');
  std::string date = std::string(8, ' ');  // "mm/dd/yy"
  std::string time = "  :00";              // "hh:mm"
  std::string wind = std::string(3, ' ');
  std::string pressure = std::string(5, ' ');
};

// Fields for a new point: blank position, wind and pressure, today's date, time "  :00".
PointFields newPointFields(Program& program);
// Today's date as "mm/dd/yy".
std::string todayText(Program& program);

// Runs the form over the fields until the user accepts (the point, in shown units) or leaves
// with Esc (nullopt). In edit mode the heading names point `pointNumber`.
std::optional<StormPoint> dataPointForm(Program& program, PointFormMode mode, PointFields fields,
                                        int16_t pointNumber = 0);

// The form over the fields of a point of the store, point `pointNumber`. A field the user did
// not change keeps the point's value exactly, not the value of the (rounded) text shown.
std::optional<StormPoint> editPointForm(Program& program, const StormPoint& point,
                                        int16_t pointNumber);

// The point the field texts describe, and the texts that show a point.
StormPoint pointOfFields(const PointFields& fields);
PointFields fieldsOfPoint(const StormPoint& point);
// The point of the texts `fields`, where those still as `shown` (the texts of `point`) keep
// the point's values.
StormPoint pointOfFields(const PointFields& fields, const PointFields& shown,
                         const StormPoint& point);

}  // namespace kirvo
