/*
 * Builds the CSV text of a level in memory: header fields first, then a table for each plane held,
 * then objects and links. Map must be set, since it is dereferenced at once; ExportLevelData
 * returns early without one.
 */
#include "level/level_csv.hpp"

namespace zentrova {

namespace {

// A row that is still empty marks the first value, which gets no comma: Row({3, 4}) gives "3,4"
// and a line break.
std::string Row(std::initializer_list<int64_t> values) {
  std::string row;
  for (int64_t value : values) row += (row.empty() ? "" : ",") + std::to_string(value);
  return row + "\n";
}

std::string HeaderTable(const TVorticonMap& map) {
  std::string text = "field,value\n";
  const std::pair<const char*, uint16_t> fields[] = {
      {"width", map.Width},  {"height", map.Height},        {"plane_count", map.PlaneCount},
      {"port_x", map.PortX}, {"port_y", map.PortY},         {"port_w", map.PortW},
      {"port_h", map.PortH}, {"plane_size", map.PlaneSize},
  };
  for (const auto& [name, value] : fields) text += std::string(name) + "," + std::to_string(value) + "\n";
  return text;
}

std::string PlaneTable(const TVorticonMap& map, int plane) {
  std::string text;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x)
      text += (x == 0 ? "" : ",") + std::to_string(map.Cell(plane, x, y));
    text += "\n";
  }
  return text;
}

}  // namespace

std::vector<TCsvTable> LevelCsvTables(const TLevelData& data) {
  const TVorticonMap& map = *data.Map;
  std::vector<TCsvTable> tables{{" Header", std::nullopt, HeaderTable(map)}};
  // Follows the planes held rather than PlaneCount, so the number of tables can differ from the
  // plane_count in the header table. The plane number stays apart from the name so that
  // ExportLevelData can format it for the chosen naming.
  for (size_t p = 0; p < map.Planes.size(); ++p)
    tables.push_back({" Plane ", static_cast<int64_t>(p), PlaneTable(map, static_cast<int>(p))});
  std::string objects = "x,y,value,sprite,pixel_x,pixel_y,width,height\n";
  for (const TLevelObject& o : data.Objects)
    objects += Row({o.X, o.Y, o.Value, o.Sprite, o.PixelX, o.PixelY, o.Width, o.Height});
  tables.push_back({" Objects", std::nullopt, objects});
  std::string links = "from_x,from_y,to_x,to_y\n";
  for (const TLinkEntry& link : data.Links) links += Row({link.x1, link.y1, link.x2, link.y2});
  tables.push_back({" Links", std::nullopt, links});
  return tables;
}

}  // namespace zentrova
