// The viewer's start-up on the offscreen back end, as every subcommand runs it: the same
// window steps, level road and graphics loading, so the log holds the same lines.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/viewer_main.hpp"
#include "cli/cli_options.hpp"
#include "cli/console_dialogs.hpp"
#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_input.hpp"

namespace zentrova::cli {

class THeadlessRun {
 public:
  // Takes the answer to every question and the configuration file from the options.
  explicit THeadlessRun(const TCliOptions& options);

  // Nothing when the viewer could start; otherwise the exit status, its message already shown.
  std::optional<int> Start(const std::string& levelFile,
                           std::optional<std::pair<int32_t, int32_t>> windowSize = std::nullopt);
  // The same for the commands that draw no view (info and the exports): the configured window mode,
  // which may be one that no window can have, does not concern them.
  std::optional<int> StartWithoutView(const std::string& levelFile);
  TViewerState& State() { return session.State(); }

  TManualClock clock;
  TScriptedInput input;
  TOffscreenGraphics graphics{clock};
  TConsoleDialogs dialogs;
  TViewerPlatform platform{graphics, input, dialogs, clock};
  TViewerSession session{platform};
};

}  // namespace zentrova::cli
