// Environment variables set or taken away for one test and put back when it ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zentrova::testing {

// The variable holds value while the object lives; a null value unsets it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : fName(name) {
    if (const char* old = std::getenv(name)) fOld = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (fOld) {
      setenv(fName, fOld->c_str(), 1);
    } else {
      unsetenv(fName);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* fName;
  std::optional<std::string> fOld;
};

struct ScopedUnsetEnv : ScopedEnv {
  explicit ScopedUnsetEnv(const char* name) : ScopedEnv(name, nullptr) {}
};

// No display for the test: SDL and GTK cannot reach an X or Wayland server.
struct ScopedNoDisplay {
  ScopedUnsetEnv display{"DISPLAY"};
  ScopedUnsetEnv wayland{"WAYLAND_DISPLAY"};
};

}  // namespace zentrova::testing
