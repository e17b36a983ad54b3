/*
 * Builds colour tables of 0xAARRGGBB values, some fixed and some derived from a palette the caller
 * passes in. The EGA, CGA and VGA masked variants first go through FirstEntries, which brings the
 * input to a known length so that fixed indices can be used on it. Results are newly made shared
 * vectors, so changing one leaves the others and the input as they were.
 */
#include "graphics/palettes.hpp"

#include <algorithm>

namespace zentrova {

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

// The first count entries of palette, 0 where it has none.
std::vector<uint32_t> FirstEntries(const std::vector<uint32_t>& palette, size_t count) {
  std::vector<uint32_t> entries(count, 0);
  std::copy_n(palette.begin(), std::min(count, palette.size()), entries.begin());
  return entries;
}

}  // namespace

ColorTable EGAPalette() {
  return std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{
      0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
      0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF});
}

ColorTable RoverPalette() {
  return std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{
      0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFFF5555, 0xFF55FFFF, 0xFF55FF55, 0xFFAA5500,
      0xFFAA0000, 0xFF00AAAA, 0xFF5555FF, 0xFF0000AA, 0xFFFFFFFF, 0xFFFFFF55, 0xFFFF5555, 0xFFFFFFFF});
}

ColorTable CGAPalette() {
  return std::make_shared<std::vector<uint32_t>>(
      std::vector<uint32_t>{0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF});
}

ColorTable GreyPalette() {
  auto table = std::make_shared<std::vector<uint32_t>>(256);
  for (uint32_t i = 0; i < 256; ++i) (*table)[i] = OPAQUE | (i << 16) | (i << 8) | i;
  return table;
}

ColorTable MixMaskedPalette(const std::vector<uint32_t>& palette, uint32_t mix, uint8_t maskBits) {
  const size_t n = palette.size();
  // With 8 or more mask bits the count is 0 and the table empty; with 0 it is 1, just the opaque
  // colours.
  const size_t count = (maskBits < 8 ? 1u << maskBits : 0u) & 0xFF;
  auto table = std::make_shared<std::vector<uint32_t>>(n * count, 0);
  if (count == 0) return table;
  for (size_t i = 0; i < n; ++i) {
    (*table)[i] = palette[i] | OPAQUE;
    // Alpha is not among the shifts and stays 0. With mix 0xFFFFFF, 0xFF55FFFF has red (0x55 +
    // 0xFF) / 2 = 0xAA and becomes 0x00AAFFFF.
    uint32_t half = 0;
    for (int shift : {0, 8, 16}) {
      uint32_t sum = ((palette[i] >> shift) & 0xFF) + ((mix >> shift) & 0xFF);
      half |= (sum / 2) << shift;
    }
    for (size_t j = 1; j < count; ++j) (*table)[i + n * j] = half;
  }
  return table;
}

ColorTable EGAMaskedPalette(const std::vector<uint32_t>& palette) {
  std::vector<uint32_t> entries = FirstEntries(palette, 32);
  // A palette longer than 16 colours would otherwise leave a visible colour at index 16.
  std::fill(entries.begin() + 16, entries.end(), 0);
  // Colour 1 of the EGA palette, 0xFF0000AA, gets the twin 0x7F0101AB at index 17.
  for (size_t i = 1; i < 16; ++i) entries[16 + i] = entries[i] ^ 0x80010101u;
  return std::make_shared<std::vector<uint32_t>>(std::move(entries));
}

ColorTable CGAMaskedPalette(const std::vector<uint32_t>& palette) {
  return MixMaskedPalette(FirstEntries(palette, 4), 0xFFFFFF, 2);
}

ColorTable VGAMaskedPalette(const std::vector<uint32_t>& palette) {
  std::vector<uint32_t> entries = FirstEntries(palette, 256);
  entries[255] &= 0x00FFFFFFu;
  return std::make_shared<std::vector<uint32_t>>(std::move(entries));
}

}  // namespace zentrova
