/*
 * Builds a chunked graphics archive in memory and opens a reader on it. Chunks are collected first
 * and coded in Build, because the single dictionary depends on the contents of them all. Separate
 * helpers produce what goes into the chunks: planes, size tables and fonts. The small sample game
 * combines these and keeps the source pixels beside the archive for comparison; its layout record
 * holds only while its chunks are added in the same order.
 */
#include "support/chunk_archive_builder.hpp"

#include "support/byte_fixtures.hpp"
#include "support/huffman_encoder.hpp"
#include "support/image_fixtures.hpp"

namespace zentrova::testing {

size_t ChunkArchiveBuilder::Add(const Bytes& expanded) {
  fChunks.push_back({expanded, true, false, {}});
  return fChunks.size() - 1;
}

size_t ChunkArchiveBuilder::AddTile(const Bytes& expanded) {
  fChunks.push_back({expanded, false, false, {}});
  return fChunks.size() - 1;
}

size_t ChunkArchiveBuilder::AddEmpty() {
  fChunks.push_back({{}, true, true, {}});
  return fChunks.size() - 1;
}

// Needs a chunk added before it. On an empty entry the bytes have no effect, since Build skips
// such entries before it reaches the trailer.
void ChunkArchiveBuilder::AppendStored(const Bytes& bytes) {
  fChunks.back().trailer.insert(fChunks.back().trailer.end(), bytes.begin(), bytes.end());
}

ChunkArchive ChunkArchiveBuilder::Build(bool identity) const {
  Bytes sample;
  for (const Chunk& chunk : fChunks)
    sample.insert(sample.end(), chunk.expanded.begin(), chunk.expanded.end());
  const std::vector<THuffNode> nodes = identity ? IdentityNodes() : BuildHuffmanCode(sample).nodes;
  const THuffEncoder encoder(*HuffTreeOf(nodes));
  ChunkArchive archive;
  archive.dict = DictionaryBytes(nodes);
  for (const Chunk& chunk : fChunks) {
    if (chunk.empty) {
      archive.offsets.push_back(-1);
      continue;
    }
    // Taken before the prefix is written, so the offset of a prefixed chunk points at its length.
    // With the identity dictionary, a 6-byte chunk, an empty one and a 32-byte tile give 0, -1, 10
    // and the final 42.
    archive.offsets.push_back(static_cast<int32_t>(archive.graph.size()));
    if (chunk.prefixed) {
      size_t at = archive.graph.size();
      Put32(archive.graph, at, static_cast<uint32_t>(chunk.expanded.size()));
    }
    Bytes stored = EncodeHuffman(chunk.expanded, encoder);
    archive.graph.insert(archive.graph.end(), stored.begin(), stored.end());
    archive.graph.insert(archive.graph.end(), chunk.trailer.begin(), chunk.trailer.end());
  }
  archive.offsets.push_back(static_cast<int32_t>(archive.graph.size()));
  for (int32_t offset : archive.offsets)
    Put32(archive.head, archive.head.size(), static_cast<uint32_t>(offset));
  return archive;
}

// The dictionary and offsets are parsed at once, while the graphics bytes stay a stream.
// BytesStream copies, so the archive need not outlive the reader.
void OpenChunkArchive(TEGAGraphReader& reader, const ChunkArchive& archive, GraphicsInfoPtr info) {
  reader.dict = ReadHuffDictionary(BytesStream(archive.dict));
  reader.in = BytesStream(archive.graph);
  reader.head = ReadEGAHEAD(BytesStream(archive.head), 1, static_cast<int64_t>(archive.graph.size()));
  reader.info = std::move(info);
}

Bytes EgaPlanes(const Bytes& pixels, int32_t width, int32_t height, bool masked) {
  const size_t plane = static_cast<size_t>(width / 8 * height);
  const std::vector<int> bits = masked ? std::vector<int>{4, 0, 1, 2, 3} : std::vector<int>{0, 1, 2, 3};
  Bytes bytes(plane * bits.size(), 0);
  for (size_t p = 0; p < bits.size(); ++p) {
    for (size_t i = 0; i < pixels.size() && i < plane * 8; ++i) {
      // The leftmost pixel is the highest bit. In an unmasked image 8 pixels wide, pixel 10 of
      // colour 5 sets 0x20 in byte 1 of planes 0 and 2.
      if (pixels[i] >> bits[p] & 1) bytes[p * plane + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
  }
  return bytes;
}

Bytes PictureTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes) {
  Bytes bytes;
  for (auto [width, height] : sizes) {
    Put16(bytes, bytes.size(), width);
    Put16(bytes, bytes.size(), height);
  }
  return bytes;
}

Bytes SpriteTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes) {
  Bytes bytes;
  for (auto [width, height] : sizes) {
    const size_t at = bytes.size();
    Put16(bytes, at, width);
    Put16(bytes, at + 2, height);
    // This write also stretches the record to 18 bytes, leaving bytes 4 to 15 zero, so the next
    // record starts in the right place.
    Put16(bytes, at + 16, 4);  // shifts, after the offsets and the clip box
  }
  return bytes;
}

Bytes FontChunk(uint16_t height, const std::vector<Glyph>& glyphs) {
  // The header is the height (2 bytes), 256 offsets (512) and 256 widths. Offsets count from the
  // start of the chunk.
  Bytes bytes(770, 0);
  Put16(bytes, 0, height);
  size_t next = 0;
  for (int index = 0; index < 256; ++index) {
    // Absent glyphs point where the next one starts, as the games' fonts do.
    Put16(bytes, 2 + 2 * static_cast<size_t>(index), static_cast<uint32_t>(bytes.size()));
    // Glyphs are matched in one pass, so an index out of order or repeated leaves out that glyph
    // and those after it. With 8-byte glyphs for 65 and 66, entries up to 65 hold 770, entry 66
    // holds 778 and the rest 786.
    if (next < glyphs.size() && glyphs[next].index == index) {
      bytes[514 + static_cast<size_t>(index)] = glyphs[next].width;
      bytes.insert(bytes.end(), glyphs[next].data.begin(), glyphs[next].data.end());
      ++next;
    }
  }
  return bytes;
}

}  // namespace zentrova::testing

namespace zentrova::testing {

namespace {

// Deterministic pixels with some structure, so that the code has long and short words.
Bytes PatternPixels(int32_t width, int32_t height, uint32_t seed, bool masked) {
  Bytes pixels(static_cast<size_t>(width * height));
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1103515245u + 12345u;
    uint8_t colour = static_cast<uint8_t>((state >> 16) % 16);
    if (i % 3 == 0) colour = static_cast<uint8_t>(seed % 16);
    if (masked && (state >> 8) % 4 == 0) colour = static_cast<uint8_t>(16 + colour);
    pixels[i] = colour;
  }
  return pixels;
}

}  // namespace

SmallChunkedGame BuildSmallChunkedGame() {
  SmallChunkedGame game;
  ChunkArchiveBuilder b;
  game.pixels.assign(49, {});
  game.sizes.assign(49, {0, 0});
  // Keeps the pixels and size under the given chunk number, which must be the number the builder
  // hands out next; nothing checks this.
  auto image = [&](size_t chunk, int32_t w, int32_t h, bool masked) {
    game.pixels[chunk] = PatternPixels(w, h, static_cast<uint32_t>(chunk), masked);
    game.sizes[chunk] = {w, h};
    return EgaPlanes(game.pixels[chunk], w, h, masked);
  };
  b.Add(PictureTable({{2, 8}, {1, 4}}));
  b.Add(PictureTable({{1, 8}}));
  b.Add(SpriteTable({{2, 16}, {1, 8}}));
  b.Add(FontChunk(8, {{'A', 5, Bytes{0x20, 0x50, 0x88, 0xF8, 0x88, 0x88, 0x88, 0x00}},
                      {'B', 5, Bytes{0xF0, 0x88, 0xF0, 0x88, 0x88, 0x88, 0xF0, 0x00}}}));
  b.Add(image(4, 16, 8, false));
  b.Add(image(5, 8, 4, false));
  b.Add(image(6, 8, 8, true));
  b.Add(image(7, 16, 16, true));
  b.Add(image(8, 8, 8, true));
  // The 8x8 tiles of a kind share one chunk: tiles stacked in one column.
  Bytes tile8, tile8m;
  Bytes tile8Pixels, tile8mPixels;
  for (uint32_t t = 0; t < 3; ++t) {
    Bytes p = PatternPixels(8, 8, 100 + t, false);
    tile8Pixels.insert(tile8Pixels.end(), p.begin(), p.end());
    // Each tile is split into planes on its own, 32 bytes a tile; converting the whole column at
    // once would put plane 0 of all three tiles first.
    Bytes planes = EgaPlanes(p, 8, 8, false);
    tile8.insert(tile8.end(), planes.begin(), planes.end());
  }
  for (uint32_t t = 0; t < 2; ++t) {
    Bytes p = PatternPixels(8, 8, 200 + t, true);
    tile8mPixels.insert(tile8mPixels.end(), p.begin(), p.end());
    Bytes planes = EgaPlanes(p, 8, 8, true);
    tile8m.insert(tile8m.end(), planes.begin(), planes.end());
  }
  game.pixels[9] = tile8Pixels;
  game.sizes[9] = {8, 24};
  game.pixels[10] = tile8mPixels;
  game.sizes[10] = {8, 16};
  b.AddTile(tile8);
  b.AddTile(tile8m);
  for (size_t chunk = 11; chunk <= 28; ++chunk) {
    if (chunk == SmallChunkedGame::EMPTY_TILE) {
      b.AddEmpty();
    } else {
      b.AddTile(image(chunk, 16, 16, false));
    }
  }
  for (size_t chunk = 29; chunk <= 46; ++chunk) b.AddTile(image(chunk, 16, 16, true));
  const std::string text = "HELLO, WORLD\r\nA SECOND LINE\r\n";
  b.Add(Bytes(text.begin(), text.end()));
  b.Add(Bytes{0, 1, 2, 3, 4, 5});
  game.archive = b.Build();
  return game;
}

// Tile8Count counts tiles within one chunk, so the masked kind starts at 9 + 1, whereas 16x16
// tiles have an entry each: 11 + 18 = 29 and 29 + 18 = 47. Change these numbers together with the
// calls in BuildSmallChunkedGame.
std::shared_ptr<TGraphicsInfo> SmallChunkedGameInfo() {
  auto info = std::make_shared<TGraphicsInfo>();
  info->Tile8Start = 9;
  info->Tile8Count = 3;
  info->Tile8MStart = 10;
  info->Tile8MCount = 2;
  info->Tile16Start = 11;
  info->Tile16Count = 18;
  info->Tile16MStart = 29;
  info->Tile16MCount = 18;
  info->PicInfo = 0;
  info->PicCount = 2;
  info->PicStart = 4;
  info->PicMInfo = 1;
  info->PicMCount = 1;
  info->PicMStart = 6;
  info->SpriteInfo = 2;
  info->SpriteCount = 2;
  info->SpriteStart = 7;
  info->ExternStart = 47;
  info->ExternCount = 2;
  return info;
}

}  // namespace zentrova::testing

namespace zentrova::testing {

Bytes HovContainer(const ChunkArchive& archive) {
  Bytes bytes;
  // The header takes 2 + 4 + 4 = 10 bytes, so with a 1020-byte dictionary the table starts at
  // 1030. The table's end is stored in 16 bits and must stay below 65536.
  const size_t dictionary = 10, table = dictionary + archive.dict.size();
  Put16(bytes, 0, static_cast<uint32_t>(table + archive.head.size()));
  Put32(bytes, 2, static_cast<uint32_t>(dictionary));
  Put32(bytes, 6, static_cast<uint32_t>(table));
  bytes.insert(bytes.end(), archive.dict.begin(), archive.dict.end());
  bytes.insert(bytes.end(), archive.head.begin(), archive.head.end());
  return bytes;
}

}  // namespace zentrova::testing
