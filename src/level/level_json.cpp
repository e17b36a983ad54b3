/*
 * Turns a loaded level into one JSON text. LevelJson builds the document from its parts: Header,
 * Plane once per plane, Stored, Objects and Links each return a Json value and share no state.
 * They read the level and change nothing in it. The JSON type is the ordered one, so keys come out
 * in the order in which the code lists them.
 */
#include "level/level_json.hpp"

#include <nlohmann/json.hpp>

namespace zentrova {

namespace {

using Json = nlohmann::ordered_json;

Json Header(const TVorticonMap& map) {
  return Json{{"width", map.Width}, {"height", map.Height},       {"planeCount", map.PlaneCount},
              {"portX", map.PortX}, {"portY", map.PortY},         {"portW", map.PortW},
              {"portH", map.PortH}, {"planeSize", map.PlaneSize}, {"unused", map.Unused}};
}

// Rows of Width cells (0 where a plane cut short holds none, as the view shows them), then the words
// the plane holds after its cells: as many as PlaneSize has room for, 0 where the file had none.
Json Plane(const TVorticonMap& map, size_t p) {
  const std::vector<uint16_t>& words = map.Planes[p];
  auto word = [&words](size_t i) { return i < words.size() ? words[i] : uint16_t{0}; };
  // With the width as size_t, this product and the index y * width + x are computed in size_t
  // rather than int.
  const size_t width = map.Width, cells = width * map.Height;
  Json rows = Json::array();
  for (size_t y = 0; y < map.Height; ++y) {
    Json row = Json::array();
    for (size_t x = 0; x < width; ++x) row.push_back(word(y * width + x));
    rows.push_back(std::move(row));
  }
  Json extra = Json::array();
  // PlaneSize counts bytes, hence the halving. With Width 4, Height 3 and PlaneSize 32 there are
  // 16 words: indices 0 to 11 are cells and 12 to 15 go here. When the cells fill PlaneSize or
  // exceed it, the list stays empty.
  for (size_t i = cells; i < map.PlaneSize / 2u; ++i) extra.push_back(word(i));
  return Json{{"cells", std::move(rows)}, {"extra", std::move(extra)}};
}

Json Stored(const TVorticonMap& map) {
  const TLevelStoredForm& stored = map.Stored;
  const bool rlew = stored.Form == LevelFileForm::Rlew;
  // Every key is present for both forms, so a reader can tell "does not apply" (null) from a
  // number. A plain level has null for both RLEW fields; an RLEW level has a null count when
  // DecodedSize holds none.
  return Json{{"compression", rlew ? "rlew" : "plain"},
              {"rlewRunThreshold", rlew ? Json(stored.RunThreshold) : Json(nullptr)},
              {"rlewCount", rlew && stored.DecodedSize ? Json(*stored.DecodedSize) : Json(nullptr)},
              {"trailing", stored.Trailing},
              {"afterEncoded", stored.AfterEncoded},
              {"trailingCut", stored.TrailingCut},
              {"complete", stored.PlanesWhole}};
}

Json Objects(const std::vector<TLevelObject>& objects) {
  Json list = Json::array();
  for (const TLevelObject& o : objects) {
    list.push_back(Json{{"x", o.X},
                        {"y", o.Y},
                        {"value", o.Value},
                        {"sprite", o.Sprite},
                        {"pixelX", o.PixelX},
                        {"pixelY", o.PixelY},
                        {"width", o.Width},
                        {"height", o.Height}});
  }
  return list;
}

Json Links(const std::vector<TLinkEntry>& links) {
  Json list = Json::array();
  for (const TLinkEntry& link : links) {
    // The fields are picked by name because the list's iterator fills an entry as source x, target
    // x, source y, target y, not point by point.
    list.push_back(Json{{"fromX", link.x1}, {"fromY", link.y1}, {"toX", link.x2}, {"toY", link.y2}});
  }
  return list;
}

}  // namespace

std::string LevelJson(const TLevelData& data) {
  // The caller must have set data.Map.
  const TVorticonMap& map = *data.Map;
  Json planes = Json::array();
  // A plane's position in the array is its number, so the order must stay that of map.Planes.
  for (size_t p = 0; p < map.Planes.size(); ++p) planes.push_back(Plane(map, p));
  const Json document{{"format", "zentrova-level"},
                      {"version", LEVEL_JSON_VERSION},
                      {"file", data.File},
                      {"level", data.LevelNumber},
                      {"header", Header(map)},
                      {"planes", std::move(planes)},
                      {"stored", Stored(map)},
                      {"tileSize", data.TileSize},
                      {"spriteSection", data.SpriteSection},
                      {"linkType", data.LinkType},
                      {"objects", Objects(data.Objects)},
                      {"links", Links(data.Links)}};
  // A file name need not be UTF-8; what is not becomes U+FFFD instead of an exception.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zentrova
