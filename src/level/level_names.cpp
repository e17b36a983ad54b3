/*
 * Builds level file names from the configured prefix and turns a path back into its number by
 * generating each slot's name and comparing.
 */
#include "level/level_names.hpp"

#include "base/file_system.hpp"
#include "base/text_helpers.hpp"

namespace zentrova {

std::string LevelFileName(TIniParser& config, const std::string& gameExt, int32_t n) {
  std::string prefix = UpperCase(config.GetString("ALIAS", "level_prefix" + gameExt, "LEVEL"));
  return prefix + FormatDecimal(n, 2, true) + gameExt;
}

std::optional<int32_t> ParseLevelNumber(TIniParser& config, const std::string& gameExt,
                                        const std::string& path) {
  std::string name = UpperCase(FilePart(path));
  // Counts upward, so when two levels share an alias the lower number is returned.
  for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
    std::string standard = LevelFileName(config, gameExt, n);
    if (name == config.GetString("ALIAS", standard, standard)) return n;
  }
  return std::nullopt;
}

}  // namespace zentrova
