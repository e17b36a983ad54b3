// Runs a program of this project in a given working directory and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace zentrova::testing {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Arguments are passed as they are (no shell); standard input is empty.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory);

}  // namespace zentrova::testing
