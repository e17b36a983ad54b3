// Screenshots as xwd writes them (an X window dump): read independently of the program, for tests
// that look at what another program showed on an X server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentrova::testing {

struct TScreenshot {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};

// A true-colour dump of 24 or 32 bits a pixel; none for anything else or a file cut short.
std::optional<TScreenshot> ReadXwd(const std::string& path);

}  // namespace zentrova::testing
