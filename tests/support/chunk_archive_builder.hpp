// Chunked graphics archives built in code: chunks with a length prefix, tile chunks without one and
// empty entries, Huffman-coded with one dictionary built from all of them; and the contents such
// archives hold (picture and sprite tables, EGA planes, fonts).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/chunk_archive.hpp"

namespace zentrova::testing {

using Bytes = std::vector<uint8_t>;

struct ChunkArchive {
  Bytes head;  // 4-byte offsets, the last one the graphics file's size
  Bytes dict;  // 1020 bytes
  Bytes graph;
  std::vector<int32_t> offsets;
};

class ChunkArchiveBuilder {
 public:
  // Each returns the chunk's number.
  size_t Add(const Bytes& expanded);      // with its length prefix
  size_t AddTile(const Bytes& expanded);  // without
  size_t AddEmpty();
  // Stored bytes appended to the last chunk after its code (trailing bytes the games leave).
  void AppendStored(const Bytes& bytes);
  size_t Count() const { return fChunks.size(); }
  ChunkArchive Build(bool identity = false) const;

 private:
  struct Chunk {
    Bytes expanded;
    bool prefixed = true;
    bool empty = false;
    Bytes trailer;
  };
  std::vector<Chunk> fChunks;
};

// A reader of the archive, its files in memory streams; info as given (may be null).
void OpenChunkArchive(TEGAGraphReader& reader, const ChunkArchive& archive, GraphicsInfoPtr info);
template <typename Reader = TEGAGraphReader>
std::shared_ptr<Reader> OpenChunkArchive(const ChunkArchive& archive, GraphicsInfoPtr info = nullptr) {
  auto reader = std::make_shared<Reader>();
  OpenChunkArchive(*reader, archive, std::move(info));
  return reader;
}

// Four EGA planes (five with the mask plane first) of pixels, colour indices 0..15 (mask: bit 4),
// width a multiple of 8.
Bytes EgaPlanes(const Bytes& pixels, int32_t width, int32_t height, bool masked);
// A picture size table of (width in bytes, height) records; a sprite table of 18-byte records.
Bytes PictureTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes);
Bytes SpriteTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes);

// A font chunk whose glyphs (index, width, data; in index order) follow the header.
struct Glyph {
  int index;
  uint8_t width;
  Bytes data;
};
Bytes FontChunk(uint16_t height, const std::vector<Glyph>& glyphs);

}  // namespace zentrova::testing

namespace zentrova::testing {

// A small EGA game archive with every kind of content, laid out as the games do: the picture,
// masked picture and sprite tables (chunks 0-2), one font (3), two pictures (4, 5), a masked
// picture (6), two sprites (7, 8), the 8x8 tiles (9: 3 tiles) and masked 8x8 tiles (10: 2 tiles),
// 18 16x16 tiles (11-28, chunk 15 empty), 18 masked ones (29-46), then a text chunk (47) and a binary
// one (48). pixels holds what each image chunk encodes, by chunk number.
struct SmallChunkedGame {
  ChunkArchive archive;
  std::vector<Bytes> pixels;  // colour indices (masked: 16 + colour where the mask is set)
  std::vector<std::pair<int32_t, int32_t>> sizes;  // width and height in pixels, by chunk
  static constexpr int EMPTY_TILE = 15;
};
SmallChunkedGame BuildSmallChunkedGame();

// The layout of that game, as a GFXINFO record would give it.
std::shared_ptr<TGraphicsInfo> SmallChunkedGameInfo();

}  // namespace zentrova::testing

namespace zentrova::testing {

// The .HOV game's container of the archive's offset table and dictionary: end of the table (u16),
// dictionary offset, table offset (i32 each), then the dictionary and the 4-byte offsets.
Bytes HovContainer(const ChunkArchive& archive);

}  // namespace zentrova::testing
