// Environment variables taken away for one test and put back when it ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zentrova::testing {

class ScopedUnsetEnv {
 public:
  explicit ScopedUnsetEnv(const char* name) : fName(name) {
    if (const char* value = std::getenv(name)) fValue = value;
    unsetenv(name);
  }
  ~ScopedUnsetEnv() {
    if (fValue) setenv(fName, fValue->c_str(), 1);
  }
  ScopedUnsetEnv(const ScopedUnsetEnv&) = delete;
  ScopedUnsetEnv& operator=(const ScopedUnsetEnv&) = delete;

 private:
  const char* fName;
  std::optional<std::string> fValue;
};

// No display for the test: SDL and GTK cannot reach an X or Wayland server.
struct ScopedNoDisplay {
  ScopedUnsetEnv display{"DISPLAY"};
  ScopedUnsetEnv wayland{"WAYLAND_DISPLAY"};
};

}  // namespace zentrova::testing
