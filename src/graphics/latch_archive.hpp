// The latch and sprite archives of the Vorticons engine: a header with counts, offsets and two tables
// of named images, the font, tiles and pictures as four EGA planes one after the other, and the
// sprites as five (the fifth the mask). Latch and sprite files are stored plain or LZW-compressed.
// The reader also keeps what it does not use (the stored form), so the archive can be written back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codecs/lzw.hpp"
#include "graphics/graphics_reader.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

struct TPicEntry {
  uint16_t Width = 0;  // bytes of one plane row (8 pixels each)
  uint16_t Height = 0;
  int32_t Offset = 0;  // inside each latch plane, from PicsOff
  std::string Name;
};

struct TSpriteEntry {
  uint16_t Width = 0;  // bytes, as for pictures
  uint16_t Height = 0;
  int32_t Offset = 0;   // inside each sprite plane, from SpritesOff
  uint64_t Hitbox = 0;  // kept as read; the viewer has no use for it
  std::string Name;
  int32_t Handle = 0;  // kept as read
  // The record's other pixel-shift entries as read (the game fills in their offsets when it shifts
  // the sprite); up to three, fewer when the head file ends inside the record.
  std::vector<TSpriteEntry> Shifts = {};
};

// What a latch or sprite file holds besides its planes.
struct TPlaneFileForm {
  TLZWOptions Coding;            // of a compressed file
  std::vector<uint8_t> Trailer;  // the bytes after the LZW end code, or after the planes of a plain file
};

enum class TLatchHeadLayout : uint8_t {
  Plain,           // the tile count and offset at 28, 48 bytes of fields
  SecondTilePair,  // the Vorticon variant: a tile count of 0 at 28, the real pair at 34, 54 bytes
  Foreign,         // the head of another archive family read by a derived reader: never written
};

// What the reader keeps only so that a writer can give the files back byte for byte.
struct TLatchStoredForm {
  // The head file as read: the unknown bytes between its fields, the unused bytes of the records
  // (name fields after their end, the offsets' low and paragraph parts) and whatever follows the tables.
  std::vector<uint8_t> Head;
  TLatchHeadLayout HeadLayout = TLatchHeadLayout::Plain;
  TPlaneFileForm Latch;
  TPlaneFileForm Sprites;
};

class TSlordaxGraphicsReader : public TGraphicsReader {
 public:
  // The largest EGA plane there is: no picture or sprite plane can hold more bytes.
  static constexpr int64_t MAX_IMAGE_PLANE_BYTES = 65536;
  // No game's head comes near this (its tables hold at most 65535 records of each kind), nor do the
  // bytes after a file's planes: a longer head is read only this far, longer trailers are cut.
  static constexpr int64_t MAX_STORED_BYTES = 16 * 1024 * 1024;

  TSlordaxGraphicsReader();

  ColorTable GetMaskedPalette(const std::vector<uint32_t>& colours) override;
  BitmapPtr GetTileBM() override;
  BitmapPtr GetSpriteBM(uint16_t index) override;
  int ExportAll(const std::string& dir) override;

  // Each does nothing when the source cannot be opened. Problems of the data are logged; whatever
  // was read stays, and bytes that are missing read as 0.
  virtual int ReadHeader(const TStreamSource& source);
  virtual int ReadLatch(const TStreamSource& source);
  virtual int ReadSprites(const TStreamSource& source);
  // A width x 8 by height bitmap sharing palette, from planes planeSize apart starting at offset.
  virtual BitmapPtr GetBitmap(uint16_t width, uint16_t height, int32_t offset,
                              const std::vector<uint8_t>& data, int32_t planeSize, uint8_t planes);
  virtual BitmapPtr GetFontBM();
  // Null beyond NumPics, or for an entry too large for any plane (logged).
  virtual BitmapPtr GetPicBM(uint16_t index);
  // dir ends with "/"; ext is "." and the upper-case extension.
  virtual int ReadAll(const std::string& dir, const std::string& ext);
  static std::string StripInvalidCharacters(const std::string& text);

  // What ExportAll writes, in order: each image with its file name and transparency flag.
  using ExportSink = std::function<void(const BitmapPtr& image, const std::string& path, bool transparent)>;
  virtual void ForEachExport(const std::string& dir, const ExportSink& sink);

  int32_t LatchPlaneSize = 0;
  int32_t SpritePlaneSize = 0;
  int32_t PicEntryStart = 0;
  int32_t SpriteEntryStart = 0;
  uint16_t NumFont = 0;
  int32_t FontOff = 0;
  uint16_t NumTiles = 0;
  int32_t TilesOff = 0;
  uint16_t NumPics = 0;
  int32_t PicsOff = 0;
  uint16_t NumSprites = 0;
  int32_t SpritesOff = 0;
  uint16_t Compression = 0;  // non-zero: latch and sprite files are LZW-compressed
  std::vector<TPicEntry> PicEntries;
  std::vector<TSpriteEntry> SpriteEntries;
  // Planes one after the other; only the bytes the file really held are kept, the rest read as 0.
  std::vector<uint8_t> LatchData;
  std::vector<uint8_t> SpriteData;
  ColorTable SpritePal;  // built on first use
  // The archive's files ReadAll found missing or unreadable ("EGALATCH.CK1"): their images are blank.
  std::vector<std::string> UnreadFiles;
  TLatchStoredForm Stored;

 protected:
  std::string ClassName() const override { return "TSlordaxGraphicsReader"; }
  // The Vorticon header moves everything from the picture count on when its first tile count is 0.
  int ReadHeaderLayout(const TStreamSource& source, bool vorticon);
  // Reads the fixed fields of one header layout from the start of in into header.
  using HeaderFieldReader = std::function<void(TStream& in, TSlordaxGraphicsReader& header)>;
  // Opens the header, keeps its bytes as the stored head, reads its fixed fields with readFields,
  // then the picture and sprite tables (counts cut to what the file holds). The reader takes them
  // only when the fields were complete. readFields names the layout in header.Stored.HeadLayout
  // when it is one the writer knows.
  int ReadHeaderWith(const TStreamSource& source, const HeaderFieldReader& readFields);
  // The fields every layout starts with: the two plane sizes, the two table positions and the font.
  static void ReadLeadingFields(TStream& in, TSlordaxGraphicsReader& header);
  // Picture count and offset, sprite count and offset, at the stream's position.
  static void ReadImageCounts(TStream& in, TSlordaxGraphicsReader& header);

 private:
  // The planes from an open latch or sprite file, plain or compressed as Compression says, and in
  // form what else the file holds.
  std::vector<uint8_t> ReadPlanes(const StreamPtr& in, int32_t planeSize, int planes, const std::string& what,
                                  TPlaneFileForm& form);
};

class TVorticonGraphicsReader : public TSlordaxGraphicsReader {
 public:
  int ReadHeader(const TStreamSource& source) override { return ReadHeaderLayout(source, true); }

 protected:
  std::string ClassName() const override { return "TVorticonGraphicsReader"; }
};

}  // namespace zentrova
