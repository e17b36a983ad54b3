// Images of the chunked archives: pictures, masked pictures and sprites (one chunk each, sized by
// their tables), tilesets, fonts, and the export of everything, the chunks it cannot show included.
#include <algorithm>
#include <tuple>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/planar_ega.hpp"
#include "graphics/xga_font.hpp"
#include "image/png.hpp"
#include "streams/memory_stream.hpp"
#include "streams/safe_file.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

// A Huffman code is at least one bit long, so one stored byte expands to eight bytes at most.
// ImageFromChunk builds its size limit on this.
constexpr int64_t LEAVES_PER_BYTE = 8;
constexpr int32_t TILES_PER_ROW = 18;

// The table has exactly count entries; a shorter palette leaves the rest 0, so every pixel value
// below count has a colour.
ColorTable FirstColours(const std::vector<uint32_t>& palette, size_t count) {
  auto table = std::make_shared<std::vector<uint32_t>>(count, 0);
  std::copy_n(palette.begin(), std::min(count, palette.size()), table->begin());
  return table;
}

// count bytes from offset of the stream; what it does not hold reads as 0.
std::vector<uint8_t> ImageBytes(TStream& stream, int64_t offset, int64_t count, bool seek) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(count, 0)), 0);
  if (seek && stream.Seek(offset) != offset) return bytes;
  int64_t got = 0;
  // A read may deliver less than was asked for, so this goes on until count bytes are in or the
  // stream gives no more.
  while (got < count) {
    int64_t n = stream.Read(bytes.data() + got, count - got);
    if (n <= 0) break;
    got += n;
  }
  return bytes;
}

// Byte i of an image's bytes; those it lacks read as 0.
uint8_t ByteOf(std::span<const uint8_t> bytes, int64_t i) {
  return i < static_cast<int64_t>(bytes.size()) ? bytes[static_cast<size_t>(i)] : 0;
}

std::shared_ptr<TMemoryStream> StreamOf(std::vector<uint8_t> bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

// Null passes through, so the pixmap getters report a missing image just as the bitmap getters do.
PixmapPtr PixmapOf(const BitmapPtr& bitmap) {
  return bitmap ? bitmap->ToPixmap(true) : nullptr;
}

// Tab, line feed, carriage return and 26, the end mark of DOS text files, count as text, and so
// does everything from 32 up, the upper half of the byte range included.
bool IsTextByte(uint8_t b) {
  return b == 9 || b == 10 || b == 13 || b == 26 || b >= 32;
}

}  // namespace

// Stops at the first block with a byte that is not text. A source that opens but holds nothing
// counts as text; one that cannot be opened does not.
bool IsTextData(const TStreamSource& source) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return false;
  TScopedClose close(in);
  uint8_t block[4096];
  for (int64_t n; (n = in->Read(block, sizeof block)) > 0;) {
    if (!std::all_of(block, block + n, IsTextByte)) return false;
  }
  return true;
}

ColorTable TEGAGraphReader::ImagePalette(bool masked) {
  return masked ? GetMaskedPalette(*palette) : FirstColours(*palette, 16);
}

// The palette is cut to four colours before the masked one is made from it, since the colour part
// of a CGA pixel is two bits.
ColorTable TCGAGraphReader::ImagePalette(bool masked) {
  ColorTable four = FirstColours(*palette, 4);
  return masked ? GetMaskedPalette(*four) : four;
}

// The masked flag changes nothing here: a VGA pixel uses its whole byte for the colour and the
// decoder knows no mask plane.
ColorTable TVGAGraphReader::ImagePalette(bool) {
  return FirstColours(*palette, 256);
}

namespace {

// The planes of an EGA image in a chunk, plane bytes a plane: the mask plane first when masked.
TPlanarLayout ChunkPlanes(int64_t plane, bool masked) {
  TPlanarLayout layout = SequentialPlanes(plane, false);
  // The mask becomes bit 4, above the four colour bits: colour 5 with its mask bit set is pixel
  // value 21.
  if (masked) layout.planeBits = {4, 0, 1, 2, 3};
  return layout;
}

// The pixel number of the i-th value a VGA chunk stores for an image width pixels wide: each plane
// holds every fourth pixel of each row, and a row's last byte may lie past its end (-1).
int64_t VgaPixel(int64_t i, int32_t width, int32_t height) {
  // For an image of 6 x 2, a row takes 2 bytes and a plane 4. Value 7 is then in plane 1, row 1,
  // at x = 1 + 4 * 1 = 5, which is pixel 11. Value 9 is in plane 2, row 0, at x = 6, past the end,
  // so it gives -1. Neither dimension may be 0, as both end up in a divisor; the callers' loops
  // have no values to visit in that case.
  const int64_t rowBytes = (int64_t{width} + 3) / 4;
  const int64_t planeBytes = rowBytes * height;
  const int64_t plane = i / planeBytes, y = i % planeBytes / rowBytes, x = plane + 4 * (i % rowBytes);
  return x < width ? y * width + x : -1;
}

}  // namespace

// The width counts the bytes of one row in one plane, not pixels: a width of 5 makes a bitmap 40
// pixels wide. A masked image has five planes of width * height bytes instead of four.
BitmapPtr TEGAGraphReader::RawToBitmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                                       int64_t offset) {
  if (!stream) return nullptr;
  const bool masked = flags & 1;
  const int64_t plane = int64_t{std::max(width, 0)} * std::max(height, 0);
  std::vector<uint8_t> bytes = ImageBytes(*stream, offset, plane * (masked ? 5 : 4), true);
  BitmapPtr bitmap = CreateBitmap(width * 8, height, ImagePalette(masked), 0);
  DecodeRaw(bytes, flags, width, height, *bitmap);
  return bitmap;
}

void TEGAGraphReader::DecodeRaw(std::span<const uint8_t> bytes, uint8_t flags, int32_t width, int32_t height,
                                TBitmap& image) {
  DecodePlanar(bytes, 0, ChunkPlanes(int64_t{std::max(width, 0)} * std::max(height, 0), flags & 1), image);
}

// The inverse of DecodeRaw, with the width taken back from pixels to bytes; it expects a bitmap
// whose width is a multiple of 8.
std::vector<uint8_t> TEGAGraphReader::BitmapToRaw(const TBitmap& bitmap, uint8_t flags) {
  const bool masked = flags & 1;
  const int64_t plane = int64_t{bitmap.fWidth / 8} * bitmap.fHeight;
  std::vector<uint8_t> bytes(static_cast<size_t>(plane * (masked ? 5 : 4)), 0);
  EncodePlanar(bitmap, ChunkPlanes(plane, masked), bytes, 0);
  return bytes;
}

// Here one byte of width is four pixels, and a masked image is two blocks of equal size instead of
// one.
BitmapPtr TCGAGraphReader::RawToBitmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                                       int64_t offset) {
  if (!stream) return nullptr;
  const bool masked = flags & 1;
  const int64_t block = int64_t{std::max(width, 0)} * std::max(height, 0);
  std::vector<uint8_t> bytes = ImageBytes(*stream, offset, block * (masked ? 2 : 1), true);
  BitmapPtr bitmap = CreateBitmap(width * 4, height, ImagePalette(masked), 0);
  DecodeRaw(bytes, flags, width, height, *bitmap);
  return bitmap;
}

void TCGAGraphReader::DecodeRaw(std::span<const uint8_t> bytes, uint8_t flags, int32_t width, int32_t height,
                                TBitmap& image) {
  const bool masked = flags & 1;
  const int64_t block = int64_t{std::max(width, 0)} * std::max(height, 0);
  // The mask block gives the upper two bits of each pixel, the colour block the lower two.
  const int64_t colour = masked ? block : 0;
  // The leftmost pixel sits in the top two bits: the colour byte 0x1B gives the pixels 0, 1, 2, 3.
  // With a mask byte of 0xC0 before it, the first becomes 3 << 2 | 0 = 12 and the others stay as
  // they are.
  for (int64_t i = 0; i < block; ++i) {
    for (int g = 0; g < 4; ++g) {
      const int shift = 6 - 2 * g;
      const int mask = masked ? (ByteOf(bytes, i) >> shift) & 3 : 0;
      const int value = (ByteOf(bytes, colour + i) >> shift) & 3;
      // The bits are OR-ed in, so the image must come in with its pixels at 0.
      image.fPixels[static_cast<size_t>(4 * i + g)] |= static_cast<uint8_t>(mask << 2 | value);
    }
  }
}

// Splits each pixel again: 14 puts 3 into the mask block and 2 into the colour block. The pixels
// are numbered straight through the rows, so the width has to be a multiple of 4.
std::vector<uint8_t> TCGAGraphReader::BitmapToRaw(const TBitmap& bitmap, uint8_t flags) {
  const bool masked = flags & 1;
  const int64_t block = int64_t{bitmap.fWidth / 4} * bitmap.fHeight;
  std::vector<uint8_t> bytes(static_cast<size_t>(block * (masked ? 2 : 1)), 0);
  const int64_t colour = masked ? block : 0;
  for (int64_t i = 0; i < block; ++i) {
    for (int g = 0; g < 4; ++g) {
      const int shift = 6 - 2 * g;
      const uint8_t pixel = bitmap.fPixels[static_cast<size_t>(4 * i + g)];
      if (masked) bytes[static_cast<size_t>(i)] |= static_cast<uint8_t>((pixel >> 2 & 3) << shift);
      bytes[static_cast<size_t>(colour + i)] |= static_cast<uint8_t>((pixel & 3) << shift);
    }
  }
  return bytes;
}

BitmapPtr TVGAGraphReader::RawToBitmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                                       int64_t offset) {
  if (!stream) return nullptr;
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int64_t rowBytes = (int64_t{width} + 3) / 4;
  // A negative offset means no seek: the image is read from where the stream stands. The EGA and
  // CGA versions always seek.
  std::vector<uint8_t> bytes = ImageBytes(*stream, offset, 4 * rowBytes * height, offset >= 0);
  BitmapPtr bitmap = CreateBitmap(width, height, ImagePalette(false), 0);
  DecodeRaw(bytes, flags, width, height, *bitmap);
  return bitmap;
}

void TVGAGraphReader::DecodeRaw(std::span<const uint8_t> bytes, uint8_t, int32_t width, int32_t height,
                                TBitmap& image) {
  const int64_t count = 4 * ((int64_t{width} + 3) / 4) * height;
  for (int64_t i = 0; i < count; ++i) {
    // Bytes that only fill up a row are passed over; without this test they would land in the next
    // row.
    const int64_t pixel = VgaPixel(i, width, height);
    if (pixel >= 0) image.fPixels[static_cast<size_t>(pixel)] |= ByteOf(bytes, i);
  }
}

std::vector<uint8_t> TVGAGraphReader::BitmapToRaw(const TBitmap& bitmap, uint8_t) {
  // The width is rounded up to whole groups of four pixels, so a 6-pixel row takes 8 bytes; the
  // two that belong to no pixel stay 0.
  std::vector<uint8_t> bytes(static_cast<size_t>(4 * ((int64_t{bitmap.fWidth} + 3) / 4) * bitmap.fHeight), 0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int64_t pixel = VgaPixel(static_cast<int64_t>(i), bitmap.fWidth, bitmap.fHeight);
    if (pixel >= 0) bytes[i] = bitmap.fPixels[static_cast<size_t>(pixel)];
  }
  return bytes;
}

PixmapPtr TEGAGraphReader::PlanarToPixmap(const StreamPtr& stream, uint8_t flags, int32_t width,
                                          int32_t height, int64_t offset) {
  return PixmapOf(RawToBitmap(stream, flags, width, height, offset));
}

BitmapPtr TEGAGraphReader::ImageFromChunk(int64_t chunk, int64_t size, uint16_t width, uint16_t height,
                                          uint8_t flags) {
  // The records' 32-bit sizes may have wrapped; what decides is what the chunk could expand to.
  const int64_t most = std::max<int64_t>(GraphicsSize() - head->Offset(chunk) - 4, 0) * LEAVES_PER_BYTE;
  // Tested before anything is allocated, so a damaged table record cannot ask for a huge bitmap.
  // If 104 bytes lie between the chunk's offset and the end of the file, 4 go to the length field
  // and the other 100 can give 800 bytes at most. The limit runs to the end of the file and not to
  // the next chunk, so it is generous.
  if (IsSparse(chunk) || size > most || int64_t{width} * height > most) {
    LogLine("WARNING: Chunk " + std::to_string(chunk) + " cannot hold its " + std::to_string(width) + " x " +
            std::to_string(height) + " image; it is left out.");
    return nullptr;
  }
  // The expanded chunk holds just this image, which is why the offset is 0.
  return RawToBitmap(StreamOf(ExpandNormalChunk(chunk, size)), flags, width, height, 0);
}

// The index is held against the count and also against the records actually loaded, as the two can
// differ. Masked pictures and sprites do the same.
BitmapPtr TEGAGraphReader::GetUnMaskedBitmap(int64_t index) {
  if (index < 0 || index >= UnmaskCount || index >= static_cast<int64_t>(UnmaskInfo.size())) return nullptr;
  const TPictureInfo& entry = *UnmaskInfo[static_cast<size_t>(index)];
  return ImageFromChunk(UnmaskStart + index, entry.size, entry.Width, entry.Height, 0);
}

BitmapPtr TEGAGraphReader::GetMaskedBitmap(int64_t index) {
  if (index < 0 || index >= MaskedCount || index >= static_cast<int64_t>(MaskedInfo.size())) return nullptr;
  const TPictureInfo& entry = *MaskedInfo[static_cast<size_t>(index)];
  // Bit 0 of the flags is what makes the decoders expect a mask; unmasked pictures pass 0.
  return ImageFromChunk(MaskedStart + index, entry.size, entry.Width, entry.Height, 3);
}

BitmapPtr TEGAGraphReader::GetSpriteBitmap(int64_t index) {
  if (index < 0 || index >= SpriteCount || index >= static_cast<int64_t>(SpriteInfo.size())) return nullptr;
  const TSpriteInfo& entry = *SpriteInfo[static_cast<size_t>(index)];
  return ImageFromChunk(SpriteStart + index, entry.size, entry.Width, entry.Height, 3);
}

// The tile methods below take a kind's edge, flags, count and first chunk from here. Nothing comes
// back without info or for an unknown kind, and each of them treats that as having no such tiles.
std::optional<TTileRun> TEGAGraphReader::TileRun(uint8_t kind) const {
  if (!info) return std::nullopt;
  switch (kind) {
    case TILE8:
      return TTileRun{8, 0, info->Tile8Count, info->Tile8Start};
    case TILE8M:
      return TTileRun{8, 3, info->Tile8MCount, info->Tile8MStart};
    case TILE16:
      return TTileRun{16, 0, info->Tile16Count, info->Tile16Start};
    case TILE16M:
      return TTileRun{16, 3, info->Tile16MCount, info->Tile16MStart};
    case TILE32:
      return TTileRun{32, 0, info->Tile32Count, info->Tile32Start};
    case TILE32M:
      return TTileRun{32, 3, info->Tile32MCount, info->Tile32MStart};
    default:
      return std::nullopt;
  }
}

bool TEGAGraphReader::TileExists(uint8_t kind, int64_t index) {
  std::optional<TTileRun> layout = TileRun(kind);
  if (!layout || index < 0 || index >= layout->count) return false;
  // An 8x8 tile has no chunk of its own, so those of a kind exist or are missing together. A chunk
  // number beyond the head gives offset -1 and counts as missing.
  const int64_t chunk = kind <= TILE8M ? layout->start : layout->start + index;
  return head && head->Offset(chunk) != -1;
}

// Finds the expanded size of a tile chunk from the tile counts, as such a chunk carries no length
// of its own; 0 means that the chunk belongs to no tile kind.
int64_t TEGAGraphReader::TileChunkBytes(int64_t chunk) {
  for (uint8_t kind = TILE8; kind <= TILE32M; ++kind) {
    std::optional<TTileRun> layout = TileRun(kind);
    // A kind without tiles may still have a start number; skipping it keeps that number from
    // claiming a chunk of another kind.
    if (!layout || layout->count == 0) continue;
    // The 8x8 tiles of a kind share one chunk; the larger ones have one each.
    if (kind <= TILE8M && chunk == layout->start) return TileBytes(kind) * layout->count;
    if (kind > TILE8M && chunk >= layout->start && chunk < layout->start + layout->count)
      return TileBytes(kind);
  }
  return 0;
}

// Builds a column one tile wide, so the pixels of a tile lie together and tile i starts at i *
// edge * edge: tile 3 of a 16x16 set starts at pixel 768.
BitmapPtr TEGAGraphReader::GetTilesetBitmap(uint8_t kind) {
  std::optional<TTileRun> layout = TileRun(kind);
  if (!layout || layout->count == 0 || !head) return nullptr;
  const int32_t edge = layout->edge;
  const int64_t size = TileBytes(kind);
  int64_t count = layout->count;
  // One chunk per big tile: tiles past the offset table cannot exist and get no rows.
  if (kind > TILE8M) count = std::clamp<int64_t>(head->EntryCount - layout->start, 0, count);
  BitmapPtr tileset = CreateBitmap(edge, static_cast<int32_t>(edge * count), nullptr, 0);
  // Each tile is decoded into one picture of a tile and copied to its place.
  BitmapPtr tile = CreateBitmap(edge, edge, nullptr, 0);
  bool decoded = false;
  auto paste = [&](std::span<const uint8_t> bytes, int64_t i) {
    // Cleared for each tile because the CGA and VGA decoders OR their bits in; otherwise the tile
    // before would show through.
    std::fill(tile->fPixels.begin(), tile->fPixels.end(), 0);
    // DecodeRaw takes the width in the reader's own stored unit, not in pixels, hence the
    // division.
    DecodeRaw(bytes, layout->flags, edge / PPB, edge, *tile);
    std::copy(tile->fPixels.begin(), tile->fPixels.end(),
              tileset->fPixels.begin() + static_cast<std::ptrdiff_t>(i * edge * edge));
    decoded = true;
  };
  if (kind <= TILE8M) {
    std::vector<uint8_t> bytes = ExpandTileChunk(layout->start, count * size);
    bytes.resize(static_cast<size_t>(count * size), 0);  // what the chunk lacks reads as 0
    for (int64_t i = 0; i < count; ++i)
      paste(std::span(bytes).subspan(static_cast<size_t>(i * size), static_cast<size_t>(size)), i);
  } else {
    for (int64_t i = 0; i < count; ++i) {
      std::vector<uint8_t> bytes = ExpandTileChunk(layout->start + i, size);
      // The place in the column is kept, so the tiles after it still sit at their own index.
      if (bytes.empty()) continue;  // an empty chunk: the tile stays 0
      paste(bytes, i);
    }
  }
  // The colours of a decoded tile, as RawToBitmap gives them.
  if (decoded) tileset->fColorTable = ImagePalette(layout->flags & 1);
  return tileset;
}

// The index is not checked here; GetFontBitmap and the export loop keep it within FontCount.
// INT64_MAX means that no size is expected of the chunk.
PixmapPtr TEGAGraphReader::GetFont(int64_t index) {
  TxGAFont font;
  font.LoadHeader(StreamOf(ExpandNormalChunk(int64_t{FontStart} + index, INT64_MAX)));
  return font.GetFont();
}

MaskedBitmapPtr TEGAGraphReader::GetFontBitmap(int64_t index) {
  if (index < 0 || index >= FontCount) return nullptr;
  PixmapPtr pixmap = GetFont(index);
  return pixmap ? PixmapToMaskedBitmap(pixmap, *palette) : nullptr;
}

PixmapPtr TEGAGraphReader::GetUnMasked(int64_t index) {
  return PixmapOf(GetUnMaskedBitmap(index));
}

PixmapPtr TEGAGraphReader::GetMasked(int64_t index) {
  return PixmapOf(GetMaskedBitmap(index));
}

PixmapPtr TEGAGraphReader::GetSprite(int64_t index) {
  return PixmapOf(GetSpriteBitmap(index));
}

PixmapPtr TEGAGraphReader::GetTileset(uint8_t kind) {
  return PixmapOf(GetTilesetBitmap(kind));
}

BitmapPtr TEGAGraphReader::GetTileBM() {
  return GetTilesetBitmap(TILE16);
}

BitmapPtr TEGAGraphReader::GetSpriteBM(uint16_t index) {
  return GetSpriteBitmap(index);
}

// Hands over pictures, masked pictures, sprites, fonts, tiles and then the remaining chunks, one
// item at a time. An image that could not be made is still handed over, with a null bitmap, so a
// sink has to test for it. A font gives two items, its raw bytes and its picture.
void TEGAGraphReader::ForEachExport(const ChunkExportSink& sink) {
  using K = TChunkExport::TKind;
  // One namer serves the whole run, so all names are made under the same settings.
  TExportNamer names(Names);
  auto image = [&](K kind, int64_t index, const BitmapPtr& bitmap, const std::vector<TNamePart>& name,
                   bool transparent) {
    sink({kind, index, names.Name(name), bitmap, {}, transparent});
  };
  auto n = [](int64_t value) { return std::to_string(value); };
  // Chunk numbers reach the head's last entry; each kind counts its own from 0.
  const int64_t lastChunk = head ? head->EntryCount - 1 : 0;
  auto chunk = [lastChunk](int64_t value) { return TNameNumber{value, lastChunk}; };
  // The second number is the highest index of the kind, so 20 pictures pass 19.
  auto index = [](int64_t value, int64_t count) { return TNameNumber{value, count - 1}; };

  for (int64_t i = 0; i < UnmaskCount; ++i) {
    image(K::Picture, i, GetUnMaskedBitmap(i),
          {"UNMASKED ", index(i, UnmaskCount), " CHUNK ", chunk(UnmaskStart + i), ".PNG"}, false);
  }
  for (int64_t i = 0; i < MaskedCount; ++i) {
    image(K::MaskedPicture, i, GetMaskedBitmap(i),
          {"MASKED ", index(i, MaskedCount), " CHUNK ", chunk(MaskedStart + i), ".PNG"}, true);
  }
  for (int64_t i = 0; i < SpriteCount; ++i) {
    image(K::Sprite, i, GetSpriteBitmap(i),
          {"SPRITE ", index(i, SpriteCount), " CHUNK ", chunk(SpriteStart + i), ".PNG"}, true);
  }
  for (int64_t i = 0; i < FontCount; ++i) {
    sink({K::FontChunk, i, names.Name({"FONT ", index(i, FontCount), ".BIN"}), nullptr,
          ExpandNormalChunk(int64_t{FontStart} + i, INT64_MAX), false});
    PixmapPtr font = GetFont(i);
    image(K::Font, i, font ? PixmapToMaskedBitmap(font, *palette) : nullptr,
          {"FONT ", index(i, FontCount), ".PNG"}, false);
  }
  // The tile counts and the first of the remaining chunks come from info, so without it the export
  // ends with the fonts.
  if (!info) return;
  for (auto [kind, count, name, transparent] :
       {std::tuple{TILE8, info->Tile8Count, "TILE8.PNG", false},
        std::tuple{TILE8M, info->Tile8MCount, "TILE8M.PNG", true},
        std::tuple{TILE16, info->Tile16Count, "TILE16.PNG", false},
        std::tuple{TILE16M, info->Tile16MCount, "TILE16M.PNG", true},
        std::tuple{TILE32, info->Tile32Count, "TILE32.PNG", false},
        std::tuple{TILE32M, info->Tile32MCount, "TILE32M.PNG", true}}) {
    if (count == 0) continue;
    BitmapPtr tiles = GetTilesetBitmap(kind);
    // The 16x16 tiles as a sheet; the others stay one column.
    if (tiles && (kind == TILE16 || kind == TILE16M)) tiles->RearrangeTiles(16, 16, TILES_PER_ROW);
    // For tiles the index field carries the kind; ExportAll relies on that.
    image(K::Tiles, kind, tiles, {name}, transparent);
  }
  // The other chunks of a sound archive lie side by side: stored bytes beyond the file's size mean
  // its head points many chunks at the same bytes, each of which would be expanded again.
  int64_t stored = 0;
  // Stops before the head's last entry, which normally only marks the end of the chunks.
  for (int64_t x = info->ExternStart; head && x < head->EntryCount - 1; ++x) {
    // A chunk of no stored bytes (the head repeats an offset) is empty: there is nothing to write.
    if (head->Offset(x) == -1 || head->Size(x) <= 0) continue;
    stored += head->Size(x);
    // In a file of 1000 bytes, chunks of 600 and 500 stored bytes add up to 1100, so the second
    // one ends the loop before it is expanded.
    if (stored > GraphicsSize()) {
      LogLine("WARNING: Chunks " + n(x) + " and on overlap the chunks before them; they are left out.");
      break;
    }
    std::vector<uint8_t> bytes = ExpandNormalChunk(x, INT64_MAX);
    if (bytes.empty()) continue;
    // The name is settled before the bytes are moved into the item, because the choice between
    // text and binary has to look at them.
    const std::string name = names.Name({"CHUNK ", chunk(x), IsTextData(StreamOf(bytes)) ? ".TXT" : ".BIN"});
    sink({K::Chunk, x, name, nullptr, std::move(bytes), false});
  }
}

// Writes each item as it comes, so only one is held here at a time. A file that cannot be written
// is reported through OnFileExported with the reason, and the export goes on; the result is 0
// either way.
int TEGAGraphReader::ExportAll(const std::string& dir) {
  ForEachExport([&](const TChunkExport& item) {
    const std::string path = JoinPath(dir, item.name);
    if (item.kind == TChunkExport::TKind::Tiles && (item.index == TILE16 || item.index == TILE16M)) {
      const uint16_t count = item.index == TILE16 ? info->Tile16Count : info->Tile16MCount;
      // A count that does not fill its last row of 18 only gives a message, and the sheet is still
      // written: 40 tiles leave 4 in the third row.
      if (count % TILES_PER_ROW != 0) {
        Channel().Message(
            item.index == TILE16 ? "WARNING: Tile16 <> 0 (mod 18)" : "WARNING: Tile16m <> 0 (mod 18)", false);
      }
    }
    std::string reason;
    if (item.image) {
      const bool written = SavePNG(item.image, path, item.transparent, &reason);
      // An item whose image is null matches neither branch, so it is neither written nor reported.
      TellExported(OnFileExported, path, written, reason);
    } else if (item.kind == TChunkExport::TKind::FontChunk || item.kind == TChunkExport::TKind::Chunk) {
      // The bytes are written as they were expanded, and a font chunk that expanded to nothing
      // still goes through here with a length of 0.
      const bool written = WriteTarget(
          path,
          [&](TStream& out) { out.WriteBytes(item.bytes.data(), static_cast<int64_t>(item.bytes.size())); },
          &reason);
      TellExported(OnFileExported, path, written, reason);
    }
  });
  return 0;
}

}  // namespace zentrova
