/*
 * Turns a small level description into a map object and from there into file bytes. Every cell
 * comes from the fixture's value function, and both the plain and the RLEW form go through the
 * level writer, differing only in the form asked for.
 */
#include "support/level_builder.hpp"

#include "level/vorticon_map_writer.hpp"
#include "support/written_bytes.hpp"

namespace zentrova::testing {

TVorticonMap TLevelFixture::Map() const {
  TVorticonMap map;
  map.Width = width;
  map.Height = height;
  map.PlaneCount = planeCount;
  map.PlaneSize = PlaneSize();
  map.PortX = portX;
  map.PortY = portY;
  map.PortW = portW;
  map.PortH = portH;
  // PlaneSize counts bytes while the planes hold 16-bit words: the default 4 x 3 cells make 24
  // bytes and 12 words.
  map.Planes.assign(planeCount, std::vector<uint16_t>(PlaneSize() / 2));
  for (int p = 0; p < planeCount; ++p) {
    for (int i = 0; i < PlaneSize() / 2; ++i) map.Planes[p][i] = value(p, i);
  }
  return map;
}

std::vector<uint8_t> TLevelFixture::PlainBytes() const {
  return LevelFileBytes(Map(), LevelFileForm::Plain);
}

std::vector<uint8_t> TLevelFixture::RlewBytes() const {
  return LevelFileBytes(Map(), LevelFileForm::Rlew);
}

std::vector<uint8_t> LevelFileBytes(const TVorticonMap& map, std::optional<LevelFileForm> form) {
  return WrittenBytes([&](TStream& out) { WriteVorticonMap(out, map, form); });
}

std::vector<uint8_t> WordsToBytes(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    // Low byte first, so 0x1234 becomes 34 12.
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

}  // namespace zentrova::testing
