// The failure a command of the quor tool reports to the user, kept apart from the command
// plumbing (cli.hpp) so that the tool's parsers can raise it without the option parser.
#pragma once

#include <string>

namespace quor::cli {

// Raised by a command for a failure the user should see as "quor: <what>: <why>" (exit 1);
// <what> is "COMMAND: FILE" where a file is concerned, the file named once.
struct Failure {
  std::string what;
  std::string why;
};

}  // namespace quor::cli
