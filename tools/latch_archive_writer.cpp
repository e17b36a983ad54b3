/*
 * Packs bitmaps into EGA bit planes and writes them as two data files plus a header that says
 * where each image lies. WriteLatchArchives first checks and places all the images, adding up
 * offsets as it goes; those same offsets then feed both the header records and the plane encoder,
 * so the two agree. Content is checked before the first file is opened, so a rejected set leaves
 * existing files untouched. The header is written first, then the latch data, then the sprite
 * data, and a failed write can leave only some of them done.
 */
#include "tools/latch_archive_writer.hpp"

#include <algorithm>

#include "codecs/lzw_encoder.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/planar_ega.hpp"
#include "streams/endian_stream.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

namespace {

constexpr int64_t PLANE_LIMIT = TSlordaxGraphicsReader::MAX_IMAGE_PLANE_BYTES;
// Must equal the bytes written before the first picture record: 16 for the four leading integers,
// 12 up to the tile count, 18 through SpritesOff and 2 for the compression flag.
constexpr int32_t HEADER_BYTES = 48;
constexpr int32_t PIC_RECORD = 16;
constexpr int32_t SPRITE_RECORD = 128;
constexpr int SPRITE_SHIFTS = 4;  // a sprite record holds one 32-byte entry per pixel shift
constexpr int LZW_BITS = 12;
// Both data files compressed; the shareware game's header says 3 as well.
constexpr uint16_t COMPRESSED = 3;

// Borrows the bitmap from the caller's archive set, which must outlive the placement lists.
struct TPlaced {
  const TBitmap* image;
  int64_t offset;  // inside each plane
};

// Checks what the header and the reader can hold; gives the image's bytes per plane.
int64_t CheckImage(const BitmapPtr& image, const std::string& what, uint8_t maxValue) {
  if (!image || image->fWidth <= 0 || image->fHeight <= 0 || image->fPixels.size() < image->PixelCount()) {
    throw GameFileError(what + " is empty");
  }
  // Eight pixels share one byte in each plane, so a width of 12 would end in half a byte.
  if (image->fWidth % 8 != 0) throw GameFileError(what + " is not a multiple of 8 pixels wide");
  if (image->fWidth / 8 > 0xFFFF || image->fHeight > 0xFFFF) throw GameFileError(what + " is too large");
  // The encoder only looks at the bits its planes cover, so a higher value would silently lose its
  // top bits.
  if (std::any_of(image->fPixels.begin(), image->fPixels.end(), [&](uint8_t v) { return v > maxValue; })) {
    throw GameFileError(what + " has colours above " + std::to_string(maxValue));
  }
  // Widened before multiplying; a 16 x 32 image gives 2 * 32 = 64 bytes.
  return int64_t{image->fWidth / 8} * image->fHeight;
}

// A name may fill the field exactly, with no terminator. Zero characters are refused because the
// field is padded with them, so one inside the name would look like its end.
void CheckName(const std::string& name, size_t room, const std::string& what) {
  if (name.size() > room || name.find('\0') != std::string::npos) {
    throw GameFileError(what + " name \"" + name + "\" does not fit " + std::to_string(room) + " characters");
  }
}

// The inverse of DecodePlanar: plane p holds bit layout.planeBits[p] of every pixel, rows back to back.
void EncodePlanar(const TBitmap& image, int64_t offset, const TPlanarLayout& layout,
                  std::vector<uint8_t>& data) {
  const int64_t widthBytes = image.fWidth / 8;
  for (size_t p = 0; p < layout.planeBits.size(); ++p) {
    const int bit = layout.planeBits[p];
    // The image sits at the same offset in every plane; only the stride changes with p. The buffer
    // must already have room for all planes.
    uint8_t* out = data.data() + offset + layout.planeStride * static_cast<int64_t>(p);
    const uint8_t* pixel = image.fPixels.data();
    for (int64_t k = 0; k < widthBytes * image.fHeight; ++k, pixel += 8) {
      uint8_t bits = 0;
      // The leftmost pixel lands in the highest bit: pixels 1,0,0,0,0,0,0,1 give 0x81 for bit 0.
      for (int b = 0; b < 8; ++b) bits |= static_cast<uint8_t>(((pixel[b] >> bit) & 1) << (7 - b));
      out[k] = bits;
    }
  }
}

std::vector<uint8_t> Planes(const std::vector<TPlaced>& images, int64_t planeSize, bool mask) {
  // Starts zeroed, so the padding between sprites is written as zeros. The mask adds a fifth
  // plane.
  std::vector<uint8_t> data(static_cast<size_t>(planeSize * (mask ? 5 : 4)), 0);
  const TPlanarLayout layout = SequentialPlanes(planeSize, mask);
  for (const TPlaced& placed : images) EncodePlanar(*placed.image, placed.offset, layout, data);
  return data;
}

void WriteFixedString(TStream& out, const std::string& text, size_t room) {
  std::string field = text;
  // Would cut a longer text without notice, so names go through CheckName with the same room
  // first.
  field.resize(room, '\0');
  out.WriteText(field);
}

std::vector<uint8_t> CompressedPlanes(const std::vector<uint8_t>& planes) {
  TDynamicMemoryStream out;
  CompressLZW(planes, out, {LZW_BITS, true});
  std::vector<uint8_t> bytes(static_cast<size_t>(out.Size()));
  // Writing leaves the position at the end, so go back before reading the result.
  out.Seek(0);
  out.Read(bytes.data(), out.Size());
  return bytes;
}

}  // namespace

void WriteGameFile(const std::string& path, const std::function<void(const StreamPtr&)>& write) {
  StreamPtr opened = OpenStream(path, OpenMode::Write);
  if (!opened) throw GameFileError("Couldn't create " + path);
  StreamPtr out = LittleEndianStream(opened);
  try {
    write(out);
  } catch (const StreamWriteError&) {
    // Only write errors are translated here, after closing the file; other exceptions from the
    // callback pass through unchanged.
    out->Close();
    throw GameFileError("Couldn't write " + path);
  }
  // Data can still fail to reach the file at this point. The result is kept so that the file is
  // closed before the error is thrown.
  const bool flushed = out->Flush() == 0;
  out->Close();
  if (!flushed) throw GameFileError("Couldn't write " + path);
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteGameFile(
      path, [&](const StreamPtr& out) { out->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size())); });
}

void WriteLatchArchives(const TLatchArchiveSet& set, const std::string& dir, const std::string& ext) {
  // Latch plane: the font, then the tiles, then the pictures, each image's rows back to back.
  std::vector<TPlaced> latch;
  // Running end of the plane: each image is placed at the current value, which then grows by the
  // image's bytes per plane.
  int64_t latchSize = 0;
  int64_t numFont = 0;
  if (set.Font) {
    if (set.Font->fWidth != 8 || set.Font->fHeight % 8 != 0)
      throw GameFileError("font is not a column of 8 x 8 glyphs");
    numFont = set.Font->fHeight / 8;
    latch.push_back({set.Font.get(), latchSize});
    latchSize += CheckImage(set.Font, "font", 15);
  }
  if (!set.Tiles || set.Tiles->fWidth != 16 || set.Tiles->fHeight < 16 || set.Tiles->fHeight % 16 != 0) {
    throw GameFileError("tiles are not a column of 16 x 16 tiles");
  }
  const int64_t numTiles = set.Tiles->fHeight / 16;
  // With a font of 256 glyphs (8 x 2048 pixels) the tiles start at 2048; without a font they start
  // at 0.
  const int64_t tilesOff = latchSize;
  latch.push_back({set.Tiles.get(), latchSize});
  latchSize += CheckImage(set.Tiles, "tiles", 15);
  const int64_t picsOff = latchSize;
  std::vector<int64_t> picOffsets;
  for (size_t i = 0; i < set.Pictures.size(); ++i) {
    const std::string what = "picture " + std::to_string(i);
    CheckName(set.Pictures[i].Name, 8, what);
    const int64_t bytes = CheckImage(set.Pictures[i].Image, what, 15);
    // Relative to the first picture, unlike the offset kept for the encoder, which counts from the
    // start of the plane.
    picOffsets.push_back(latchSize - picsOff);
    latch.push_back({set.Pictures[i].Image.get(), latchSize});
    latchSize += bytes;
  }
  // The reader's bitmap heights are 16-bit: NumFont x 8 and NumTiles x 16 must not wrap.
  if (numFont * 8 > 0xFFFF || numTiles * 16 > 0xFFFF || set.Pictures.size() > 0xFFFF) {
    throw GameFileError("too many glyphs, tiles or pictures");
  }
  if (latchSize > PLANE_LIMIT) throw GameFileError("latch images do not fit one EGA plane");

  // Sprite plane: each sprite starts on a paragraph, since its offset is stored in paragraphs.
  std::vector<TPlaced> sprites;
  std::vector<int64_t> spriteOffsets;
  int64_t spriteSize = 0;
  for (size_t i = 0; i < set.Sprites.size(); ++i) {
    const std::string what = "sprite " + std::to_string(i);
    CheckName(set.Sprites[i].Name, 12, what);
    const int64_t bytes = CheckImage(set.Sprites[i].Image, what, 31);
    spriteOffsets.push_back(spriteSize);
    sprites.push_back({set.Sprites[i].Image.get(), spriteSize});
    // Rounds up to 16 bytes: a 16 x 20 sprite needs 40 and takes 48, so the next one starts at
    // paragraph 3.
    spriteSize += (bytes + 15) / 16 * 16;
  }
  if (set.Sprites.size() > 0xFFFF) throw GameFileError("too many sprites");
  if (spriteSize > PLANE_LIMIT) throw GameFileError("sprites do not fit one EGA plane");

  const int32_t picEntryStart = HEADER_BYTES;
  // Sprite records follow the picture records directly; two pictures put them at 48 + 32 = 80.
  const int32_t spriteEntryStart = picEntryStart + PIC_RECORD * static_cast<int32_t>(set.Pictures.size());
  WriteGameFile(dir + "EGAHEAD" + ext, [&](const StreamPtr& stream) {
    TStream& out = *stream;
    out.WriteInt(static_cast<int32_t>(latchSize));
    out.WriteInt(static_cast<int32_t>(spriteSize));
    out.WriteInt(picEntryStart);
    out.WriteInt(spriteEntryStart);
    out.WriteShort(static_cast<uint16_t>(numFont));
    out.WriteInt(0);  // FontOff
    out.WriteText(std::string(6, '\0'));
    out.WriteShort(static_cast<uint16_t>(numTiles));
    out.WriteInt(static_cast<int32_t>(tilesOff));
    out.WriteShort(static_cast<uint16_t>(set.Pictures.size()));
    out.WriteInt(static_cast<int32_t>(picsOff));
    out.WriteShort(static_cast<uint16_t>(set.Sprites.size()));
    out.WriteInt(0);  // SpritesOff
    out.WriteShort(set.Compressed ? COMPRESSED : 0);
    for (size_t i = 0; i < set.Pictures.size(); ++i) {
      const TBitmap& image = *set.Pictures[i].Image;
      out.WriteShort(static_cast<uint16_t>(image.fWidth / 8));
      out.WriteShort(static_cast<uint16_t>(image.fHeight));
      out.WriteInt(static_cast<int32_t>(picOffsets[i]));
      WriteFixedString(out, set.Pictures[i].Name, 8);
    }
    for (size_t i = 0; i < set.Sprites.size(); ++i) {
      const TBitmap& image = *set.Sprites[i].Image;
      // The game keeps one entry per pixel shift; all of them describe the one unshifted image here.
      for (int shift = 0; shift < SPRITE_SHIFTS; ++shift) {
        out.WriteShort(static_cast<uint16_t>(image.fWidth / 8));
        out.WriteShort(static_cast<uint16_t>(image.fHeight));
        // Zero for each sprite because of the rounding above; the next field carries the whole
        // offset.
        out.WriteShort(static_cast<uint16_t>(spriteOffsets[i] & 15));
        out.WriteShort(static_cast<uint16_t>(spriteOffsets[i] >> 4));
        // Hit box: the whole image as left, top, right, bottom in 1/256 pixels, as the game stores it.
        out.WriteShort(0);
        out.WriteShort(0);
        // The edge is the last pixel, not the width: 16 pixels wide gives 15 * 256 = 3840.
        out.WriteShort(static_cast<uint16_t>((image.fWidth - 1) << 8));
        out.WriteShort(static_cast<uint16_t>((image.fHeight - 1) << 8));
        WriteFixedString(out, set.Sprites[i].Name, 12);
        out.WriteInt(0);  // handle
      }
    }
  });
  static_assert(SPRITE_SHIFTS * 32 == SPRITE_RECORD);

  auto writeData = [&](const std::string& name, const std::vector<uint8_t>& planes) {
    // Each file is compressed on its own, under the same flag that the header records.
    WriteWholeFile(dir + name + ext, set.Compressed ? CompressedPlanes(planes) : planes);
  };
  writeData("EGALATCH", Planes(latch, latchSize, false));
  // Without sprites the plane size is 0, and the file is still created.
  writeData("EGASPRIT", Planes(sprites, spriteSize, true));
}

}  // namespace zentrova
