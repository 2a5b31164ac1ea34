#pragma once
// The scenario language as the program's --help prints it and host/README.md
// shows it: one entry per command the runner knows.
#include <string>
#include <vector>

namespace headless {

struct CommandHelp {
  const char* name;
  const char* arguments;  // after the name; empty when none
  const char* what;       // one line
  const char* example;    // one complete line of a script
};

const std::vector<CommandHelp>& ScenarioCommandHelp();
// Usage, the commands, the exit codes and what scripts trip on.
std::string ScenarioHelpText();

}  // namespace headless
