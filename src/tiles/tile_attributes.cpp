/*
 * Loads the six per-tile tables from one stream, writes them back in the same order, and fills the
 * animation frames from a file or from numframes. ReadAttributes sets numtiles before the block
 * reads, because each takes its length from it, and the shared stream position carries one table
 * on to the next. The frames are a separate step: GenerateAnims needs numframes loaded first,
 * while ReadAnims needs just numtiles. GetAnim then picks a frame by the counter.
 */
#include "tiles/tile_attributes.hpp"

namespace zentrova {

namespace {

// numtiles little-endian words in one block read; a short source raises StreamReadError.
TVorticonTileAttributes::Table ReadWords(TStream& stream, uint16_t count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  stream.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  TVorticonTileAttributes::Table words(count);
  for (size_t i = 0; i < words.size(); ++i) {
    // Low byte first on any host: bytes 0x34, 0x12 give 0x1234.
    words[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return words;
}

}  // namespace

uint16_t TVorticonTileAttributes::Lookup(const Table& table, int32_t tile) {
  if (tile < 0 || static_cast<size_t>(tile) >= table.size()) return 0;
  return table[static_cast<size_t>(tile)];
}

int TVorticonTileAttributes::ReadBlock(const StreamPtr& stream, Table& table) {
  table.assign(numtiles, 0);
  if (stream) table = ReadWords(*stream, numtiles);
  return 0;
}

std::shared_ptr<TVorticonTileAttributes> TVorticonTileAttributes::ReadAttributes(const TStreamSource& source,
                                                                                 uint16_t numtiles) {
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  if (!stream) return nullptr;
  auto attributes = std::make_shared<TVorticonTileAttributes>();
  attributes->numtiles = numtiles;
  try {
    attributes->ReadFrames(stream);
    attributes->ReadBehavior(stream);
    attributes->ReadBlockDown(stream);
    attributes->ReadBlockLeft(stream);
    attributes->ReadBlockUp(stream);
    attributes->ReadBlockRight(stream);
  } catch (...) {
    // Closes the stream on the way out, then lets the caller see the same exception; the
    // half-filled attributes are dropped.
    stream->Close();
    throw;
  }
  stream->Close();
  return attributes;
}

namespace {

// The six tables in the order the file holds them, as ReadAttributes reads them.
using TAttributeTable = TVorticonTileAttributes::Table TVorticonTileAttributes::*;
constexpr TAttributeTable FILE_TABLES[] = {
    &TVorticonTileAttributes::numframes,  &TVorticonTileAttributes::behavior,
    &TVorticonTileAttributes::block_down, &TVorticonTileAttributes::block_left,
    &TVorticonTileAttributes::block_up,   &TVorticonTileAttributes::block_right};

}  // namespace

void WriteTileAttributes(const TVorticonTileAttributes& attributes, TStream& out) {
  for (TAttributeTable table : FILE_TABLES) {
    const TVorticonTileAttributes::Table& words = attributes.*table;
    for (size_t i = 0; i < attributes.numtiles; ++i) out.WriteShort(i < words.size() ? words[i] : 0);
  }
}

int TVorticonTileAttributes::ReadAnims(const TStreamSource& source) {
  anims.assign(maxanims, Table(numtiles, 0));
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  if (!stream) {
    // With no file to read, each tile stands for itself in every frame, so nothing moves.
    for (Table& frame : anims) {
      for (size_t t = 0; t < frame.size(); ++t) frame[t] = static_cast<uint16_t>(t);
    }
    return 0;
  }
  try {
    for (Table& frame : anims) {
      frame = ReadWords(*stream, numtiles);
      // A stored 64 becomes tile 2.
      for (uint16_t& word : frame) word >>= 5;  // the game stores tile numbers times 32
    }
  } catch (...) {
    stream->Close();
    throw;
  }
  stream->Close();
  return 0;
}

int TVorticonTileAttributes::GenerateAnims() {
  anims.assign(maxanims, Table(numtiles, 0));
  for (uint32_t f = 0; f < maxanims; ++f) {
    Table& frame = anims[f];
    for (uint32_t t = 0; t < numtiles;) {
      uint32_t n = t < numframes.size() ? numframes[t] : 0;
      // A count of 0, also taken for tiles past the end of numframes, must be refused: t would
      // never advance.
      if (n != 1 && n != 2 && n != 4) {
        throw TileAnimationError("unsupported number of tile animation frames for tile number " +
                                 std::to_string(t) + ": " + std::to_string(n));
      }
      // With 5 tiles and a pair starting at tile 4, 4 + 2 passes 5, so tile 4 stays still.
      if (t + n > numtiles) {
        // The last group would reach past the tileset: its tiles stay still rather than show tiles
        // that do not exist.
        for (; t < numtiles; ++t) frame[t] = static_cast<uint16_t>(t);
        break;
      }
      // Rotates the group by f: for the pair at tile 2, frame 1 holds 3 for tile 2 and 2 for tile
      // 3.
      for (uint32_t k = 0; k < n; ++k) frame[t + k] = static_cast<uint16_t>(t + (f + k) % n);
      t += n;
    }
  }
  return 0;
}

uint16_t TVorticonTileAttributes::GetAnim(int32_t tile, int32_t counter) const {
  // The mask keeps the step in 0 to 7; with four frames, counter 5 gives frame 2.
  size_t frame = static_cast<size_t>(counter & 7);
  if (maxanims == 4) frame >>= 1;
  if (frame >= anims.size()) return 0;
  return Lookup(anims[frame], tile);
}

}  // namespace zentrova
