// Deciding whether a level file is RLEW-compressed (the file does not say) by reading its header both
// ways, and which reading to use when the headers leave it open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/user_channel.hpp"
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

// The reading a verdict selects: true compressed, false plain, none when the file is not to be read.
// Verdicts that leave it open ask the user, who may also decline.
std::optional<bool> ChooseLevelReading(IUserChannel& user, LevelCompression verdict, const std::string& name);

}  // namespace zentrova
