// Walking a storm's points in order with the leg that ends at each: the reading state and the
// accumulators that the tracking list and the printed report each keep for themselves.
#pragma once

#include <optional>

#include "model/settings.h"
#include "model/stormfile.h"
#include "model/trackmath.h"

namespace kirvo {

struct TrackStep {
  StormPoint point;
  Leg leg;          // from the previous point to this one
  float speed = 0;  // of that leg, in windUnits; -1 when no time passed
};

class TrackWalk {
 public:
  // The settings must outlive the walk.
  TrackWalk(StormRecords records, const Settings& settings)
      : records_(std::move(records)), settings_(settings) {}

  // The first point; nullopt for a storm with no points.
  std::optional<StormPoint> first();
  // The next point with its leg; nullopt at the end.
  std::optional<TrackStep> next();

  // After the end: the movement from the first position to the last, the legs' average speed
  // (0 with no legs) and the speed of the last leg (0 with none).
  Leg overall() const;
  float averageSpeed() const;
  float lastSpeed() const { return lastSpeed_; }
  int legCount() const { return average_.legCount; }
  const StormPoint& last() const { return previous_; }

 private:
  StormRecords records_;
  const Settings& settings_;
  StormPoint firstPoint_;
  StormPoint previous_;
  SpeedAverage average_;
  float lastSpeed_ = 0;
};

}  // namespace kirvo
