// The Rover, Ninja and Dave 2 archives: the Vorticon header and latch planes ("EGAHEAD",
// "EGAPLANE"), but the 16x16 and 32x32 tiles in files of their own, each tile its four planes in
// turn, and the sprites spread over several compressed sprite files whose planes are joined.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/latch_archive.hpp"

namespace zentrova {

class TRoverGraphicsReader : public TVorticonGraphicsReader {
 public:
  static constexpr int64_t TILE_BYTES = 128;    // 16 x 16, four planes
  static constexpr int64_t TILE32_BYTES = 512;  // 32 x 32, four planes
  // The tile counts are 16-bit: tile files longer than this many tiles are read only that far.
  static constexpr int64_t MAX_TILES = 65535;

  // The header: the Vorticon fields without tile pair and compression flag; picture and sprite
  // counts in one of two places, whichever agrees with the tables' sizes (the second when neither).
  int ReadHeader(const TStreamSource& source) override;
  // "/EGAHEAD", "/EGAPLANE", "/EGATILES", "/EGABTILE" and the sprite files, each dir + name + ext.
  int ReadAll(const std::string& dir, const std::string& ext) override;
  BitmapPtr GetTileBM() override;
  // "/BIGTILES.PNG" (one column) first when there are 32x32 tiles, then the latch archive's images.
  void ForEachExport(const std::string& dir, const ExportSink& sink) override;

  // Joins the five planes of the decoded sprite files (null entries: files that are missing) and
  // moves the sprite offsets into the joined planes. A file that ends before its planes is logged
  // under its entry of names (its number when there is none); the missing bytes read as 0.
  virtual int ReadSpriteData(const std::vector<StreamPtr>& streams,
                             const std::vector<std::string>& names = {});
  virtual int ReadSpriteFiles(const std::string& dir, const std::string& ext);
  // The whole file as whole tiles; NumTiles (NumTile32s) their number.
  virtual int ReadTiles(const TStreamSource& source);
  virtual int ReadTile32s(const TStreamSource& source);
  virtual BitmapPtr GetTile32BM();

  std::vector<uint8_t> TileData;
  uint16_t NumTile32s = 0;
  std::vector<uint8_t> Tile32Data;

 protected:
  std::string ClassName() const override { return "TRoverGraphicsReader"; }
  // The sprite files in order ("/S_PLAY", ...) and how one opened file is decoded (null: it does not).
  virtual std::vector<std::string> SpriteFileNames() const;
  virtual StreamPtr DecodeSpriteFile(const StreamPtr& file);
};

class TNinjaGraphicsReader : public TRoverGraphicsReader {
 protected:
  std::string ClassName() const override { return "TNinjaGraphicsReader"; }
  std::vector<std::string> SpriteFileNames() const override;
};

class TDave2GraphicsReader : public TRoverGraphicsReader {
 public:
  // The Rover export, then without sprite entries the raw joined sprite planes as one picture
  // 8 pixels wide, "/SPRITEDATA.PNG", in the reader's plain palette.
  void ForEachExport(const std::string& dir, const ExportSink& sink) override;
  // The "HUFF" file decoded into a growable memory stream at position 0; null when the source
  // cannot be opened. A file that is no "HUFF" file, or is cut short, gives what decoded (maybe nothing).
  virtual StreamPtr ReadHuffStream(const TStreamSource& source);

 protected:
  std::string ClassName() const override { return "TDave2GraphicsReader"; }
  std::vector<std::string> SpriteFileNames() const override;
  StreamPtr DecodeSpriteFile(const StreamPtr& file) override { return ReadHuffStream(file); }
};

}  // namespace zentrova
