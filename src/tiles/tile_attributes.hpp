// Per-tile attributes of the Vorticons-engine games (the TILEINFO tables: six tables of one 16-bit
// word per tile) and the animation frames built from them. Queries outside the tables answer 0.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// A numframes entry that is not 1, 2 or 4.
class TileAnimationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVorticonTileAttributes {
 public:
  using Table = std::vector<uint16_t>;

  TVorticonTileAttributes() = default;
  virtual ~TVorticonTileAttributes() = default;

  virtual int GenerateAnims();
  virtual int ReadAnims(const TStreamSource& source);
  // Replaces table with numtiles zeros, then reads numtiles words into it when stream is set.
  virtual int ReadBlock(const StreamPtr& stream, Table& table);
  virtual int ReadFrames(const StreamPtr& stream) { return ReadBlock(stream, numframes); }
  virtual int ReadBehavior(const StreamPtr& stream) { return ReadBlock(stream, behavior); }
  virtual int ReadBlockDown(const StreamPtr& stream) { return ReadBlock(stream, block_down); }
  virtual int ReadBlockLeft(const StreamPtr& stream) { return ReadBlock(stream, block_left); }
  virtual int ReadBlockUp(const StreamPtr& stream) { return ReadBlock(stream, block_up); }
  virtual int ReadBlockRight(const StreamPtr& stream) { return ReadBlock(stream, block_right); }
  // Null when the source cannot be opened; a source shorter than 12 x numtiles bytes raises
  // StreamReadError. The animation table is left empty.
  static std::shared_ptr<TVorticonTileAttributes> ReadAttributes(const TStreamSource& source,
                                                                 uint16_t numtiles);

  virtual uint16_t BlocksDown(int32_t tile) const { return Lookup(block_down, tile); }
  virtual uint16_t BlocksLeft(int32_t tile) const { return Lookup(block_left, tile); }
  virtual uint16_t BlocksUp(int32_t tile) const { return Lookup(block_up, tile); }
  virtual uint16_t BlocksRight(int32_t tile) const { return Lookup(block_right, tile); }
  // The behaviour word is signed: 0xFFFF is -1.
  virtual int32_t GetBehavior(int32_t tile) const { return static_cast<int16_t>(Lookup(behavior, tile)); }
  // The tile shown for tile at the animation counter: eight counter steps make one cycle, so four
  // frames last two steps each.
  virtual uint16_t GetAnim(int32_t tile, int32_t counter) const;

  uint16_t numtiles = 0;
  uint16_t maxanims = 4;
  Table numframes;
  Table behavior;
  Table block_down;
  Table block_left;
  Table block_up;
  Table block_right;
  std::vector<Table> anims;  // anims[frame][tile]
  // 1 when the blocking values are slope-coded (headed extended tilesets).
  int32_t SlopeType = 0;

 private:
  static uint16_t Lookup(const Table& table, int32_t tile);
};

// The TILEINFO file of attributes: its six tables of numtiles words each (a table shorter than that
// is filled with 0). A short write raises StreamWriteError.
void WriteTileAttributes(const TVorticonTileAttributes& attributes, TStream& out);

}  // namespace zentrova
