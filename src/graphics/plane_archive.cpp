#include "graphics/plane_archive.hpp"

#include <algorithm>

#include "base/log.hpp"
#include "codecs/huffman.hpp"
#include "codecs/rle_stream.hpp"
#include "graphics/palettes.hpp"
#include "graphics/planar_ega.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr uint8_t SPRITE_RLE_FLAG = 254;
constexpr int SPRITE_PLANES = 5;

// Whole tiles of tileBytes from the source's position on, at most MAX_TILES of them; false when the
// source cannot be opened. what names the file in the log.
bool ReadTileFile(const TStreamSource& source, int64_t tileBytes, const std::string& what,
                  std::vector<uint8_t>& data, uint16_t& count) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return false;
  TScopedClose close(in);
  const int64_t there = RemainingBytes(*in);
  const int64_t limit = TRoverGraphicsReader::MAX_TILES * tileBytes;
  if (there > limit + tileBytes - 1) {
    LogLine("WARNING: " + what + " holds more than " + std::to_string(TRoverGraphicsReader::MAX_TILES) +
            " tiles; the rest is left out.");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(there, limit)));
  bytes.resize(
      static_cast<size_t>(std::max<int64_t>(in->Read(bytes.data(), static_cast<int64_t>(bytes.size())), 0)));
  data = std::move(bytes);
  count = static_cast<uint16_t>(static_cast<int64_t>(data.size()) / tileBytes);
  return true;
}

// A column of count square tiles, tile t in rows edge * t to edge * t + edge - 1.
BitmapPtr TileColumn(const std::vector<uint8_t>& data, uint16_t count, int32_t edge,
                     const ColorTable& palette) {
  BitmapPtr bitmap = CreateBitmap(edge, int32_t{count} * edge, palette, 0);
  DecodePlanar(data, 0, TilePlanes(edge), *bitmap);
  return bitmap;
}

// Up to count bytes into to; a source that ends (or fails) early leaves the rest 0. The bytes read.
int64_t ReadUpTo(TStream& stream, uint8_t* to, int64_t count) {
  const int64_t start = stream.Pos();
  int64_t got;
  try {
    got = std::max<int64_t>(stream.Read(to, count), 0);
  } catch (const StreamReadError&) {
    // Decoding streams raise the error mid-read; what they delivered is counted by their position.
    got = start >= 0 ? std::clamp<int64_t>(stream.Pos() - start, 0, count) : 0;
  }
  std::fill(to + got, to + count, 0);
  return got;
}

}  // namespace

int TRoverGraphicsReader::ReadHeader(const TStreamSource& source) {
  return ReadHeaderWith(source, [this](TStream& in, TSlordaxGraphicsReader& h) {
    ReadLeadingFields(in, h);
    in.SkipBytes(12);
    ReadImageCounts(in, h);
    // The counts belong where they match the sizes of the two tables; otherwise 6 bytes further on.
    const auto picExpected = static_cast<uint16_t>((int64_t{h.SpriteEntryStart} - h.PicEntryStart) / 16);
    const auto spriteExpected = static_cast<uint16_t>((in.Size() - h.SpriteEntryStart) / 128);
    if (h.NumPics != picExpected || h.NumSprites != spriteExpected) {
      in.Seek(40);
      ReadImageCounts(in, h);
    }
    // Tiles come from their own files; the latch planes are never compressed here.
    h.NumTiles = NumTiles;
    h.TilesOff = TilesOff;
    h.Compression = 0;
  });
}

int TRoverGraphicsReader::ReadAll(const std::string& dir, const std::string& ext) {
  ReadHeader(GetFile(dir + "/EGAHEAD" + ext));
  ReadLatch(GetFile(dir + "/EGAPLANE" + ext));
  ReadTiles(GetFile(dir + "/EGATILES" + ext));
  ReadTile32s(GetFile(dir + "/EGABTILE" + ext));
  ReadSpriteFiles(dir, ext);
  return 0;
}

int TRoverGraphicsReader::ReadTiles(const TStreamSource& source) {
  ReadTileFile(source, TILE_BYTES, "EGATILES", TileData, NumTiles);
  return 0;
}

int TRoverGraphicsReader::ReadTile32s(const TStreamSource& source) {
  ReadTileFile(source, TILE32_BYTES, "EGABTILE", Tile32Data, NumTile32s);
  return 0;
}

BitmapPtr TRoverGraphicsReader::GetTileBM() {
  return TileColumn(TileData, NumTiles, 16, palette);
}

BitmapPtr TRoverGraphicsReader::GetTile32BM() {
  return TileColumn(Tile32Data, NumTile32s, 32, palette);
}

std::vector<std::string> TRoverGraphicsReader::SpriteFileNames() const {
  return {"/S_PLAY", "/S_DEMO"};
}

StreamPtr TRoverGraphicsReader::DecodeSpriteFile(const StreamPtr& file) {
  return OpenRLEBStream(file, SPRITE_RLE_FLAG);
}

int TRoverGraphicsReader::ReadSpriteFiles(const std::string& dir, const std::string& ext) {
  std::vector<StreamPtr> files, streams;
  std::vector<std::string> names;
  for (const std::string& name : SpriteFileNames()) {
    names.push_back(dir + name + ext);
    StreamPtr file = GetFile(names.back());
    StreamPtr decoded;
    if (file) {
      try {
        decoded = DecodeSpriteFile(file);
      } catch (const StreamReadError&) {
        decoded = nullptr;
      }
      // A file that is there but does not decode contributes nothing, and is reported as such.
      if (!decoded) decoded = std::make_shared<TMemoryStream>();
    }
    files.push_back(file);
    streams.push_back(decoded);
  }
  ReadSpriteData(streams, names);
  for (const StreamPtr& file : files) {
    if (file) file->Close();
  }
  return 0;
}

int TRoverGraphicsReader::ReadSpriteData(const std::vector<StreamPtr>& streams,
                                         const std::vector<std::string>& names) {
  auto name = [&](size_t i) { return i < names.size() ? names[i] : std::to_string(i + 1); };
  std::vector<int64_t> planeSizes(streams.size(), 0);
  for (size_t i = 0; i < streams.size(); ++i) {
    if (!streams[i]) continue;
    try {
      planeSizes[i] = streams[i]->ReadShort() & 0xFFFF;
    } catch (const StreamReadError&) {
      LogLine("WARNING: Sprite file " + name(i) + " holds no sprite planes.");
    }
  }
  int64_t total = 0;
  for (int64_t size : planeSizes) total += size;  // 16-bit sizes: no overflow
  SpritePlaneSize = static_cast<int32_t>(total);
  SpriteData.assign(static_cast<size_t>(SPRITE_PLANES * total), 0);

  // Plane p of the joined data is plane p of each file in turn; each file is read front to back.
  int64_t base = 0;
  for (size_t i = 0; i < streams.size(); ++i) {
    const int64_t size = planeSizes[i];
    if (streams[i] && size > 0) {
      int64_t got = 0;
      for (int p = 0; p < SPRITE_PLANES; ++p) {
        int64_t read = ReadUpTo(*streams[i], SpriteData.data() + p * total + base, size);
        got += read;
        if (read < size) break;  // the rest of its planes stays 0
      }
      if (got < SPRITE_PLANES * size) {
        LogLine("WARNING: Sprite file " + name(i) + " ends after " + std::to_string(got) + " of its " +
                std::to_string(SPRITE_PLANES * size) + " plane bytes.");
      }
    }
    base += size;
  }
  for (const StreamPtr& stream : streams) {
    if (stream) stream->Close();
  }

  // Sprite offsets count from the start of their own file; an offset of 0 starts the next file.
  size_t j = 0;
  base = 0;
  for (size_t i = 0; i < streams.size() && j < SpriteEntries.size(); ++i) {
    do {
      SpriteEntries[j].Offset =
          static_cast<int32_t>(static_cast<uint32_t>(SpriteEntries[j].Offset) + static_cast<uint32_t>(base));
      ++j;
    } while (j < SpriteEntries.size() && SpriteEntries[j].Offset != 0);
    base += planeSizes[i];
  }
  return 0;
}

void TRoverGraphicsReader::ForEachExport(const std::string& dir, const ExportSink& sink) {
  if (NumTile32s != 0) sink(GetTile32BM(), dir + "/" + TExportNamer(Names).Name({"BIGTILES.PNG"}), false);
  TVorticonGraphicsReader::ForEachExport(dir, sink);
}

std::vector<std::string> TNinjaGraphicsReader::SpriteFileNames() const {
  return {"/S_NINJA", "/S_THUG", "/S_ARCHER", "/S_BATS", "/S_DOGS", "/S_SKEL", "/S_DEMON", "/S_DRAGON"};
}

std::vector<std::string> TDave2GraphicsReader::SpriteFileNames() const {
  return {"/S_DAVE", "/S_CHUNK1", "/S_CHUNK2", "/S_FRANK", "/S_MASTER"};
}

StreamPtr TDave2GraphicsReader::ReadHuffStream(const TStreamSource& source) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return nullptr;
  auto expanded = std::make_shared<TDynamicMemoryStream>();
  try {
    ReadHuffFile(in, expanded);
  } catch (const StreamReadError&) {
    // Cut short inside its size or dictionary: what decoded is all there is.
  }
  in->Close();
  expanded->Seek(0);
  return expanded;
}

void TDave2GraphicsReader::ForEachExport(const std::string& dir, const ExportSink& sink) {
  TRoverGraphicsReader::ForEachExport(dir, sink);
  if (SpritePlaneSize == 0 || SpriteData.empty() || NumSprites != 0) return;
  // All joined planes as one picture 8 pixels wide, each plane byte one row. Its height is not cut to
  // 16 bits, so every plane byte shows; masked pixels need the masked half of the colour table, as
  // an indexed PNG may use no index beyond its palette.
  BitmapPtr planes = CreateBitmap(8, SpritePlaneSize, GetMaskedPalette(*palette), 0);
  DecodePlanar(SpriteData, 0, SequentialPlanes(SpritePlaneSize, true), *planes);
  sink(planes, dir + "/" + TExportNamer(Names).Name({"SPRITEDATA.PNG"}), true);
}

}  // namespace zentrova
