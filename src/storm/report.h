// The printed storm report: the print question after the summary, and the report itself.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/program.h"

namespace kirvo {

// The storm summary's sentences, entries 1-4 of 68 characters each; bit n of `filled` is set
// for each line the summary wrote.
struct SummaryLines {
  std::array<std::string, 5> line{std::string(68, ' '), std::string(68, ' '), std::string(68, ' '),
                                  std::string(68, ' '), std::string(68, ' ')};
  unsigned filled = 0;
};

// "Do you want hard copy?"; prints the report with the summary on "YES". Returns to the caller
// either way.
void askHardCopy(Program& program, const SummaryLines& summary);

// The text of the report of the current storm with the summary's lines, form feeds included;
// nullopt when the storm file cannot be read.
std::optional<std::string> stormReportText(const DosFiles& files, const Settings& settings,
                                           const SummaryLines& summary = {});

// Prints the report; a printer that is not ready or fails is reported in an error window.
void printStormReport(Program& program, const SummaryLines& summary = {});

}  // namespace kirvo
