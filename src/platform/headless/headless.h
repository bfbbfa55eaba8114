// The headless front end: keys from a script, screens written to files on request.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/frontend.h"
#include "platform/headless/keyscript.h"

namespace kirvo {

// Thrown when the program waits for a key and the script has none left: the run is over.
struct ScriptEnded : std::exception {
  const char* what() const noexcept override { return "the key script has ended"; }
};

// Thrown when a snapshot cannot be written: a run whose screens are lost is a failed run.
struct SnapshotFailed : std::runtime_error {
  explicit SnapshotFailed(const std::string& file)
      : std::runtime_error("cannot write the snapshot " + file) {}
};

// Writes DIR/name.txt (25 lines of 80 characters in UTF-8) and DIR/name.attr (25 lines of 80
// attribute bytes as two hex digits) of a text screen.
bool writeTextSnapshot(const Display& display, const std::filesystem::path& dir,
                       const std::string& name);

class HeadlessFrontEnd : public FrontEnd {
 public:
  // No snapshots are written when snapDir is empty; a snapshot that cannot be written throws
  // SnapshotFailed.
  HeadlessFrontEnd(std::vector<ScriptToken> tokens, std::filesystem::path snapDir);

  std::optional<Key> peekKey() override;
  void popKey() override;
  void beforeKeyWait(Display& display) override;
  void beforeTimedWait(Display& display) override;

  // Writes the final snapshot (also called when the program ends by itself).
  void writeFinal(Display& display);

 private:
  void snap(Display& display, const std::string& name);
  std::deque<ScriptToken> tokens_;
  std::filesystem::path snapDir_;
};

}  // namespace kirvo
