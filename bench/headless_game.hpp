// The viewer started on the shareware game as zentrova-cli starts it (offscreen window, scripted
// input, manual clock) with the repository's configuration, in a scratch folder that takes the log
// and whatever the benchmark writes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "app/viewer_main.hpp"
#include "bench_support.hpp"
#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_dialogs.hpp"
#include "platform/headless/scripted_input.hpp"

namespace zentrova::bench {

struct THeadlessGame {
  explicit THeadlessGame(const std::string& level,
                         std::optional<std::pair<int32_t, int32_t>> windowSize = std::nullopt) {
    std::filesystem::current_path(folder);
    // The repository's configuration, so that the levels show their sprites.
    State().ConfigFile = std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini";
    started = session.Start(GameFile(level), windowSize);
  }
  ~THeadlessGame() { std::filesystem::remove_all(folder); }
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  TViewerState& State() { return session.State(); }

  std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("zentrova-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  TManualClock clock;
  TScriptedInput input;
  TOffscreenGraphics graphics{clock};
  TScriptedDialogs dialogs;
  TViewerPlatform platform{graphics, input, dialogs, clock};
  TViewerSession session{platform};
  bool started = false;
};

}  // namespace zentrova::bench
