// Deciding whether a level file is RLEW-compressed (the file does not say) by reading its header both
// ways, and making a level the current one.
#pragma once

#include <cstdint>
#include <string>

#include "app/viewer_state.hpp"
#include "streams/stream.hpp"

namespace zentrova {

enum class LevelCompression : uint8_t {
  Undecided = 0,
  Plain = 1,
  Rlew = 2,
  RlewWithExtraData = 3,
  RlewIncomplete = 4,
  MaybePlain = 5,
  MaybeRlew = 6,
  Invalid = 255,
};

// The verdict's text as the log shows it.
const char* CompressionLogText(LevelCompression verdict);

// Reads the freshly opened stream through its own views and leaves it at position 0.
LevelCompression DetectLevelCompression(const StreamPtr& file);

// Loads the level at path (or, for an empty path, the level numbered LevelNumber) and makes it
// CurrentMap. Returns 0 on success, 1 when nothing was loaded (the previous level stays).
int LoadLevel(TViewerState& state, const std::string& path);

}  // namespace zentrova
