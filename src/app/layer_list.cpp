/*
 * Splits the list at its commas and folds each name into one TLevelLayers that starts with no
 * layer bits and in numbers mode. The first name it cannot read ends the parse, with the reason in
 * problem.
 */
#include "app/layer_list.hpp"

#include <map>

#include "base/text_helpers.hpp"

namespace zentrova {

std::optional<TLevelLayers> ParseLayerList(std::string_view list, std::string& problem) {
  static const std::map<std::string_view, uint32_t> BITS = {
      {"tiles", layer::TILES},          {"numbers", layer::INFO},        {"edges", layer::EDGES},
      {"behaviours", layer::BEHAVIOUR}, {"behaviors", layer::BEHAVIOUR}, {"grid", layer::GRID},
  };
  constexpr std::string_view HIGHLIGHT = "highlight=";
  TLevelLayers layers{.Layers = 0, .NumbersMode = true};
  bool named = false;
  // The bound lets start equal the size, so an empty list runs once; with no comma left, comma
  // becomes the size and start passes it, ending the loop.
  for (size_t start = 0; start <= list.size();) {
    size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    start = comma + 1;
    // Empty parts are skipped: "tiles,,grid" reads like "tiles,grid", while "," alone leaves named
    // false and fails below.
    if (name.empty()) continue;
    named = true;
    if (auto bit = BITS.find(name); bit != BITS.end()) {
      layers.Layers |= bit->second;
    } else if (name == "sprites") {
      // Sets no layer bit: without "numbers" as well, values that have no sprite are not drawn.
      layers.NumbersMode = false;
    } else if (name == "links") {
      layers.LinkMode = 1;
    } else if (name.starts_with(HIGHLIGHT)) {
      std::optional<uint16_t> tile = ParseWordValue(name.substr(HIGHLIGHT.size()));
      if (!tile) {
        problem = "highlight= needs a tile number from 0 to 65535, not \"" +
                  std::string(name.substr(HIGHLIGHT.size())) + "\"";
        return std::nullopt;
      }
      layers.HoveredTile = *tile;
    } else {
      problem = "no layer \"" + std::string(name) + "\" (layers: " + LAYER_NAMES + ")";
      return std::nullopt;
    }
  }
  if (!named) {
    problem = std::string("no layer named (layers: ") + LAYER_NAMES + ")";
    return std::nullopt;
  }
  return layers;
}

}  // namespace zentrova
