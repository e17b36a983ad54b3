// The chunked graphics archives (EGA, CGA, VGA): one graphics file of Huffman-compressed chunks, an
// offset table and a dictionary. Nothing says which chunk holds what: tiles carry no length prefix,
// everything else does, and the layout is checked or detected from the chunks themselves (Init).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/user_channel.hpp"
#include "codecs/huffman.hpp"
#include "graphics/chunk_head.hpp"
#include "graphics/graphics_info.hpp"
#include "graphics/graphics_reader.hpp"
#include "image/bitmap.hpp"

namespace zentrova {

class TChunkExpansions;
class TChunkProbe;

// What tells the pixel formats apart, besides decoding: tile sizes, pixels per byte and how large
// pictures and sprites are per byte of width and row.
struct TChunkFormat {
  int32_t T8S, T8MS, T16S, T16MS, T32S, T32MS;
  int32_t PPB;
  int32_t picturePlanes, maskedPicturePlanes, spritePlanes;
};

inline constexpr TChunkFormat EGA_CHUNK_FORMAT{32, 40, 128, 160, 512, 640, 8, 4, 5, 5};
inline constexpr TChunkFormat CGA_CHUNK_FORMAT{16, 32, 64, 128, 256, 512, 4, 1, 2, 2};
inline constexpr TChunkFormat VGA_CHUNK_FORMAT{64, 128, 256, 512, 1024, 2048, 1, 1, 2, 2};

// Tile kinds as the tile operations number them.
enum : uint8_t { TILE8 = 0, TILE8M = 1, TILE16 = 2, TILE16M = 3, TILE32 = 4, TILE32M = 5 };

// One file of the export: an image or the bytes of a chunk as it expands, named as the export names
// it, with what it comes from.
struct TChunkExport {
  enum class TKind : uint8_t { Picture, MaskedPicture, Sprite, FontChunk, Font, Tiles, Chunk };
  TKind kind;
  int64_t index;  // of its kind: the picture, sprite or font number, the tile kind, the chunk number
  std::string name;
  BitmapPtr image;             // null: no picture to write
  std::vector<uint8_t> bytes;  // a font or other chunk, written as it is
  bool transparent;
};
using ChunkExportSink = std::function<void(const TChunkExport& item)>;

// The tiles of one kind: their edge in pixels, masked (flags 3) or not (0), how many and where
// they start (the 8x8 ones share that chunk, the others have one chunk each from it on).
struct TTileRun {
  int32_t edge;
  uint8_t flags;
  uint16_t count, start;
};

class TEGAGraphReader : public TGraphicsReader {
 public:
  // Detection walks whole chunks and keeps what it learnt of them: graphics files beyond this (far
  // more than any archive of the family holds) are refused by Init.
  static constexpr int64_t MAX_GRAPHICS_BYTES = 64 << 20;

  TEGAGraphReader() : TEGAGraphReader(EGA_CHUNK_FORMAT) {}
  ~TEGAGraphReader() override;

  ColorTable GetMaskedPalette(const std::vector<uint32_t>& colours) override;
  // The unmasked 16x16 tiles.
  BitmapPtr GetTileBM() override;
  BitmapPtr GetSpriteBM(uint16_t index) override;
  int ExportAll(const std::string& dir) override;
  // What ExportAll writes, in its order (the 16x16 tiles already as a sheet of 18 a row).
  virtual void ForEachExport(const ChunkExportSink& sink);

  virtual PixmapPtr PlanarToPixmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                                   int64_t offset);
  // flags bit 0: masked. width in bytes (EGA, CGA) or pixels (VGA). Bytes past the stream's end
  // read as 0; null only for a null stream.
  virtual BitmapPtr RawToBitmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                                int64_t offset);
  // The mirror: the bytes of a chunk holding the image (its width a whole number of bytes; for a
  // masked one, the mask from the index bits above the colour's as RawToBitmap gives them).
  virtual std::vector<uint8_t> BitmapToRaw(const TBitmap& bitmap, uint8_t flags);
  // Records at the stream's position; fields the stream does not hold any more read as 0.
  virtual PictureInfoPtr ReadPictureInfo(const TStreamSource& source, uint8_t masked);
  virtual SpriteInfoPtr ReadSpriteInfo(const TStreamSource& source);
  // Chunk index expanded into out (length from its prefix); nothing for an empty or missing chunk.
  virtual int ReadNormalChunk(const TStreamSource& out, int64_t index);
  // A tile chunk (no prefix) expanded to the size its kind gives.
  virtual int ReadTileChunk(const TStreamSource& out, int64_t index, uint8_t kind);
  virtual bool IsFontChunk(int64_t index);
  virtual bool IsSparse(int64_t index);
  // Whether the chunk's stored bytes expand to exactly expandedLength (-1: its prefix) and are used
  // up, allowing a trailing 0 byte and "!ID!" signatures; verbose logs the findings.
  virtual bool CheckChunk(int64_t index, int32_t expandedLength, bool verbose);
  // Checks the offsets against the graphics file; asks whether to go on when they are inconsistent
  // and raises TUserAbort on no.
  virtual int SanityCheck();
  // Checks the layout in info (created when null) and detects what is missing or wrong; the chunk
  // arguments are where the picture and sprite tables are looked for first.
  virtual bool Init(int32_t picInfoChunk, int32_t picMInfoChunk, int32_t spriteInfoChunk);
  virtual BitmapPtr GetUnMaskedBitmap(int64_t index);
  virtual BitmapPtr GetMaskedBitmap(int64_t index);
  virtual BitmapPtr GetSpriteBitmap(int64_t index);
  virtual bool TileExists(uint8_t kind, int64_t index);
  // What a chunk of tiles expands to (tile chunks carry no length); 0 for any other chunk.
  int64_t TileChunkBytes(int64_t chunk);
  // The tiles of a kind as the layout gives them; none for another kind or without a layout.
  std::optional<TTileRun> TileRun(uint8_t kind) const;
  // All tiles of one kind in one column; null for another kind or a count of 0.
  virtual BitmapPtr GetTilesetBitmap(uint8_t kind);
  virtual MaskedBitmapPtr GetFontBitmap(int64_t index);
  virtual PixmapPtr GetUnMasked(int64_t index);
  virtual PixmapPtr GetMasked(int64_t index);
  virtual PixmapPtr GetSprite(int64_t index);
  virtual PixmapPtr GetTileset(uint8_t kind);
  virtual PixmapPtr GetFont(int64_t index);

  // Where questions, notices and progress go (the process's channel unless set).
  void SetUserChannel(IUserChannel* channel) { fChannel = channel; }
  IUserChannel& Channel() const { return fChannel ? *fChannel : UserChannel(); }
  const TChunkFormat& Format() const { return fFormat; }
  // The stored bytes of a chunk that the graphics file really holds (0 for empty ones).
  int64_t StoredBytes(int64_t index);
  // The chunk's length prefix; -1 when it has none in the file.
  int64_t ChunkLength(int64_t index);
  // count stored bytes of a chunk from skip bytes after its offset; fewer at the file's end.
  std::vector<uint8_t> ReadRawBytesOf(int64_t index, int64_t skip, int64_t count);
  // The chunk expanded through its prefix into memory, at most limit bytes; empty for an empty or
  // missing chunk. Never more than the rest of the file could expand to. This and ExpandTileChunk
  // give what Init expanded already instead of expanding it again.
  std::vector<uint8_t> ExpandNormalChunk(int64_t index, int64_t limit);
  // A tile chunk (no prefix) expanded to size bytes at most; empty when its offset lies past the end.
  std::vector<uint8_t> ExpandTileChunk(int64_t index, int64_t size);
  int64_t GraphicsSize();

  EGAHEADPtr head;
  HuffTreePtr dict;
  GraphicsInfoPtr info;
  int32_t UnmaskCount = 0, UnmaskStart = 0;
  std::vector<PictureInfoPtr> UnmaskInfo;
  int32_t MaskedCount = 0, MaskedStart = 0;
  std::vector<PictureInfoPtr> MaskedInfo;
  int32_t SpriteCount = 0, SpriteStart = 0;
  std::vector<SpriteInfoPtr> SpriteInfo;
  int32_t FontCount = 0, FontStart = 0;
  StreamPtr in;
  const int32_t T8S, T8MS, T16S, T16MS, T32S, T32MS;
  const int32_t PPB;

 protected:
  explicit TEGAGraphReader(const TChunkFormat& format);
  std::string ClassName() const override { return "TEGAGraphReader"; }
  // Colour tables of decoded images.
  virtual ColorTable ImagePalette(bool masked);
  // What RawToBitmap decodes its image with: from the first of bytes (those they lack read as 0),
  // ORed into image, whose size is the image's.
  virtual void DecodeRaw(std::span<const uint8_t> bytes, uint8_t flags, int32_t width, int32_t height,
                         TBitmap& image);
  // Bytes of the graphics file at pos; fewer at its end.
  std::vector<uint8_t> ReadRawBytes(int64_t pos, int64_t count);
  // Puts in the graphics file's bytes in memory in place of the file (Init, which refuses files
  // larger than MAX_GRAPHICS_BYTES): detection and export read it in thousands of small pieces.
  void KeepGraphicsInMemory();
  // Expands from pos of the graphics file until leaves bytes or the file's end.
  std::vector<uint8_t> ExpandAt(int64_t pos, int64_t leaves);
  // A picture or sprite chunk holding one image of `size` bytes; null (logged) when the chunk cannot
  // possibly expand to that much.
  BitmapPtr ImageFromChunk(int64_t chunk, int64_t size, uint16_t width, uint16_t height, uint8_t flags);
  // Expanded size of one tile of each kind (0 for other kinds).
  int32_t TileBytes(uint8_t kind) const;

 private:
  // Stored bytes left over after expandedLength (-1 for the prefix) expanded bytes, -1 when they
  // run out; from the probe while Init has one.
  int32_t LeftOver(int64_t index, int32_t expandedLength);
  bool TrailingBytesAreRegular(int64_t index, int32_t left, bool verbose);
  // The steps of Init.
  void FindTileRuns(int64_t& firstTile, int64_t& lastTile, int64_t& tileChunks);
  bool CheckGivenTiles();
  bool DetectTiles(int64_t firstTile, int64_t lastTile);
  void FindFonts(int64_t firstTile);
  // The first count of tiles of tileBytes that chunk fits, searched up to what its stored size allows.
  std::optional<int64_t> FirstFittingCount(int64_t chunk, int32_t tileBytes);
  // count records of the table in chunk, read one by one with readRecord (missing bytes read as 0).
  template <typename Record>
  std::vector<std::shared_ptr<Record>> ReadTable(
      int64_t chunk, int64_t count,
      const std::function<std::shared_ptr<Record>(const StreamPtr&)>& readRecord);
  // Whether the length of every chunk from start on equals the size its record expects.
  template <typename Record>
  bool TableMatches(const std::vector<std::shared_ptr<Record>>& records, int64_t start);
  // One kind of table: the values given in info, then a search from searchFrom (skipping skip)
  // among the chunks before the fonts, assuming the images start at searchStart. What is found goes
  // to the reader's start and count and to Init's chunk argument.
  struct TTableSearch {
    std::string what;
    std::array<std::string, 3> names;
    int64_t recordBytes;
    uint16_t *table, *count, *start;
    int64_t givenStart, searchStart, searchFrom, skip;
    int32_t *readerStart, *readerCount, *chunkArgument;
  };
  // The table chunk found, with its records; the records of nothing found are none.
  template <typename Record>
  std::optional<int64_t> SearchTable(
      const TTableSearch& search, const std::function<std::shared_ptr<Record>(const StreamPtr&)>& readRecord,
      std::vector<std::shared_ptr<Record>>& records);
  void FindTables(int32_t& picInfoChunk, int32_t& picMInfoChunk, int32_t& spriteInfoChunk);
  void ShowDetectionProgress(const std::string& what, int64_t done, int64_t total);
  // What the last Init expanded, while head, dict and in are still the ones it expanded; else null
  // (and let go).
  TChunkExpansions* KeptExpansions();

  TChunkFormat fFormat;
  IUserChannel* fChannel = nullptr;
  std::unique_ptr<TChunkProbe> fProbe;
  std::unique_ptr<TChunkExpansions> fExpansions;
};

class TCGAGraphReader : public TEGAGraphReader {
 public:
  TCGAGraphReader() : TCGAGraphReader(CGA_CHUNK_FORMAT) {}
  ColorTable GetMaskedPalette(const std::vector<uint32_t>& colours) override;
  BitmapPtr RawToBitmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                        int64_t offset) override;
  std::vector<uint8_t> BitmapToRaw(const TBitmap& bitmap, uint8_t flags) override;

 protected:
  explicit TCGAGraphReader(const TChunkFormat& format);
  std::string ClassName() const override { return "TCGAGraphReader"; }
  ColorTable ImagePalette(bool masked) override;
  void DecodeRaw(std::span<const uint8_t> bytes, uint8_t flags, int32_t width, int32_t height,
                 TBitmap& image) override;
};

class TVGAGraphReader : public TCGAGraphReader {
 public:
  TVGAGraphReader();
  ColorTable GetMaskedPalette(const std::vector<uint32_t>& colours) override;
  BitmapPtr RawToBitmap(const StreamPtr& stream, uint8_t flags, int32_t width, int32_t height,
                        int64_t offset) override;
  std::vector<uint8_t> BitmapToRaw(const TBitmap& bitmap, uint8_t flags) override;

 protected:
  std::string ClassName() const override { return "TVGAGraphReader"; }
  ColorTable ImagePalette(bool masked) override;
  void DecodeRaw(std::span<const uint8_t> bytes, uint8_t flags, int32_t width, int32_t height,
                 TBitmap& image) override;
};

// True when every byte is text (printable, tab, line ends, end-of-file mark), also for no bytes;
// false for a source that cannot be opened.
bool IsTextData(const TStreamSource& source);

// The user's "no" to going on with a broken offset table: the loading road catches it.
class TUserAbort : public std::runtime_error {
 public:
  TUserAbort() : std::runtime_error("User aborted graphics import.") {}
};

}  // namespace zentrova
