/*
 * Entry point of the player: it turns the arguments into options, answers a help or version
 * request at once, or runs the player and passes its status on as the process's exit status. Parse
 * errors go to standard error, while help that was asked for goes to standard output.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/jovplayer/CommandLine.h"
#include "host/jovplayer/ControlReference.h"
#include "host/jovplayer/Player.h"
#include "platform/reg/RegistryStore.h"

int main(int argc, char** argv) {
  using namespace jovplayer;
  // The program name is left out; with no arguments the list is empty, which parses to Run with
  // default options.
  const std::vector<std::string> args(argv + 1, argv + argc);
  PlayerOptions options;
  std::string error;
  switch (ParseCommandLine(args, options, error)) {
    case CommandLineResult::Help:
      std::fputs(UsageText(), stdout);
      return kExitOk;
    case CommandLineResult::HelpParams: {
      ControlReference reference;
      if (FAILED(DescribeHostedControl(PlayerClass(), reference, error))) {
        std::fprintf(stderr, "jovplayer: %s\n", error.c_str());
        return kExitNoControl;
      }
      std::fputs(PageParametersText(reference).c_str(), stdout);
      return kExitOk;
    }
    case CommandLineResult::Version:
      return PrintVersion(PlayerClass());
    case CommandLineResult::Bad:
      std::fprintf(stderr, "jovplayer: %s\n%s", error.c_str(), UsageText());
      return kExitUsage;
    case CommandLineResult::Run:
      break;
  }
  const int status = RunPlayer(options, PlayerClass(), STDIN_FILENO, stdout);
  // Settings the run wrote go into the store's file itself before the libraries' ends run.
  plat::CloseRegistryStore();
  return status;
}
