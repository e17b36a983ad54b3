// Runs a program of this project in a given working directory and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zentrova::testing {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Arguments are passed as they are (no shell); standard input is empty. The environment is this
// process's with the given variables set; an empty value unsets one.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, const Environment& environment = {});

// The path of an installed program found on PATH (tiled, tmxrasterizer), "" when there is none.
std::string FindProgram(const std::string& name);

// The script that runs a command under an X server of its own, as `xvfb-run -a -s OPTIONS` would but
// safe for tests that start servers at the same time: "PATH [-s OPTIONS] COMMAND ARG...".
std::string PrivateXvfb();

}  // namespace zentrova::testing
