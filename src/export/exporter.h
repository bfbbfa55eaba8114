// kirvo-export: storm files out to GIS formats, a layer of points and a layer of tracks.
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/featurefile.h"

namespace kirvo {

// The files an output makes: OUT itself for a format of layers, else OUT for the points and
// OUT with "_tracks" before its extension for the tracks.
std::vector<std::string> outputPaths(const std::string& out, bool multiLayer);

// The whole command: arguments without the program name. `formats` writes the files;
// `progress` shows a count on standard error (a terminal); once `stop` is set (an interrupt)
// the export ends between two storms and writes nothing. Returns the exit status: 0 when
// everything was exported, 1 when some input could not be read (the rest is exported), 2 for
// a usage error, an output that cannot be written, or a stop.
int exportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FeatureFiles& formats, bool progress, const std::atomic<bool>* stop = nullptr);

extern const char* const kExportUsage;

// An output or a message as it is shown: control characters escaped, and a database
// connection's password as "***".
std::string shownOutput(const std::string& text);

}  // namespace kirvo
