#include "model/trackwalk.h"

namespace kirvo {

std::optional<StormPoint> TrackWalk::first() {
  auto p = records_.next();
  if (!p) return std::nullopt;
  firstPoint_ = previous_ = *p;
  average_ = startSpeedAverage(p->date, p->time);
  lastSpeed_ = 0;
  return p;
}

std::optional<TrackStep> TrackWalk::next() {
  auto p = records_.next();
  if (!p) return std::nullopt;
  TrackStep step;
  step.point = *p;
  step.leg = distanceAndHeading(previous_.longitude, previous_.latitude, p->longitude, p->latitude);
  step.speed = forwardSpeed(average_, settings_, p->date, p->time, step.leg.distance);
  lastSpeed_ = step.speed;
  previous_ = *p;
  return step;
}

Leg TrackWalk::overall() const {
  return distanceAndHeading(firstPoint_.longitude, firstPoint_.latitude, previous_.longitude,
                            previous_.latitude);
}

float TrackWalk::averageSpeed() const {
  return average_.legCount == 0 ? 0.0f : average_.speedSum / static_cast<float>(average_.legCount);
}

}  // namespace kirvo
