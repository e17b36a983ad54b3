// The single-file PICS picture archive: a header of segmented (offset, paragraph) positions, tables
// of named images and sprites, then the pixel data as planes stored one after another, each plane
// laid out alike. The EGA, CGA and VGA variants differ only in plane count and bits per pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graphics_reader.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

struct TImageEntry {
  virtual ~TImageEntry() = default;

  uint16_t Width = 0;  // bytes per row of one plane
  uint16_t Height = 0;
  int32_t Offset = 0;  // inside each plane, from the base of its kind
  std::string Name;
};

struct TPicSpriteEntry : TImageEntry {
  int32_t MaskOffset = 0;  // of the mask image, from the sprite base
  uint64_t HitBox = 0;     // kept as read; the viewer has no use for it
};

TImageEntry CreateImageEntry(uint16_t width, uint16_t height, int32_t offset);
// One table record each; nothing for a null stream. Throw StreamReadError when the record is cut short.
std::optional<TImageEntry> ReadImageEntry(const StreamPtr& stream);
std::optional<TPicSpriteEntry> ReadPicSpriteEntry(const StreamPtr& stream);

struct TSegmentedOffset {
  uint16_t Offset = 0;  // within the paragraph: below 16 in a well-formed file
  uint16_t Paragraph = 0;
  int32_t Value() const { return int32_t{Offset} + 16 * int32_t{Paragraph}; }
};
TSegmentedOffset ReadSegmentedOffset(TStream& stream);

class TPics : public TGraphicsReader {
 public:
  // The file is read whole: far more than the largest picture archive of the family, and refused
  // beyond it before any of it is read.
  static constexpr int64_t MAX_FILE_BYTES = 64 << 20;
  static constexpr int64_t COUNT_BYTES = 8;
  static constexpr int64_t IMAGE_RECORD = 16;
  static constexpr int64_t SPRITE_RECORD = 32;

  // GetMaskedPalette is left to the base, which raises "TPics doesn't implement GetMaskedPalette!".
  BitmapPtr GetTileBM() override;
  // Colours only; GetSprite gives the sprite with its mask.
  BitmapPtr GetSpriteBM(uint16_t index) override;
  // FONT.PNG and TILES.PNG 16 cells a row, PIC_name.PNG, SPR_name.PNG with colour and mask side by
  // side. Names are made safe as file names, and a name met again gets a number instead of
  // replacing the earlier file.
  int ExportAll(const std::string& dir) override;

  // Null when the entry has no pixels or its planes are larger than the whole file (pictures that
  // cannot be real); bytes outside RawData read as 0.
  virtual BitmapPtr PicToBitmap(const TImageEntry& entry, int32_t base);
  // The bitmap as a pixmap; a sprite entry with its mask (transparent where the mask image is not 0).
  virtual PixmapPtr PicToPixmap(const TImageEntry& entry, int32_t base);
  virtual BitmapPtr GetPicBM(uint16_t index);
  // By name, ignoring case and surrounding white space; null when there is none.
  virtual PixmapPtr GetImage(const std::string& name);
  virtual PixmapPtr GetSprite(const std::string& name);
  // All glyphs (8 x 8) or all tiles (16 x 16) in one column.
  virtual BitmapPtr GetFontBM();
  virtual PixmapPtr GetFont();
  virtual PixmapPtr GetTiles();
  // False when the source cannot be opened or ends inside its header. Counts are cut to the records
  // the file holds, and problems of the data are logged; the two warnings about the header's
  // positions go to the standard output.
  virtual bool LoadPicsFile(const TStreamSource& source);

  int32_t FontStart = 0;
  int32_t TileStart = 0;
  int32_t ImageStart = 0;
  int32_t SpriteStart = 0;
  int32_t ImageEntriesStart = 0;
  int32_t SpriteEntriesStart = 0;
  int32_t BluePlaneStart = 0;
  int32_t GreenPlaneStart = 0;
  int32_t RedPlaneStart = 0;
  int32_t IntensityPlaneStart = 0;
  uint16_t FontCount = 0;
  int32_t TileCount = 0;
  int32_t ImageCount = 0;
  int32_t SpriteCount = 0;
  std::vector<TImageEntry> Images;
  std::vector<TPicSpriteEntry> Sprites;
  std::vector<uint8_t> RawData;
  uint8_t NumPlanes;
  uint8_t BitsPerPixel;

 protected:
  TPics(uint8_t planes, uint8_t bitsPerPixel, ColorTable colours);
  std::string ClassName() const override { return "TPics"; }

 private:
  uint8_t PixelsPerByte() const { return static_cast<uint8_t>(8 / BitsPerPixel); }
  // Where plane i of an item starts, relative to its blue-plane position.
  int64_t PlaneDistance(int plane) const;
  TImageEntry FontEntry() const;
  TImageEntry TilesEntry() const;
  // The positions and counts; false when the file ends before them.
  bool ReadHeader(TStream& in);
  // Read when the header has room for them, else worked out from the positions; cut to the file.
  void ReadCounts(TStream& in);
  void ReadRecords(const StreamPtr& in);
  // One log line for each item that lies outside the file or is too large, and for planes that overlap.
  void LogDataProblems();
};

class TEGAPics : public TPics {
 public:
  TEGAPics();
};

class TCGAPics : public TPics {
 public:
  TCGAPics();
};

class TVGAPics : public TPics {
 public:
  TVGAPics();
};

}  // namespace zentrova
