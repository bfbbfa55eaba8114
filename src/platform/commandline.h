// The command line of the three programs, read one way (GNU getopt_long): "--name VALUE",
// "--name=VALUE", "-o VALUE", "-oVALUE", options and operands in any order, "--" ending the
// options, and a long name taken from any unique start of it.
#pragma once

#include <string>
#include <vector>

namespace kirvo {

struct OptionSpec {
  const char* name;    // the long name, without "--"
  char shortName = 0;  // a one-letter form ('o' for -o), or 0
  bool takesValue = false;
};

struct CommandOption {
  std::string name;   // the long name of the option given
  std::string value;  // its value, empty for an option without one
};

struct CommandLine {
  std::vector<CommandOption> options;  // in the order given
  std::vector<std::string> operands;   // the rest, in order
  std::string error;                   // what is wrong with the line, when anything is
};

// The arguments without the program's name, read against `specs`.
CommandLine readCommandLine(const std::vector<std::string>& args,
                            const std::vector<OptionSpec>& specs);

}  // namespace kirvo
