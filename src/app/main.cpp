// zentrova: the level viewer in a real window.
#include <string>
#include <vector>

#include "app/viewer_main.hpp"
#include "base/log.hpp"
#include "platform/sdl/native_dialogs.hpp"
#include "platform/sdl/sdl_clock.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_window.hpp"

int main(int argc, char** argv) {
  using namespace zentrova;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  TSdlClock clock;
  TSdlInput input;
  TSdlWindowGraphics graphics(clock);
  TNativeDialogs dialogs(&graphics, &input, &clock);
  TViewerPlatform platform{graphics, input, dialogs, clock};
  int status = ViewerMain(arguments, platform);
  CloseLog();
  return status;
}
