/*
 * Turns bitmaps into the bytes of a PICS archive and supplies small ready-made fixtures. Build
 * lists the items in a fixed order, measures them to learn where each starts inside a plane,
 * writes the header and tables from those starts, then appends the pixels of each plane by walking
 * the same list again. Positions and data agree only because both passes use that one list.
 * Dave2Archive draws its contents with PatternBitmap, and WriteDave2Game stores a built archive
 * beside a level and an ini file.
 */
#include "support/pics_builder.hpp"

#include <fstream>

#include "graphics/palettes.hpp"
#include "support/byte_fixtures.hpp"
#include "support/level_builder.hpp"

namespace zentrova::testing {

namespace {

using Bytes = std::vector<uint8_t>;

// Bits of each pixel of the bitmap in plane p, packed as the archive stores them.
Bytes PlaneBytes(const TBitmap& bitmap, int plane, uint8_t bitsPerPixel) {
  const int perByte = 8 / bitsPerPixel;
  const uint8_t group = static_cast<uint8_t>((1u << bitsPerPixel) - 1);
  // Pixels are packed as one run without padding at row ends, and this size rounds down, so the
  // pixel count must be a multiple of perByte.
  Bytes bytes(bitmap.PixelCount() / static_cast<size_t>(perByte), 0);
  for (size_t i = 0; i < bitmap.PixelCount(); ++i) {
    const uint8_t bits = (bitmap.fPixels[i] >> plane) & group;
    // The first pixel of a byte takes its highest bits: at 2 bits a pixel, pixels 0 to 3 shift
    // left by 6, 4, 2 and 0.
    bytes[i / perByte] |=
        static_cast<uint8_t>(bits << (8 - bitsPerPixel * (static_cast<int>(i % perByte) + 1)));
  }
  return bytes;
}

}  // namespace

// For example 0x1234 becomes offset 4 and paragraph 0x123. The paragraph has 16 bits, so positions
// must stay below 0x100000.
void PutSegmented(Bytes& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value % 16);
  Put16(bytes, at + 2, value / 16);
}

// Undoes PutSegmented: 4 + 16 * 0x123 is 0x1234 again. All four bytes from at on must exist, as
// nothing checks the range.
uint32_t GetSegmented(const Bytes& bytes, size_t at) {
  auto word = [&](size_t i) { return uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8; };
  return word(at) + 16 * word(at + 2);
}

BitmapPtr PatternBitmap(int32_t width, int32_t height,
                        const std::function<uint8_t(int32_t x, int32_t y)>& colour) {
  BitmapPtr bitmap = CreateBitmap(width, height, EGAPalette(), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bitmap->fPixels[static_cast<size_t>(y * width + x)] = colour(x, y);
  return bitmap;
}

TPicsArchive Dave2Archive() {
  TPicsArchive a;
  // Diagonal stripes that shift with the glyph number: glyph 5 is lit where (x + row) % 4 is 1.
  // The pattern repeats every four glyphs.
  a.font = PatternBitmap(8, 64 * 8, [](int32_t x, int32_t y) {
    const int32_t glyph = y / 8;
    return static_cast<uint8_t>((x + y % 8) % 4 == glyph % 4 ? 15 : 0);
  });
  a.tiles = PatternBitmap(16, 16 * 16, [](int32_t x, int32_t y) {
    const int32_t t = y / 16, row = y % 16;
    const bool frame = x == 0 || x == 15 || row == 0 || row == 15;
    return static_cast<uint8_t>(frame ? 15 - t : t);
  });
  a.pictures = {
      {"TITLE", PatternBitmap(
                    64, 20, [](int32_t x, int32_t y) { return static_cast<uint8_t>((x / 4 + y / 4) % 16); })},
      {"SIGN",
       PatternBitmap(16, 8, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x < y ? 14 : 4); })}};
  auto disc = [](int32_t size, bool mask) {
    return PatternBitmap(size, size, [size, mask](int32_t x, int32_t y) {
      // Doubled coordinates keep the centre between two pixels in whole numbers: at size 16, x
      // runs from -15 to 15. Colours inside the disc are 1 to 14, so none equals the 0 around it.
      const int32_t dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
      const bool inside = dx * dx + dy * dy <= size * size;
      return static_cast<uint8_t>(mask ? (inside ? 0 : 15) : (inside ? 1 + (x + y) % 14 : 0));
    });
  };
  a.sprites = {{"DAVE", disc(16, false), disc(16, true), 0x0000001000000010u},
               {"ZOMBIE", disc(24, false), disc(24, true)}};
  return a;
}

void WriteDave2Game(const std::string& folder, const TPicsArchive& archive) {
  auto write = [&](const std::string& name, const Bytes& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("EGAPICS.DD2", archive.Build());
  TLevelFixture level;
  level.width = 16;
  level.height = 3;
  level.value = [](int plane, int index) {
    if (plane == 1) return static_cast<uint16_t>(index == 16 + 2 ? 1 : 0);
    // The middle row counts down: index 16 gives 15 and index 31 gives 0, while the rows around it
    // count up.
    return static_cast<uint16_t>(index / 16 == 1 ? 31 - index : index % 16);
  };
  write("LEVEL01.DD2", level.PlainBytes());
  const std::string ini = "[SPRITES.DD2]\nmax_object = 1\nobject1.sprite = 0\n";
  write("Zentrova.ini", Bytes(ini.begin(), ini.end()));
}

Bytes TPicsArchive::Build() const {
  const int perByte = 8 / bitsPerPixel;
  // The items of one plane in order, with where each starts inside the plane.
  std::vector<BitmapPtr> items;
  if (font) items.push_back(font);
  if (tiles) items.push_back(tiles);
  for (const TPicsPicture& picture : pictures) items.push_back(picture.pixels);
  for (const TPicsSprite& sprite : sprites) {
    items.push_back(sprite.colours);
    items.push_back(sprite.mask);
  }
  std::vector<uint32_t> starts;
  // Every plane has the same layout, so the starts measured for one plane serve them all.
  uint32_t planeSize = 0;
  for (const BitmapPtr& item : items) {
    starts.push_back(planeSize);
    planeSize += static_cast<uint32_t>(item->PixelCount() / static_cast<size_t>(perByte));
  }
  // An index past the last item gives the end of the plane, so a section without items still gets
  // a valid start.
  auto startOf = [&](size_t item) { return item < starts.size() ? starts[item] : planeSize; };
  // A missing font or tile set takes no item number, so its section starts where the next one does
  // and has length zero.
  const size_t fontItem = 0, tileItem = font ? 1 : 0, pictureItem = tileItem + (tiles ? 1 : 0);
  const size_t spriteItem = pictureItem + pictures.size();

  // The four 16-bit counts make the header 48 bytes instead of 40. Two pictures and two sprites
  // then put the first plane at 48 + 32 + 64 = 144.
  const uint32_t imageEntries = counts ? 48 : 40;
  const uint32_t spriteEntries = imageEntries + 16 * static_cast<uint32_t>(pictures.size());
  const uint32_t blue = spriteEntries + 32 * static_cast<uint32_t>(sprites.size());
  Bytes b(blue, 0);
  PutSegmented(b, PICS_FONT_START, blue + startOf(fontItem));
  PutSegmented(b, PICS_TILE_START, blue + startOf(tileItem));
  PutSegmented(b, PICS_IMAGE_START, blue + startOf(pictureItem));
  PutSegmented(b, PICS_SPRITE_START, blue + startOf(spriteItem));
  PutSegmented(b, PICS_IMAGE_ENTRIES, imageEntries);
  PutSegmented(b, PICS_SPRITE_ENTRIES, spriteEntries);
  // With fewer than four planes the remaining fields repeat the position of the last one, so a
  // single plane is named four times.
  for (int p = 0; p < 4; ++p)
    PutSegmented(b, PICS_BLUE_PLANE + 4 * p, blue + planeSize * std::min(p, planes - 1));
  if (counts) {
    Put16(b, PICS_COUNTS, font ? static_cast<uint32_t>(font->fHeight / 8) : 0);
    Put16(b, PICS_COUNTS + 2, tiles ? static_cast<uint32_t>(tiles->fHeight / 16) : 0);
    Put16(b, PICS_COUNTS + 4, static_cast<uint32_t>(pictures.size()));
    Put16(b, PICS_COUNTS + 6, static_cast<uint32_t>(sprites.size()));
  }
  auto widthBytes = [&](const BitmapPtr& bm) { return static_cast<uint32_t>(bm->fWidth / perByte); };
  for (size_t i = 0; i < pictures.size(); ++i) {
    const size_t at = imageEntries + 16 * i;
    Put16(b, at, widthBytes(pictures[i].pixels));
    Put16(b, at + 2, static_cast<uint32_t>(pictures[i].pixels->fHeight));
    // Table offsets count from the start of their section, unlike the header's positions: after a
    // 64 x 20 picture at 1 bit a pixel, the next one is at 160.
    Put32(b, at + 4, startOf(pictureItem + i) - startOf(pictureItem));
    PutText(b, at + 8, pictures[i].name.substr(0, 8));
  }
  for (size_t i = 0; i < sprites.size(); ++i) {
    const size_t at = spriteEntries + 32 * i;
    Put16(b, at, widthBytes(sprites[i].colours));
    Put16(b, at + 2, static_cast<uint32_t>(sprites[i].colours->fHeight));
    // A sprite is two items, hence the factor 2. With a 16 x 16 sprite first, at 1 bit a pixel,
    // its colours are at 0, its mask at 32 and the next sprite at 64.
    Put32(b, at + 4, startOf(spriteItem + 2 * i) - startOf(spriteItem));
    Put32(b, at + 8, startOf(spriteItem + 2 * i + 1) - startOf(spriteItem));
    Put32(b, at + 12, static_cast<uint32_t>(sprites[i].hitBox));
    Put32(b, at + 16, static_cast<uint32_t>(sprites[i].hitBox >> 32));
    PutText(b, at + 20, sprites[i].name.substr(0, 12));
  }
  // The buffer must still end at blue here, because the positions already written expect the first
  // plane there.
  for (int p = 0; p < planes; ++p) {
    for (const BitmapPtr& item : items) {
      Bytes plane = PlaneBytes(*item, p, bitsPerPixel);
      b.insert(b.end(), plane.begin(), plane.end());
    }
  }
  return b;
}

}  // namespace zentrova::testing
