/*
 * Loads a whole dump into memory, reads its header, and refuses it unless the sizes stated there
 * fit the bytes at hand. After that check the pixel loop can index without further tests, building
 * each pixel from its bytes and splitting it by the header's colour masks.
 */
#include "support/xwd.hpp"

#include <fstream>
#include <iterator>

namespace zentrova::testing {

namespace {

// The header's fields, each a 32-bit number most significant byte first.
enum class TXwdField : size_t {
  // The numbers are positions in 32-bit fields, not bytes: BitsPerPixel, 11, starts at byte 44.
  HeaderSize = 0,
  PixmapFormat = 2,
  PixmapWidth = 4,
  PixmapHeight = 5,
  ByteOrder = 7,
  BitsPerPixel = 11,
  BytesPerLine = 12,
  RedMask = 14,
  GreenMask = 15,
  BlueMask = 16,
  ColourCount = 19,
};
constexpr size_t HEADER_FIELDS = 25;
constexpr uint32_t Z_PIXMAP = 2;
constexpr size_t COLOUR_ENTRY = 12;

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// The 8-bit channel a mask selects.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // Without this the search for the lowest set bit would find none and shift too far.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  uint32_t value = (pixel & mask) >> shift;
  const uint32_t top = mask >> shift;
  // Wider or narrower channels are scaled to 0 to 255: 512 of a ten-bit channel gives 512 * 255 /
  // 1023 = 127.
  return top == 0xFF ? value : value * 255 / top;
}

}  // namespace

std::optional<TScreenshot> ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // A file that can't be opened reads as empty and ends here too.
  if (bytes.size() < HEADER_FIELDS * 4) return std::nullopt;
  auto field = [&](TXwdField f) { return BigEndian32(bytes, 4 * static_cast<size_t>(f)); };
  const uint32_t bits = field(TXwdField::BitsPerPixel);
  if (field(TXwdField::PixmapFormat) != Z_PIXMAP || (bits != 24 && bits != 32)) return std::nullopt;
  TScreenshot shot;
  shot.width = static_cast<int32_t>(field(TXwdField::PixmapWidth));
  shot.height = static_cast<int32_t>(field(TXwdField::PixmapHeight));
  const size_t line = field(TXwdField::BytesPerLine), step = bits / 8;
  // The pixels follow the header and the colour table, which is skipped even though true colour
  // doesn't need it.
  const size_t start = size_t{field(TXwdField::HeaderSize)} + COLOUR_ENTRY * field(TXwdField::ColourCount);
  // Sizes above the int32_t range turn negative and are refused. A row may be longer than its
  // pixels, as when 15 bytes are padded to 16.
  if (shot.width <= 0 || shot.height <= 0 || line < step * shot.width ||
      bytes.size() < start + line * static_cast<size_t>(shot.height)) {
    return std::nullopt;
  }
  const bool leastFirst = field(TXwdField::ByteOrder) == 0;
  shot.rgb.reserve(static_cast<size_t>(shot.width) * shot.height);
  for (int32_t y = 0; y < shot.height; ++y) {
    for (int32_t x = 0; x < shot.width; ++x) {
      const uint8_t* p = bytes.data() + start + y * line + x * step;
      uint32_t pixel = 0;
      // Bytes 11 22 33 give 0x332211 least significant first, else 0x112233.
      for (size_t b = 0; b < step; ++b) pixel |= uint32_t{p[b]} << (8 * (leastFirst ? b : step - 1 - b));
      shot.rgb.push_back(Channel(pixel, field(TXwdField::RedMask)) << 16 |
                         Channel(pixel, field(TXwdField::GreenMask)) << 8 |
                         Channel(pixel, field(TXwdField::BlueMask)));
    }
  }
  return shot;
}

}  // namespace zentrova::testing
