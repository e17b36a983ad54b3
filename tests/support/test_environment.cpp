// Every test, in this process or in a program it runs, sees an empty user configuration folder: a
// Zentrova.ini the developer keeps in ~/.config must not change what the tests see.
#include <cstdlib>

namespace zentrova::testing {
namespace {

const bool kNoUserConfiguration = setenv("XDG_CONFIG_HOME", "/nonexistent", 1) == 0;

}  // namespace
}  // namespace zentrova::testing
