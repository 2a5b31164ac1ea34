// headless-host [--plugin <library>] <scenario> | --help
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "ScenarioHelp.h"
#include "ScenarioRunner.h"

int main(int argc, char** argv) {
#if defined(_WIN32)
  // "\n" line ends in both flavours, so outputs compare byte for byte.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::string plugin;
  std::string scenario;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << headless::ScenarioHelpText();
    return headless::kExitOk;
  }
  for (int i = 1; i < argc; ++i) {
    // As the last argument, --plugin has no value to take, so it falls to the next branch and is
    // rejected there for its leading dash.
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
      plugin = argv[++i];
    } else if (argv[i][0] == '-' || !scenario.empty()) {
      // An empty scenario doubles as the mark of a bad command line. An unknown option or a second
      // scenario clears it, and the check below prints the usage.
      scenario.clear();
      break;
    } else {
      scenario = argv[i];
    }
  }
  if (scenario.empty()) {
    std::cerr << "usage: headless-host [--plugin <library>] <scenario>\n"
                 "       headless-host --help (the scenario language)\n";
    return headless::kExitUsage;
  }
  int code;
  {
    // The block destroys the runner and then the host before the flush below, so output from their
    // destructors is flushed as well.
    headless::Host host;
    headless::ScenarioRunner runner(host, std::cout, std::cerr);
    if (!plugin.empty()) runner.SetPlugin(plugin);
    code = runner.RunFile(scenario);
  }
  std::cout.flush();
  return code;
}
