/*
 * Rebuilds a level map from its JSON text: the header first, then each plane as one run of words,
 * then the details of how the file was stored. Keys are fetched with at, so a missing one throws
 * instead of passing as a default.
 */
#include "support/level_json_reader.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zentrova::testing {

TVorticonMap LevelFromJson(const std::string& text) {
  const nlohmann::json document = nlohmann::json::parse(text);
  if (document.at("format") != "zentrova-level" || document.at("version") != 1)
    throw std::runtime_error("not a zentrova-level document of version 1");
  TVorticonMap map;
  const nlohmann::json& header = document.at("header");
  map.Width = header.at("width");
  map.Height = header.at("height");
  map.PlaneCount = header.at("planeCount");
  map.PortX = header.at("portX");
  map.PortY = header.at("portY");
  map.PortW = header.at("portW");
  map.PortH = header.at("portH");
  map.PlaneSize = header.at("planeSize");
  map.Unused = header.at("unused").get<std::array<uint8_t, 16>>();
  for (const nlohmann::json& plane : document.at("planes")) {
    std::vector<uint16_t> words;
    for (const nlohmann::json& row : plane.at("cells")) {
      // Rows are joined without any separator, so one of another length would shift all the cells
      // after it.
      if (row.size() != map.Width) throw std::runtime_error("a row of another width");
      for (uint16_t cell : row.get<std::vector<uint16_t>>()) words.push_back(cell);
    }
    // The words beyond the last row go straight after the cells, which makes the list one
    // continuous plane again.
    for (uint16_t word : plane.at("extra").get<std::vector<uint16_t>>()) words.push_back(word);
    map.Planes.push_back(words);
  }
  const nlohmann::json& stored = document.at("stored");
  map.Stored.Form = stored.at("compression") == "rlew" ? LevelFileForm::Rlew : LevelFileForm::Plain;
  // The JSON library throws when a number is asked of a null, so a null is skipped and the map
  // keeps its default.
  if (!stored.at("rlewRunThreshold").is_null()) map.Stored.RunThreshold = stored.at("rlewRunThreshold");
  if (!stored.at("rlewCount").is_null()) map.Stored.DecodedSize = stored.at("rlewCount").get<int32_t>();
  map.Stored.Trailing = stored.at("trailing").get<std::vector<uint8_t>>();
  map.Stored.AfterEncoded = stored.at("afterEncoded").get<std::vector<uint8_t>>();
  map.Stored.TrailingCut = stored.at("trailingCut");
  return map;
}

}  // namespace zentrova::testing
