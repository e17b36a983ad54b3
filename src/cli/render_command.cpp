#include <iostream>

#include "app/view_loop.hpp"
#include "app/view_zoom.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "cli/key_names.hpp"
#include "image/png.hpp"

namespace zentrova::cli {

namespace {

// Control is let go only at the start of the next pass: the loop asks whether it is held after the
// whole pass's events are in, and a release within the same pass would hide it.
void ScriptKey(TScriptedInput& input, const TKeyPress& press) {
  if (press.control) input.Press(vk::LCONTROL);
  input.Tap(press.key);
  input.EndPass();
  if (press.control) input.Release(vk::LCONTROL);
}

}  // namespace

// The real view loop on the offscreen back end: zoom, scroll and mouse first, then one pass per
// key, then one final frame. The whole script is queued at once, so a key that opens a menu is
// followed there by the keys after it; a menu or notice still waiting when the keys run out ends
// the run as closing the window would, and the frame it drew last is the picture. A requester has
// no keys to answer it, so it ends the run at once in the same way: the exports it would have asked
// a place for write nothing.
int RunRender(const TCliOptions& options) {
  std::vector<TKeyPress> presses;
  for (const std::string& name : options.keys) {
    std::optional<TKeyPress> press = ParseKeyName(name);
    if (!press) {
      std::cerr << "zentrova-cli: unknown key \"" << name << "\"\n";
      return EXIT_USAGE;
    }
    presses.push_back(*press);
  }
  if (options.size && !TOffscreenGraphics::ValidWindowSize(options.size->first, options.size->second)) {
    return Fail("The window size " + std::to_string(options.size->first) + " x " +
                std::to_string(options.size->second) + " is too large: at most " +
                std::to_string(TOffscreenGraphics::MAX_SIDE) + " pixels a side and " +
                std::to_string(TOffscreenGraphics::MAX_PIXELS) + " pixels in all.");
  }
  THeadlessRun run(options);
  if (std::optional<int> status = run.Start(options.positional[0], options.size)) return *status;
  TViewerState& state = run.State();
  TScriptedInput& input = run.input;
  if (options.zoom) SetZoom(state, *options.zoom);
  if (options.scroll) std::tie(state.ScrollX, state.ScrollY) = *options.scroll;
  // The mouse arrives with the first key's pass (or the final one).
  if (options.mouse) input.MoveMouse(options.mouse->first, options.mouse->second);
  for (const TKeyPress& press : presses) ScriptKey(input, press);
  input.SetCloseWhenDry(true);

  TViewLoop loop(state);
  bool running = true;
  while (running && !input.Finished() && !run.dialogs.RequesterMet()) running = loop.Pass();
  if (!input.CloseRequested() && !run.dialogs.RequesterMet()) {
    state.RedrawNeeded = true;
    loop.Pass();
  }
  PixmapPtr frame = run.graphics.ReadFrame();
  const std::string& out = options.positional[1];
  if (!frame || !SavePNG(*frame, out)) return Fail("Couldn't write " + out);
  return EXIT_DONE;
}

}  // namespace zentrova::cli
