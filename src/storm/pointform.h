// The data-point form: six fields of one observation, checked as they are left.
#pragma once

#include <string>

#include "app/program.h"

namespace kirvo {

enum class PointFormMode { Input, Edit };

// Fields for a new point: blank position, wind and pressure, today's date, time "  :00".
PointFields newPointFields(Program& program);
// Today's date as "mm/dd/yy".
std::string todayText(Program& program);

// Edits program.pointFields. When the user accepts, the point is stored into the track store
// at program.currentPointIndex (in shown units) and true is returned; Esc returns false.
bool dataPointForm(Program& program, PointFormMode mode);

// The point the field texts describe.
StormPoint pointOfFields(const PointFields& fields);

}  // namespace kirvo
