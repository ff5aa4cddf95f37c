// Runs a program as a child process with its own environment and the
// standard input it is given (empty by default), and collects what it wrote. One implementation a platform.
#ifndef ZOLM_TOOL_RUN_H
#define ZOLM_TOOL_RUN_H

#include <optional>
#include <string>

#include "TestSupport.h"

namespace zolm_test
{
  /// What a finished program left behind.
  struct ToolRun
  {
    int status;      // its exit status; -1 when it did not exit by itself
    std::string out; // standard output, byte for byte but for line ends,
                     // which are LF (Windows writes CR LF)
    std::string err; // standard error, the same way
  };

  /// One start of a program.
  struct Launch
  {
    std::string program;               // the path of the executable
    Strings args;                      // the arguments after its name
    Environment::Values env;           // changes to this process's environment:
                                       // a value sets, nullopt unsets
    std::string input = {};            // its standard input, byte for byte
  };

  /// Starts @a launch, waits for it and returns its status and output. A
  /// program that cannot be started gives status 127.
  ToolRun run_program (const Launch &launch);
}

#endif
