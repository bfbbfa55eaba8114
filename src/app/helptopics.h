// Help topics: the first help record of each screen's page, and the topic of a screen while it
// is shown.
#pragma once

#include <cstdint>

namespace kirvo {

// Sets the help topic F1 opens for as long as a screen is shown; when the screen ends, the
// screen it was opened from has its own topic back.
class HelpTopicScope {
 public:
  // The topic variable outlives the scope.
  HelpTopicScope(int16_t& current, int16_t topic) : current_(current), outer_(current) {
    current_ = topic;
  }
  ~HelpTopicScope() { current_ = outer_; }
  HelpTopicScope(const HelpTopicScope&) = delete;
  HelpTopicScope& operator=(const HelpTopicScope&) = delete;

 private:
  int16_t& current_;
  const int16_t outer_;
};

}  // namespace kirvo

namespace kirvo::topic {

constexpr int16_t MainMenu = 41;
constexpr int16_t Configuration = 61;
constexpr int16_t NewStorm = 181;
constexpr int16_t StormUtilities = 201;
constexpr int16_t Matching = 221;
constexpr int16_t Map = 281;
constexpr int16_t TrackToCity = 341;

}  // namespace kirvo::topic
